// The command line knows no web page.
#include "view/view_command.h"
