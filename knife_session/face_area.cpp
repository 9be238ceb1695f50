/*
 * Sums cross products around a polygon into a vector of twice its area, and judges from that
 * vector whether the face is flat. ZeroArea works with squared quantities throughout, so no square
 * root is needed.
 */
#include "knife_session/face_area.h"

#include <algorithm>

namespace {

constexpr double kFlat = 1e-10;  // of the face's longest edge, squared

double Distance2(Point3 a, Point3 b) {
  const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

AreaVector FaceAreaVector(const standin::Object& object, const int32_t* corners, int32_t n) {
  AreaVector area;
  if (n < 3) return area;
  const Point3 first = object.Vertex(corners[0]);
  for (int32_t i = 0; i < n; ++i) {
    const Point3 p = object.Vertex(corners[i]);
    const Point3 q = object.Vertex(corners[(i + 1) % n]);
    // Measuring from the first corner keeps the products small for a face far from the origin,
    // where rounding would swamp its area.
    const double a[3] = {double(p.x) - first.x, double(p.y) - first.y, double(p.z) - first.z};
    const double b[3] = {double(q.x) - first.x, double(q.y) - first.y, double(q.z) - first.z};
    area.x += a[1] * b[2] - a[2] * b[1];
    area.y += a[2] * b[0] - a[0] * b[2];
    area.z += a[0] * b[1] - a[1] * b[0];
  }
  return area;
}

bool ZeroArea(const standin::Object& object, const int32_t* corners, int32_t n) {
  // Points and lines are not reported as faces without area.
  if (n < 3) return false;
  double longest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    longest = std::max(longest,
                       Distance2(object.Vertex(corners[i]), object.Vertex(corners[(i + 1) % n])));
  }
  const AreaVector area = FaceAreaVector(object, corners, n);
  const double area2 = area.x * area.x + area.y * area.y + area.z * area.z;
  // longest is already a squared length, so its square matches area2. With a longest edge of 10 it
  // is 100, and a doubled area up to 1e-8 counts as none.
  return area2 <= kFlat * kFlat * longest * longest;
}
