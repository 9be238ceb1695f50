// CornersInRange: whether a face's corners name vertices the object has.
#pragma once

#include <stdint.h>

// True when each of the four entries of points lies in 0..vertex_count-1. A face of fewer points
// passes its unused entries as 0, so that all four are checked alike, without a branch per
// corner: the search and the splitter run this for every face they read.
inline bool CornersInRange(const int32_t* points, uint32_t vertex_count) {
  return !((static_cast<uint32_t>(points[0]) >= vertex_count) |
           (static_cast<uint32_t>(points[1]) >= vertex_count) |
           (static_cast<uint32_t>(points[2]) >= vertex_count) |
           (static_cast<uint32_t>(points[3]) >= vertex_count));
}
