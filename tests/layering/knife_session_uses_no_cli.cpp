// The knife session serves both commands and knows neither.
#include "cli/options.h"
#include "knife_session/knife_session.h"
