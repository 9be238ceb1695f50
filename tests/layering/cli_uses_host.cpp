// The command line may use the stand-in host and the host interface.
#include "cli/options.h"
#include "frame/host_interface.h"
#include "host/document.h"
