// The command line sees its own headers.
#include "cli/cut_command.h"
