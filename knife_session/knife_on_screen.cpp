/*
 * Judges by squared pixel distances, leaving z out, whether a point lies on the knife's segment or
 * at one of its ends.
 */
#include "knife_session/knife_on_screen.h"

#include <algorithm>

namespace {

double Distance2(Point3 a, Point3 b) {
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

bool OnKnife(Point3 point, Point3 screen_p, Point3 screen_q) {
  const double ex = double(screen_q.x) - screen_p.x, ey = double(screen_q.y) - screen_p.y;
  const double dx = double(point.x) - screen_p.x, dy = double(point.y) - screen_p.y;
  const double length2 = ex * ex + ey * ey;
  // Clamping keeps the nearest spot on the segment: for a knife from (0, 0) to (10, 0), point (12,
  // 0) gives 1.2, cut to 1, and so lies 2 pixels off. A knife of no length takes 0, which measures
  // from screen_p and avoids dividing by zero.
  const double t = length2 > 0.0 ? std::clamp((dx * ex + dy * ey) / length2, 0.0, 1.0) : 0.0;
  const double ox = dx - t * ex, oy = dy - t * ey;
  return ox * ox + oy * oy <= kOnKnifePixels * kOnKnifePixels;
}

bool AtKnifeEnd(Point3 point, Point3 screen_p, Point3 screen_q) {
  const double near2 = kOnKnifePixels * kOnKnifePixels;
  return Distance2(point, screen_p) <= near2 || Distance2(point, screen_q) <= near2;
}
