// Of the plug-in's frame, the command line sees the host interface alone.
#include "frame/exports.h"
