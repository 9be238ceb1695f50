// FaceSnapshot: the splitter's working copy of one face of at most four points. A stack record,
// refilled for every face; entries past point_count are stale.
#pragma once

#include <stdint.h>

#include "frame/cut_face_limit.h"
#include "frame/host_interface.h"

struct FaceSnapshot {
  int32_t face;                        // index of the face, deleted when split
  int32_t point_count;                 // n, 2..4 when split
  int32_t points[kMaxCutCorners];      // vertex of each corner, in the face's order
  Coord2 uvs[kMaxCutCorners];          // texture coordinate of each corner
  uint32_t colors[kMaxCutCorners];     // packed colour of each corner
  int32_t material;                    // material index of the face
  float cut_t[kMaxCutCorners];         // t of the cut on edge k, when cut_vertex[k] >= 0
  int32_t cut_vertex[kMaxCutCorners];  // new vertex on edge k; -1 when edge k is not cut
  int32_t through_corner;              // lowest corner on the start or end vertex; -1: none
};

// Texture coordinate and packed colour at a cut point.
struct CornerAttributes {
  Coord2 uv;
  uint32_t color;
};

// Attributes of the cut point on edge k (corners k and k+1 mod n): weight w = 1 - t on the corner
// with the smaller vertex index, t = cut_t[k] on the other, for u, v and each colour channel
// (unpacked, blended, packed again), every product and sum rounded to float32. So two faces
// running either way along an edge give its cut point the same values. Pure: no host calls.
// point_count must be 2..4 and k in 0..point_count-1.
CornerAttributes CutPointAttributes(const FaceSnapshot& snapshot, int32_t k);
