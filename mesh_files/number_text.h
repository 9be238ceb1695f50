// Numbers typed on the command line or written in a mesh file, read in full or not at all.
#pragma once

#include <stdint.h>

// Past a leading '+' that starts a number (a digit or '.' follows), else `at` itself: from_chars
// takes no '+', and a sign after it ("+-5") is no number.
const char* SkipPlusSign(const char* at, const char* end);

// The decimal integer that is the whole of [begin, end), with an optional leading '+'.
bool ParseWholeInt(const char* begin, const char* end, int32_t& value);
