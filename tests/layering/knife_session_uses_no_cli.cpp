// The knife session serves both commands and knows neither.
#include "cli/options.h"
#include "knife_session/gesture_player.h"
