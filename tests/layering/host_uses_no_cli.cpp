// The stand-in host is below the command line.
#include "cli/options.h"
