/*
 * Finds the object under a pixel by testing the projected faces of the visible objects.
 * ObjectUnderPixel projects a face's points, cuts the polygon into a fan of triangles and keeps
 * the best depth that DepthInside reports.
 */
#include "view/object_pick.h"

#include <cmath>
#include <vector>

namespace {

// Depth at (x, y) of screen triangle a, b, c when the point is inside it (edges included).
bool DepthInside(const Point3& a, const Point3& b, const Point3& c, float x, float y,
                 double& depth) {
  // Twice the signed area; dividing by it makes the weights positive inside for either winding.
  // With a (0,0), b (4,0), c (0,4) and pixel (1,1) the area is 16 and u, v, w are 0.5, 0.25, 0.25.
  const double area =
      (double{b.x} - a.x) * (double{c.y} - a.y) - (double{b.y} - a.y) * (double{c.x} - a.x);
  if (area == 0.0 || !std::isfinite(area)) return false;
  const double u =
      ((double{b.x} - x) * (double{c.y} - y) - (double{b.y} - y) * (double{c.x} - x)) / area;
  const double v =
      ((double{c.x} - x) * (double{a.y} - y) - (double{c.y} - y) * (double{a.x} - x)) / area;
  const double w = 1.0 - u - v;
  if (u < 0.0 || v < 0.0 || w < 0.0) return false;
  depth = u * a.z + v * b.z + w * c.z;
  // A NaN weight passes the sign tests, as its comparisons are false, and is stopped here.
  return std::isfinite(depth);
}

}  // namespace

int32_t ObjectUnderPixel(const standin::Document& document, const standin::Scene& scene,
                         bool far_has_larger_depth, float x, float y) {
  int32_t best = -1;
  double best_depth = 0.0;
  std::vector<Point3> corners;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      const std::vector<int32_t> points = object->FacePoints(f);
      if (points.size() < 3) continue;
      corners.clear();
      for (int32_t v : points) corners.push_back(scene.Project(object->Vertex(v)));
      // A quad becomes the triangles 0,1,2 and 0,2,3.
      for (size_t k = 2; k < corners.size(); ++k) {
        double depth = 0.0;
        if (!DepthInside(corners[0], corners[k - 1], corners[k], x, y, depth)) continue;
        // Strict, so at equal depth the earlier object stays.
        const bool nearer = far_has_larger_depth ? depth < best_depth : depth > best_depth;
        if (best < 0 || nearer) {
          best = i;
          best_depth = depth;
        }
      }
    }
  }
  return best;
}
