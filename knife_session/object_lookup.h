// Naming an object of a document on the command line: by name or by index.
#pragma once

#include <stdint.h>

#include <string>

#include "host/document.h"

struct ObjectMatch {
  int32_t index = -1;     // the object named; -1 for none, or when the text could name several
  std::string ambiguity;  // when it could: which objects, and how to name one
};

// "@N" is always the object of index N. Other text is the name of one object (its bytes, or the
// text a Shift-JIS name reads as) or, when no object has that name, its decimal index. A name that
// several objects share, or text that is one object's name and another's index, is ambiguous.
ObjectMatch MatchObject(const standin::Document& document, const std::string& text);

// MatchObject's index.
int32_t FindObject(const standin::Document& document, const std::string& text);
