// SegmentsCross: the 2D crossing test of the knife, on screen x and y.
//
// The test solves P + r u = R + s w by Cramer's rule, every step in float32, so that both builds
// agree on which edges a gesture cuts when it passes exactly through a vertex. Inline: the
// crossing search runs it on every edge of every visible face.
#pragma once

#include <math.h>

#include "frame/host_interface.h"

namespace segments_cross_detail {

// True when numerator / denominator, rounded to float32, certainly lies outside [0, 1), decided
// without the division (nearly every edge of a mesh is rejected here). A quotient of magnitude
// >= 1 and equal signs rounds to >= 1. One of opposite signs rounds below zero unless it is so
// small that it underflows to -0, which passes the >= 0 test: so it is rejected only when its
// magnitude exceeds 2^-100, which the scaled compare guarantees even when the scaling underflows.
// NaN decides nothing here; the division and compares after it reject it.
inline bool OutsideUnit(float numerator, float denominator) {
  const float magnitude = fabsf(numerator);
  const float scale = fabsf(denominator);
  if ((numerator < 0.0f) != (denominator < 0.0f)) return magnitude > scale * 0x1p-100f;
  return magnitude >= scale;
}

}  // namespace segments_cross_detail

// The cut R->S as the crossing test reads it: R and w = S - R, worked out once for all edges.
struct CutSegment {
  float from_x, from_y;  // R, screen pixels
  float step_x, step_y;  // w = S - R, each rounded to float32
};

inline CutSegment MakeCutSegment(const Point3& cut_from, const Point3& cut_to) {
  return CutSegment{cut_from.x, cut_from.y, cut_to.x - cut_from.x, cut_to.y - cut_from.y};
}

// SegmentsCross against a cut made by MakeCutSegment.
inline bool EdgeCrossesCut(const Point3& edge_from, const Point3& edge_to, const CutSegment& cut,
                           float* edge_param) {
  using segments_cross_detail::OutsideUnit;
  const float ux = edge_to.x - edge_from.x;
  const float uy = edge_to.y - edge_from.y;
  const float wx = cut.step_x;
  const float wy = cut.step_y;
  const float dx = cut.from_x - edge_from.x;
  const float dy = cut.from_y - edge_from.y;

  const float den = uy * wx - wy * ux;
  if (den == 0.0f) return false;  // parallel, or a segment of zero length
  // A denominator beyond float32 makes both quotients +-0 whatever the segments, which would
  // pass as a crossing at the edge's start: no crossing can be told there.
  if (isinf(den)) return false;
  const float s_numerator = ux * dy - uy * dx;
  const float r_numerator = wx * dy - dx * wy;
  if (OutsideUnit(r_numerator, den) || OutsideUnit(s_numerator, den)) return false;
  const float s = s_numerator / den;
  const float r = r_numerator / den;

  // Written so that NaN fails every comparison.
  if (!(r >= 0.0f && r < 1.0f && s >= 0.0f && s < 1.0f)) return false;
  if (edge_param != nullptr) *edge_param = r;
  return true;
}

// True when the edge P->Q (edge_from, edge_to) crosses the cut R->S (cut_from, cut_to), with
// 0 <= r < 1 along the edge and 0 <= s < 1 along the cut. Parallel or zero-length segments and NaN
// give false. On true, writes r to edge_param when edge_param is not null. Depth is ignored.
// r = (wx dy - dx wy) / den and s = (ux dy - uy dx) / den, den = uy wx - wy ux, with u = Q - P,
// w = S - R, d = R - P, every step rounded to float32. Pure: no host calls.
inline bool SegmentsCross(const Point3& edge_from, const Point3& edge_to, const Point3& cut_from,
                          const Point3& cut_to, float* edge_param) {
  return EdgeCrossesCut(edge_from, edge_to, MakeCutSegment(cut_from, cut_to), edge_param);
}
