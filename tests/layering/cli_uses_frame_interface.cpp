// Of the plug-in's frame, the command line does see the host interface.
#include "frame/host_interface.h"
