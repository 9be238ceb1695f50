// Edges of a mesh as the cut report and the picture look at them.
#pragma once

#include <stdint.h>

#include <algorithm>

#include "frame/host_interface.h"

// One key for the edge between two vertices, whichever way round.
inline uint64_t EdgeKey(int32_t a, int32_t b) {
  const uint32_t low = static_cast<uint32_t>(std::min(a, b));
  const uint32_t high = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(low) << 32) | high;
}

// Whether point lies on the segment from a to b, away from its ends, within float noise.
bool OnSegment(Point3 point, Point3 a, Point3 b);
