// The crossing test solves P + r u = R + s w by Cramer's rule, every step in float32, so that both
// builds agree on which edges a gesture cuts when it passes exactly through a vertex.
#include "cut/segments_cross.h"

#include <math.h>

namespace {

// True when numerator / denominator, rounded to float32, certainly lies outside [0, 1), decided
// without the division (nearly every edge of a mesh is rejected here). A quotient of magnitude
// >= 1 and equal signs rounds to >= 1. One of opposite signs rounds below zero unless it is so
// small that it underflows to -0, which passes the >= 0 test: so it is rejected only when its
// magnitude exceeds 2^-100, which the scaled compare guarantees even when the scaling underflows.
// NaN decides nothing here; the division and compares after it reject it.
bool OutsideUnit(float numerator, float denominator) {
  const float magnitude = fabsf(numerator);
  const float scale = fabsf(denominator);
  if ((numerator < 0.0f) != (denominator < 0.0f)) return magnitude > scale * 0x1p-100f;
  return magnitude >= scale;
}

}  // namespace

bool SegmentsCross(const Point3& edge_from, const Point3& edge_to, const Point3& cut_from,
                   const Point3& cut_to, float* edge_param) {
  const float ux = edge_to.x - edge_from.x;
  const float uy = edge_to.y - edge_from.y;
  const float wx = cut_to.x - cut_from.x;
  const float wy = cut_to.y - cut_from.y;
  const float dx = cut_from.x - edge_from.x;
  const float dy = cut_from.y - edge_from.y;

  const float den = uy * wx - wy * ux;
  if (den == 0.0f) return false;  // parallel, or a segment of zero length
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
