// Through corners: the corners of a face at vertices the knife passes through.
#pragma once

#include <stdint.h>

#include "cut/edge_cut_table.h"

// Bit k set when corner k (0..n-1, n <= 4) is at a vertex the table marks through.
inline uint32_t ThroughMask(const EdgeCutTable& table, const int32_t* points, int32_t n) {
  uint32_t mask = 0;
  for (int32_t k = 0; k < n; ++k) mask |= table.IsThrough(points[k]) ? 1u << k : 0u;
  return mask;
}

// True when a quad's mask names exactly two opposite corners: the knife runs along that
// diagonal, and the quad is split on it. Adjacent corners mean the knife runs along an edge, and
// three or four that the quad has collapsed to a line on screen: those stay whole.
inline bool OnThroughDiagonal(int32_t point_count, uint32_t mask) {
  return point_count == 4 && (mask == 0x5u || mask == 0xAu);
}
