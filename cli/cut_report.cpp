#include "cli/cut_report.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cli/edge_geometry.h"
#include "host/object_builder.h"

namespace {

constexpr double kCoincident = 1e-6;  // of the longest edge at the new vertex
constexpr double kFlat = 1e-10;       // of the face's longest edge, squared

double Distance2(Point3 a, Point3 b) {
  const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

bool ZeroArea(const standin::Object& object, const int32_t* corners, int32_t n) {
  if (n < 3) return false;
  const Point3 first = object.Vertex(corners[0]);
  double normal[3] = {0.0, 0.0, 0.0}, longest = 0.0;
  for (int32_t i = 0; i < n; ++i) {
    const Point3 p = object.Vertex(corners[i]);
    const Point3 q = object.Vertex(corners[(i + 1) % n]);
    const double a[3] = {double(p.x) - first.x, double(p.y) - first.y, double(p.z) - first.z};
    const double b[3] = {double(q.x) - first.x, double(q.y) - first.y, double(q.z) - first.z};
    normal[0] += a[1] * b[2] - a[2] * b[1];
    normal[1] += a[2] * b[0] - a[0] * b[2];
    normal[2] += a[0] * b[1] - a[1] * b[0];
    longest = std::max(longest, Distance2(p, q));
  }
  const double area2 = normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2];
  return area2 <= kFlat * kFlat * longest * longest;
}

// For one object: each new vertex's old neighbours along the edges of the new faces, and the
// old vertex it coincides with (or -1).
struct NewVertices {
  std::vector<std::vector<int32_t>> neighbours;  // by new vertex - old count
  std::vector<int32_t> coincides_with;
};

NewVertices FindNewVertices(const ObjectState& before, const standin::Object& object) {
  NewVertices found;
  const int32_t old_count = before.vertex_count;
  const int32_t count = object.VertexCount();
  if (count <= old_count) return found;
  found.neighbours.resize(count - old_count);
  found.coincides_with.assign(count - old_count, -1);
  for (size_t f = before.point_counts.size(); f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    if (n < 2) continue;
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c) {
      const int32_t a = corners[c], b = corners[(c + 1) % n];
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
    double longest = 0.0;
    for (int32_t other : found.neighbours[i])
      longest = std::max(longest, Distance2(p, object.Vertex(other)));
    double nearest = -1.0;
    for (int32_t other : found.neighbours[i]) {
      if (other >= old_count) continue;
      const double d = Distance2(p, object.Vertex(other));
      if (d <= kCoincident * kCoincident * longest && (nearest < 0.0 || d < nearest)) {
        nearest = d;
        found.coincides_with[i] = other;
      }
    }
  }
  return found;
}

}  // namespace

// Whether the screen segments p-q and a-b cross, ends excluded.
bool Cross(Point3 p, Point3 q, Point3 a, Point3 b) {
  auto side = [](Point3 o, Point3 d, Point3 x) {
    return (double(d.x) - o.x) * (double(x.y) - o.y) - (double(d.y) - o.y) * (double(x.x) - o.x);
  };
  const double s1 = side(p, q, a), s2 = side(p, q, b), s3 = side(a, b, p), s4 = side(a, b, q);
  return ((s1 > 0 && s2 < 0) || (s1 < 0 && s2 > 0)) && ((s3 > 0 && s4 < 0) || (s3 < 0 && s4 > 0));
}

// Old faces of more than four corners, seen and still whole, whose edges the knife crosses twice
// or more on screen.
int64_t CrossedLargeFacesLeftWhole(const MeshSnapshot& before, const standin::Document& after,
                                   const standin::Scene& scene, const Point3* knife) {
  const Point3 p = scene.Project(knife[0]), q = scene.Project(knife[1]);
  int64_t count = 0;
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    const ObjectState& state = before.objects[i];
    for (size_t f = 0; f < state.point_counts.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      if (n <= 4 || n != state.point_counts[f] || !state.facing[f]) continue;
      const int32_t* corners = object->corner_vertices.data() + slot.first_corner;
      int32_t crossings = 0;
      for (int32_t c = 0; c < n; ++c) {
        crossings += Cross(p, q, scene.Project(object->Vertex(corners[c])),
                           scene.Project(object->Vertex(corners[(c + 1) % n])));
      }
      count += crossings >= 2;
    }
  }
  return count;
}

