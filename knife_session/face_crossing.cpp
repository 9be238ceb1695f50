/*
 * Decides in screen x and y whether a segment runs through a polygon's interior.
 * SegmentCrossesFace turns away faces seen edge-on, splits the segment wherever it meets the
 * outline, sorts those parameters and asks Inside about the middle of each stretch.
 */
#include "knife_session/face_crossing.h"

#include <algorithm>
#include <cmath>

namespace {

double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

// Even-odd test; a point within `margin` of the outline counts as outside.
bool Inside(double x, double y, const Point3* corners, int32_t n, double margin) {
  bool inside = false;
  for (int32_t i = 0, j = n - 1; i < n; j = i++) {
    const double ax = corners[j].x, ay = corners[j].y, bx = corners[i].x, by = corners[i].y;
    const double ex = bx - ax, ey = by - ay, length2 = ex * ex + ey * ey;
    const double along = length2 > 0 ? ((x - ax) * ex + (y - ay) * ey) / length2 : 0.0;
    const double cx = ax + std::clamp(along, 0.0, 1.0) * ex - x;
    const double cy = ay + std::clamp(along, 0.0, 1.0) * ey - y;
    if (cx * cx + cy * cy <= margin * margin) return false;
    // Counting an end at exactly height y as not above makes an outline corner at that height
    // toggle consistently. It also rules out ey being 0 before the division.
    if ((ay > y) != (by > y) && x < ax + (y - ay) * ex / ey) inside = !inside;
  }
  return inside;
}

}  // namespace

bool SegmentCrossesFace(Point3 p, Point3 q, const Point3* corners, int32_t n,
                        std::vector<double>& scratch) {
  if (n < 3) return false;
  double area = 0.0, extent = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const Point3 a = corners[i], b = corners[(i + 1) % n];
    area += Cross(a.x, a.y, b.x, b.y);
    extent = std::max({extent, std::fabs(double(a.x) - b.x), std::fabs(double(a.y) - b.y)});
  }
  // area is twice the signed area, so its absolute value serves either winding. Coordinates that
  // are not finite end here too.
  if (!std::isfinite(area) || std::fabs(area) <= 1e-9 * extent * extent) return false;
  const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
  // The segment meets the outline at these parameters; between two of them it is wholly inside
  // or wholly outside, so one midpoint each decides.
  scratch.assign({0.0, 1.0});
  for (int32_t i = 0; i < n; ++i) {
    const Point3 a = corners[i], b = corners[(i + 1) % n];
    const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
    const double fx = double(a.x) - p.x, fy = double(a.y) - p.y;
    const double den = Cross(dx, dy, ex, ey);
    if (den != 0.0) {
      // s runs along the segment and u along the edge. From (0, 0) to (10, 0) against an edge from
      // (4, -1) to (4, 1), den is 20, s is 0.4 and u is 0.5, so 0.4 is kept.
      const double s = Cross(fx, fy, ex, ey) / den, u = Cross(fx, fy, dx, dy) / den;
      if (s > 0.0 && s < 1.0 && u >= 0.0 && u <= 1.0) scratch.push_back(s);
    }
    const double length2 = dx * dx + dy * dy;
    // An edge lying along the segment has den 0 and gives no crossing above; its corners on the
    // segment's line become the split points instead.
    if (length2 > 0.0 && Cross(dx, dy, fx, fy) == 0.0) {
      const double s = (fx * dx + fy * dy) / length2;
      if (s > 0.0 && s < 1.0) scratch.push_back(s);
    }
  }
  std::sort(scratch.begin(), scratch.end());
  const double margin = 1e-6 * std::max(extent, 1.0);
  for (size_t i = 0; i + 1 < scratch.size(); ++i) {
    // A corner hit can enter the same parameter more than once, leaving stretches of no length to
    // skip.
    if (scratch[i + 1] - scratch[i] <= 1e-12) continue;
    const double middle = (scratch[i] + scratch[i + 1]) / 2;
    if (Inside(p.x + middle * dx, p.y + middle * dy, corners, n, margin)) return true;
  }
  return false;
}
