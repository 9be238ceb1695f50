/*
 * Tests whether a point lies strictly between an edge's ends, by projecting it onto the edge in
 * double and measuring how far off it sits.
 */
#include "knife_session/edge_geometry.h"

bool OnSegment(Point3 point, Point3 a, Point3 b) {
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double d[3] = {double(point.x) - a.x, double(point.y) - a.y, double(point.z) - a.z};
  const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  if (!(ee > 0.0)) return false;
  const double t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee;
  if (!(t > 0.0 && t < 1.0)) return false;
  double off = 0.0;
  for (int k = 0; k < 3; ++k) off += (d[k] - t * e[k]) * (d[k] - t * e[k]);
  // Both sides are squared, so the allowed distance is 1e-4 of the edge's length: 0.01 for an edge
  // of 100.
  return off <= 1e-8 * ee;
}
