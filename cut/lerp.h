// Lerp: the point at a fraction along a segment, as the cut places its points.
#pragma once

#include "frame/host_interface.h"

// (1 - t) * from + t * to, with 1 - t rounded once. Pure: no host calls.
inline Point3 Lerp(const Point3& from, const Point3& to, float t) {
  const float w = 1.0f - t;
  return Point3{w * from.x + t * to.x, w * from.y + t * to.y, w * from.z + t * to.z};
}
