/*
 * Works out how the vertices added by a cut relate to the old mesh, using the vertex and slot
 * counts in the snapshot as the border between old and new. FindNewVertices collects neighbours
 * along the new faces and finds the old vertex each one coincides with; SplitOldEdges then uses
 * those neighbour lists to find the old edges that were divided.
 */
#include "knife_session/new_vertices.h"

#include <algorithm>

#include "knife_session/edge_geometry.h"

namespace {

// Left squared, so comparing distances needs no root.
double Distance2(Point3 a, Point3 b) {
  const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

}  // namespace

NewVertices FindNewVertices(const ObjectState& before, const standin::Object& object,
                            double reach) {
  NewVertices found;
  const int32_t old_count = before.vertex_count;
  const int32_t count = object.VertexCount();
  if (count <= old_count) return found;
  found.neighbours.resize(count - old_count);
  found.coincides_with.assign(count - old_count, -1);
  for (size_t f = before.point_counts.size(); f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    // Also skips new slots that are empty.
    if (n < 2) continue;
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    // A two-point face has one edge; wrapping round would visit it again backwards.
    for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c) {
      const int32_t a = corners[c], b = corners[(c + 1) % n];
      // Each edge is seen from both ends, so an edge between two new vertices enters both lists.
      for (int side = 0; side < 2; ++side) {
        const int32_t v = side ? b : a, other = side ? a : b;
        if (v >= old_count && v < count && other != v) {
          std::vector<int32_t>& list = found.neighbours[v - old_count];
          if (std::find(list.begin(), list.end(), other) == list.end()) list.push_back(other);
        }
      }
    }
  }
  for (int32_t i = 0; i < count - old_count; ++i) {
    const Point3 p = object.Vertex(old_count + i);
    // The longest edge counts new neighbours too and must be known before the test below, which
    // considers only old ones.
    double longest = 0.0;
    for (int32_t other : found.neighbours[i])
      longest = std::max(longest, Distance2(p, object.Vertex(other)));
    double nearest = -1.0;
    for (int32_t other : found.neighbours[i]) {
      if (other >= old_count) continue;
      const double d = Distance2(p, object.Vertex(other));
      // Both distances are squared, so reach is squared as well: with reach 1e-6 and a longest
      // edge of 10, the limit is 1e-5.
      if (d <= reach * reach * longest && (nearest < 0.0 || d < nearest)) {
        nearest = d;
        found.coincides_with[i] = other;
      }
    }
  }
  return found;
}

std::unordered_map<uint64_t, int32_t> SplitOldEdges(const ObjectState& before,
                                                    const standin::Object& object,
                                                    const NewVertices& found) {
  std::unordered_map<uint64_t, int32_t> split;
  const int32_t old_count = before.vertex_count;
  for (size_t k = 0; k < found.neighbours.size(); ++k) {
    const int32_t v = old_count + static_cast<int32_t>(k);
    const Point3 p = object.Vertex(v);
    const std::vector<int32_t>& list = found.neighbours[k];
    for (size_t a = 0; a < list.size(); ++a) {
      for (size_t b = a + 1; b < list.size(); ++b) {
        // Only a pair of old neighbours can be the two ends of an old edge.
        if (list[a] >= old_count || list[b] >= old_count) continue;
        if (!OnSegment(p, object.Vertex(list[a]), object.Vertex(list[b]))) continue;
        // emplace keeps the first entry, so if several new vertices lie on one edge, the lowest
        // index stays.
        split.emplace(EdgeKey(list[a], list[b]), v);
      }
    }
  }
  return split;
}
