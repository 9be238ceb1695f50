// Naming an object of a document on the command line: by name or by index.
#pragma once

#include <stdint.h>

#include <string>

#include "host/document.h"

// The first object whose name equals text; failing that, text read as a decimal index of an
// existing object. -1 when neither names one.
int32_t FindObject(const standin::Document& document, const std::string& text);
