// Naming an object of a document on the command line: by name or by index.
#pragma once

#include <stdint.h>

#include <string>

#include "host/document.h"

// The first object whose name equals text; failing that, whose name reads as text (a Shift-JIS
// name typed in UTF-8); failing that, text read as a decimal index of an existing object. -1 when
// none names one.
int32_t FindObject(const standin::Document& document, const std::string& text);
