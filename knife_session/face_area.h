// A face's area as the cut report and the weld judge it.
#pragma once

#include <stdint.h>

#include "host/object.h"

// Twice the face's area along each axis (the sum of its corners' cross products), in double.
struct AreaVector {
  double x = 0.0, y = 0.0, z = 0.0;
};
AreaVector FaceAreaVector(const standin::Object& object, const int32_t* corners, int32_t n);

// Whether a face of three or more corners has no area: within 1e-10 of its longest edge squared.
bool ZeroArea(const standin::Object& object, const int32_t* corners, int32_t n);
