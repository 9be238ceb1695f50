// The view shares the knife session with the cut command, not the command itself.
#include "cli/options.h"
#include "view/view_command.h"
