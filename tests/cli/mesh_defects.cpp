/*
 * Searches a finished mesh for T-junctions by brute force and measures its faces. TJunctions tries
 * the edges of each face against the vertices in use and leaves the geometric decision to Inside,
 * while TotalArea and SmallestFaceArea both build on FaceArea. No state is kept between calls, and
 * the search costs edges times vertices.
 */
#include "mesh_defects.h"

#include <algorithm>
#include <cmath>

namespace {

// Projects p onto a-b as t, 0 at a and 1 at b, leaving out a margin of 1e-6 at each end. The
// distance allowed from the line is 1e-5 of the edge's length: 1e-4 for an edge 10 long.
bool Inside(Point3 p, Point3 a, Point3 b) {
  const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
  const double d[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
  const double ee = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
  // Written as a negation so that NaN is turned away along with a zero length, before the
  // division.
  if (!(ee > 0.0)) return false;
  const double t = (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / ee;
  if (t <= 1e-6 || t >= 1.0 - 1e-6) return false;
  double off = 0.0;
  for (int k = 0; k < 3; ++k) off += (d[k] - t * e[k]) * (d[k] - t * e[k]);
  return off <= 1e-10 * ee;
}

// A face of two corners gives 0: its two cross products cancel.
double FaceArea(const standin::Object& object, int32_t face) {
  const std::vector<int32_t> corners = object.FacePoints(face);
  double sum[3] = {0.0, 0.0, 0.0};
  for (size_t c = 0; c < corners.size(); ++c) {
    const Point3 p = object.Vertex(corners[c]);
    const Point3 q = object.Vertex(corners[(c + 1) % corners.size()]);
    sum[0] += double(p.y) * q.z - double(p.z) * q.y;
    sum[1] += double(p.z) * q.x - double(p.x) * q.z;
    sum[2] += double(p.x) * q.y - double(p.y) * q.x;
  }
  return std::hypot(sum[0], sum[1], sum[2]) / 2.0;
}

}  // namespace

std::vector<std::string> TJunctions(const standin::Object& object, int32_t first_vertex) {
  std::vector<std::string> found;
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    const std::vector<int32_t> corners = object.FacePoints(f);
    const size_t n = corners.size();
    if (n < 3) continue;
    for (size_t c = 0; c < n; ++c) {
      const int32_t a = corners[c], b = corners[(c + 1) % n];
      for (int32_t v = first_vertex; v < object.VertexCount(); ++v) {
        if (object.VertexRefCount(v) == 0) continue;
        if (std::find(corners.begin(), corners.end(), v) != corners.end()) continue;
        if (!Inside(object.Vertex(v), object.Vertex(a), object.Vertex(b))) continue;
        found.push_back("vertex " + std::to_string(v) + " on edge " + std::to_string(a) + "-" +
                        std::to_string(b) + " of face " + std::to_string(f));
      }
    }
  }
  return found;
}

double TotalArea(const standin::Object& object) {
  double total = 0.0;
  for (int32_t f = 0; f < object.FaceCount(); ++f) total += FaceArea(object, f);
  return total;
}

double SmallestFaceArea(const standin::Object& object) {
  // Negative means that no face has counted yet; an area cannot be.
  double least = -1.0;
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    if (object.FacePointCount(f) < 3) continue;
    const double area = FaceArea(object, f);
    if (least < 0.0 || area < least) least = area;
  }
  return least < 0.0 ? 0.0 : least;
}
