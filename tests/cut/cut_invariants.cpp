/*
 * Checks a cut by comparing the object before and after it, relying on indices alone: vertices and
 * faces numbered from the old counts upward are taken as new. The new ones are tested singly for
 * distance and area, then the whole object for total area, which also exposes lost or overlapping
 * pieces.
 */
#include "cut_invariants.h"

#include <gtest/gtest.h>
#include <math.h>

#include <algorithm>
#include <set>
#include <vector>

namespace cut_test {

namespace {

double TotalArea(const standin::Object& object) {
  double total = 0.0;
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    const std::vector<int32_t> points = object.FacePoints(f);
    // Lines have no area, and an empty point list must not reach FaceArea, which reads points[0]
    // unconditionally.
    if (points.size() >= 3) total += FaceArea(object, points);
  }
  return total;
}

}  // namespace

double FaceArea(const standin::Object& object, const std::vector<int32_t>& points) {
  const Point3 o = object.Vertex(points[0]);
  double normal[3] = {0.0, 0.0, 0.0};
  for (size_t k = 1; k + 1 < points.size(); ++k) {
    const Point3 p = object.Vertex(points[k]);
    const Point3 q = object.Vertex(points[k + 1]);
    const double a[3] = {double(p.x) - o.x, double(p.y) - o.y, double(p.z) - o.z};
    const double b[3] = {double(q.x) - o.x, double(q.y) - o.y, double(q.z) - o.z};
    // Cross products are summed as vectors before taking the length, so reversed fan triangles of
    // a concave face subtract; a unit square sums to (0, 0, 2), area 1.
    normal[0] += a[1] * b[2] - a[2] * b[1];
    normal[1] += a[2] * b[0] - a[0] * b[2];
    normal[2] += a[0] * b[1] - a[1] * b[0];
  }
  return 0.5 * std::hypot(normal[0], normal[1], normal[2]);
}

void ExpectSoundCut(const standin::Object& before, const standin::Object& after,
                    bool every_vertex_used) {
  const int32_t old_vertices = before.VertexCount();
  for (int32_t v = old_vertices; v < after.VertexCount(); ++v) {
    const Point3 p = after.Vertex(v);
    for (int32_t old = 0; old < old_vertices; ++old) {
      const Point3 q = before.Vertex(old);
      EXPECT_GT(std::hypot(double(p.x) - q.x, double(p.y) - q.y, double(p.z) - q.z), 1e-6)
          << "new vertex " << v << " on old vertex " << old;
    }
  }
  std::set<int32_t> used;
  for (int32_t f = 0; f < after.FaceCount(); ++f) {
    const std::vector<int32_t> points = after.FacePoints(f);
    // Recorded before the skip below, so old faces and lines also count as users.
    used.insert(points.begin(), points.end());
    if (f < before.FaceCount() || points.size() < 3) continue;
    EXPECT_GT(FaceArea(after, points), 1e-9) << "new face " << f << " has no area";
  }
  const double area = TotalArea(before);
  // The tolerance is relative above area 1 and absolute below: 9 allows 9e-5, 0.5 allows 1e-5.
  EXPECT_NEAR(TotalArea(after), area, 1e-5 * std::max(1.0, area));
  for (int32_t v = old_vertices; v < after.VertexCount() && every_vertex_used; ++v) {
    EXPECT_EQ(used.count(v), 1u) << "new vertex " << v << " used by no face";
  }
}

}  // namespace cut_test
