// The view may use the command line and the stand-in host.
#include "cli/options.h"
#include "host/document.h"
#include "view/view_command.h"
