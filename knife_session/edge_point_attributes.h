// The texture coordinate and colour at a point of a face's edge, blended as the knife blends the
// corners it makes on a cut edge, so that a face split later through the same point matches.
#pragma once

#include <stdint.h>

#include "frame/host_interface.h"

struct EdgeEnd {
  int32_t vertex;
  Point3 position;
  Coord2 uv;
  uint32_t color;  // packed, red in the lowest byte
};

struct EdgePointAttributes {
  Coord2 uv;
  uint32_t color;
};

// point lies on the edge from a to b. Its fraction t runs from the end of smaller vertex index,
// as the knife measures it (a ratio of float distances, the one whose interpolated position is
// point where there is one); w = 1 - t weighs that end's values and t the other's, every product
// and sum in float, colour channels as byte / 255 and back to the nearest byte.
EdgePointAttributes AttributesOnEdge(const EdgeEnd& a, const EdgeEnd& b, Point3 point);
