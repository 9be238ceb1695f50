// OnKnife: whether a vertex's screen projection lies on the knife.
#pragma once

#include "cut/segments_cross.h"
#include "frame/host_interface.h"

// Screen distance, in pixels, within which a vertex lies on the knife. Projections of vertices
// that lie exactly on a snapped knife land up to about 1e-4 px off it (float32 at screen
// coordinates of a few thousand pixels); a vertex a visible fraction of a pixel off is an
// ordinary crossing. This sits two orders of magnitude from either.
constexpr float kOnKnifePixels = 0.01f;

// True when the screen point (x and y; depth ignored) lies within kOnKnifePixels of the closed
// segment of cut, its ends included. Worked in double, so that the distance itself adds no error
// near the threshold; NaN is never on the knife. Pure: no host calls.
inline bool OnKnife(const Point3& screen, const CutSegment& cut) {
  const double wx = cut.step_x;
  const double wy = cut.step_y;
  const double dx = static_cast<double>(screen.x) - cut.from_x;
  const double dy = static_cast<double>(screen.y) - cut.from_y;
  const double length_squared = wx * wx + wy * wy;
  double s = length_squared > 0.0 ? (dx * wx + dy * wy) / length_squared : 0.0;
  s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
  const double ex = dx - s * wx;
  const double ey = dy - s * wy;
  const double tolerance = kOnKnifePixels;
  return ex * ex + ey * ey <= tolerance * tolerance;
}

// True when the screen points a and b (x and y) lie within kOnKnifePixels of each other: a cut at
// a lands on a vertex at b. NaN: false.
inline bool SameScreenPoint(const Point3& a, const Point3& b) {
  const double dx = static_cast<double>(b.x) - a.x;
  const double dy = static_cast<double>(b.y) - a.y;
  const double tolerance = kOnKnifePixels;
  return dx * dx + dy * dy <= tolerance * tolerance;
}

// True when the knife start -> end is shorter than kOnKnifePixels: it cuts nothing.
inline bool KnifeTooShort(const Point3& start, const Point3& end) {
  const double dx = static_cast<double>(end.x) - start.x;
  const double dy = static_cast<double>(end.y) - start.y;
  const double tolerance = kOnKnifePixels;
  // Written so that a NaN end is too short as well: it cannot cut.
  return !(dx * dx + dy * dy >= tolerance * tolerance);
}