CutReport InspectCut(const MeshSnapshot& before, const standin::Document& after,
                     const standin::Scene* scene, const Point3* knife) {
  CutReport report;
  if (scene != nullptr && knife != nullptr) {
    report.large_faces_left_whole = CrossedLargeFacesLeftWhole(before, after, *scene, knife);
  }
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& state = before.objects[i];
    if (object->VertexCount() == state.vertex_count &&
        object->FaceCount() == static_cast<int32_t>(state.point_counts.size())) {
      continue;
    }
    const NewVertices found = FindNewVertices(state, *object);
    for (int32_t with : found.coincides_with) report.coincident_vertices += with >= 0;
    for (size_t f = state.point_counts.size(); f < object->faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      report.zero_area_faces +=
          ZeroArea(*object, object->corner_vertices.data() + slot.first_corner, slot.point_count);
    }
    // Old edges that a new vertex split, and the old vertices at their ends.
    std::unordered_set<uint64_t> split;
    std::vector<uint8_t> touched(state.vertex_count, 0);
    for (size_t k = 0; k < found.neighbours.size(); ++k) {
      const Point3 p = object->Vertex(state.vertex_count + static_cast<int32_t>(k));
      const std::vector<int32_t>& list = found.neighbours[k];
      for (size_t a = 0; a < list.size(); ++a) {
        for (size_t b = a + 1; b < list.size(); ++b) {
          if (list[a] >= state.vertex_count || list[b] >= state.vertex_count) continue;
          if (!OnSegment(p, object->Vertex(list[a]), object->Vertex(list[b]))) continue;
          split.insert(EdgeKey(list[a], list[b]));
          touched[list[a]] = touched[list[b]] = 1;
        }
      }
    }
    if (split.empty()) continue;
    for (size_t f = 0; f < state.point_counts.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      if (n < 3 || n != state.point_counts[f]) continue;  // deleted: the cut took it
      const int32_t* corners = object->corner_vertices.data() + slot.first_corner;
      bool near = false;
      for (int32_t c = 0; c < n && !near; ++c) {
        near = corners[c] >= 0 && corners[c] < state.vertex_count && touched[corners[c]];
      }
      if (!near) continue;
      int32_t split_edges = 0;
      for (int32_t c = 0; c < n; ++c)
        split_edges += split.count(EdgeKey(corners[c], corners[(c + 1) % n])) > 0;
      if (split_edges == 1) ++report.t_junctions;
    }
  }
  return report;
}

void WeldCut(const MeshSnapshot& before, standin::Document& document, CutReport& report) {
  for (int32_t i = 0; i < document.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& state = before.objects[i];
    const int32_t old_count = state.vertex_count;
    if (object->VertexCount() <= old_count) continue;
    const NewVertices found = FindNewVertices(state, *object);
    // Where each new vertex goes: an old vertex, or its place among the new ones that stay.
    std::vector<int32_t> moved(found.coincides_with.size());
    int32_t next = old_count;
    for (size_t k = 0; k < moved.size(); ++k) {
      moved[k] = found.coincides_with[k] >= 0 ? found.coincides_with[k] : next++;
    }
    if (next == object->VertexCount()) continue;  // nothing coincides
    report.welded_vertices += object->VertexCount() - next;
    auto renumber = [&](int32_t v) {
      return v >= old_count && v < object->VertexCount() ? moved[v - old_count] : v;
    };
    for (size_t f = state.point_counts.size(); f < object->faces.size(); ++f) {
      standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      if (n == 0) continue;
      int32_t* corners = object->corner_vertices.data() + slot.first_corner;
      Coord2* uvs = object->corner_uvs.data() + slot.first_corner;
      uint32_t* colors = object->corner_colors.data() + slot.first_corner;
      // Corners renumbered; a corner equal to the one before it goes, and so does a last
      // corner equal to the first.
      int32_t kept = 0;
      for (int32_t c = 0; c < n; ++c) {
        const int32_t v = renumber(corners[c]);
        if (kept > 0 && corners[kept - 1] == v) continue;
        corners[kept] = v;
        uvs[kept] = uvs[c];
        colors[kept] = colors[c];
        ++kept;
      }
      while (kept > 1 && corners[kept - 1] == corners[0]) --kept;
      const int32_t least = n >= 3 ? 3 : n;
      // Until the face is dropped or kept, the counts must name its old corners for DeleteFace.
      slot.point_count = kept;
      if (kept < least || (kept >= 3 && ZeroArea(*object, corners, kept))) {
        object->DeleteFace(static_cast<int32_t>(f));
        ++report.dropped_faces;
      }
    }
    // The merged vertices go; later new ones move down, as renumbered above.
    std::vector<Point3> positions(object->positions.begin(), object->positions.begin() + old_count);
    for (size_t k = 0; k < moved.size(); ++k) {
      if (found.coincides_with[k] < 0) positions.push_back(object->positions[old_count + k]);
    }
    standin::ObjectBuilder builder(*object);
    builder.ReplaceVertices(std::move(positions));
    builder.Finish();
  }
}

std::string CutReportText(const CutReport& report, bool welded) {
  std::string text;
  auto line = [&](int64_t count, const std::string& what) {
    if (count > 0) text += "kerfmark: note: " + std::to_string(count) + " " + what + "\n";
  };
  if (!welded) {
    line(report.coincident_vertices,
         report.coincident_vertices == 1
             ? "new vertex lies on an existing vertex (the cut ran through it; --weld merges it)"
             : "new vertices lie on existing vertices (the cut ran through them; --weld merges "
               "them)");
  }
  line(report.zero_area_faces,
       report.zero_area_faces == 1 ? "new face has zero area" : "new faces have zero area");
  line(report.t_junctions, report.t_junctions == 1
                               ? "face was left whole with one cut edge (a T-junction)"
                               : "faces were left whole with one cut edge (T-junctions)");
  line(report.large_faces_left_whole,
       report.large_faces_left_whole == 1
           ? "crossed face of more than four corners was left whole"
           : "crossed faces of more than four corners were left whole");
  if (welded) {
    text += "kerfmark: weld: merged " + std::to_string(report.welded_vertices) +
            " new vertices into existing ones, dropped " + std::to_string(report.dropped_faces) +
            " degenerate faces\n";
  }
  return text;
}
