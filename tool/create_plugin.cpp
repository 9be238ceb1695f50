// The plug-in's single object is a Kerfmark.
#include <new>

#include "tool/kerfmark.h"

MQStationPlugin* CreatePluginObject() { return new (std::nothrow) Kerfmark(); }
