// Float32 values as short decimal text that reads back to the same float.
#pragma once

#include <stddef.h>

#include <string>

// Room FloatTextTo needs.
constexpr size_t kFloatTextRoom = 32;

// The shortest decimal that names value, unless that decimal lies so near the edge of value's
// rounding interval that an approximate reader could round it to a neighbour; then nine
// significant digits, which any reader accurate to double precision rounds back exactly.
// Non-finite values give "0".
std::string FloatText(float value);
// The same text written at out (kFloatTextRoom bytes), not terminated; returns its end.
char* FloatTextTo(float value, char* out);
