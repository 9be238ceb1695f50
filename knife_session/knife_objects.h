// Which objects of a stand-in document the knife may pick from or cut, by the plug-in's own rule
// (frame/knife_objects.h), read from the host's objects and edit options.
#pragma once

#include <stdint.h>

#include "host/document.h"

// Whether object `index` of document exists and the knife may use it.
bool KnifeUsesObject(const standin::Document& document, int32_t index);
