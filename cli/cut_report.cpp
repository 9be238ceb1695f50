/*
 * Measures what a cut did to each object against the snapshot taken before it, and can weld the
 * result. Both jobs rely on one layout: new vertices and face slots come after the old ones, and a
 * deleted face keeps its slot with a corner count of zero. FindNewVertices serves both, linking
 * new vertices to their neighbours and to old vertices they coincide with. WeldCut edits the
 * document, so counts from an earlier InspectCut no longer hold after it. CutReportText turns the
 * counts into lines.
 */
#include "cli/cut_report.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cli/edge_geometry.h"
#include "cli/face_crossing.h"
#include "host/object_builder.h"

namespace {

// Relative, so the test does not depend on the model's scale: with a longest edge of 2, a new
// vertex within 0.000002 of an old one coincides with it.
constexpr double kCoincident = 1e-6;  // of the longest edge at the new vertex
constexpr double kFlat = 1e-10;       // of the face's longest edge, squared

double Distance2(Point3 a, Point3 b) {
  // Widened before subtracting, so that close coordinates do not lose their difference to float
  // rounding.
  const double d[3] = {double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
  return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
}

// Sums the cross products of a fan around the first corner, which gives a normal twice as long as
// the face's area. Signed parts cancel, so concave faces work too. A unit square adds 0, 1, 1 and
// 0: length 2 for area 1.
bool ZeroArea(const standin::Object& object, const int32_t* corners, int32_t n) {
  // Two-corner faces and deleted slots have no area to lose and are not counted as flat.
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
  // Both sides are squares: longest is already a squared length, so its square matches a squared
  // area. With a longest edge of 10, the normal's length may be at most 1e-10 * 100 = 1e-8. The
  // equality lets a face with all corners in one point count as flat.
  return area2 <= kFlat * kFlat * longest * longest;
}

// For one object: each new vertex's old neighbours along the edges of the new faces, and the
// old vertex it coincides with (or -1).
struct NewVertices {
  std::vector<std::vector<int32_t>> neighbours;  // by new vertex - old count
  std::vector<int32_t> coincides_with;
};

// Collects neighbours from the new faces first, then looks for a coincident old vertex among them.
// An old vertex that shares no new edge with the new one is not considered, however close it lies.
NewVertices FindNewVertices(const ObjectState& before, const standin::Object& object) {
  NewVertices found;
  const int32_t old_count = before.vertex_count;
  const int32_t count = object.VertexCount();
  // Both lists stay empty here, so callers must not index them without a new vertex in hand.
  if (count <= old_count) return found;
  found.neighbours.resize(count - old_count);
  found.coincides_with.assign(count - old_count, -1);
  for (size_t f = before.point_counts.size(); f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    if (n < 2) continue;
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    // A two-corner face is one edge, and going round it would visit that edge twice.
    for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c) {
      const int32_t a = corners[c], b = corners[(c + 1) % n];
      // Each edge is taken from both ends, so an edge between two new vertices makes each a
      // neighbour of the other.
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
    // The longest edge is taken over old and new neighbours alike, as it sets the scale for the
    // tolerance.
    double longest = 0.0;
    for (int32_t other : found.neighbours[i])
      longest = std::max(longest, Distance2(p, object.Vertex(other)));
    double nearest = -1.0;
    for (int32_t other : found.neighbours[i]) {
      if (other >= old_count) continue;
      const double d = Distance2(p, object.Vertex(other));
      // Squared throughout: with a longest edge of 2, longest is 4 and d may reach 4e-12. nearest
      // below zero means none found yet; on a tie the first neighbour stays.
      if (d <= kCoincident * kCoincident * longest && (nearest < 0.0 || d < nearest)) {
        nearest = d;
        found.coincides_with[i] = other;
      }
    }
  }
  return found;
}

}  // namespace

// Old faces of more than four corners, seen and still whole, through whose inside the knife runs
// on screen.
int64_t CrossedLargeFacesLeftWhole(const MeshSnapshot& before, const standin::Document& after,
                                   const standin::Scene& scene, const Point3* knife) {
  // Needs a non-null knife of two points; InspectCut checks that before calling.
  const Point3 p = scene.Project(knife[0]), q = scene.Project(knife[1]);
  int64_t count = 0;
  std::vector<Point3> corners;
  std::vector<double> scratch;
  // Objects are matched by index, so those past the end of the snapshot have no earlier state and
  // are left out.
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    const ObjectState& state = before.objects[i];
    for (size_t f = 0; f < state.point_counts.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      // A count that differs from the snapshot means the face did not stay whole. facing is the
      // snapshot's, taken before the cut.
      if (n <= 4 || n != state.point_counts[f] || !state.facing[f]) continue;
      corners.clear();
      for (int32_t c = 0; c < n; ++c) {
        corners.push_back(
            scene.Project(object->Vertex(object->corner_vertices[slot.first_corner + c])));
      }
      count += SegmentCrossesFace(p, q, corners.data(), n, scratch);
    }
  }
  return count;
}

CutReport InspectCut(const MeshSnapshot& before, const standin::Document& after,
                     const standin::Scene* scene, const Point3* knife) {
  CutReport report;
  // Without both a view and a knife, large_faces_left_whole stays 0.
  if (scene != nullptr && knife != nullptr) {
    report.large_faces_left_whole = CrossedLargeFacesLeftWhole(before, after, *scene, knife);
  }
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& state = before.objects[i];
    // Equal vertex and face counts are taken to mean that the cut did not touch the object.
    if (object->VertexCount() == state.vertex_count &&
        object->FaceCount() == static_cast<int32_t>(state.point_counts.size())) {
      continue;
    }
    for (int32_t v = state.vertex_count; v < object->VertexCount(); ++v) {
      report.unused_new_vertices += object->VertexRefCount(v) == 0;
    }
    const NewVertices found = FindNewVertices(state, *object);
    for (int32_t with : found.coincides_with) report.coincident_vertices += with >= 0;
    for (size_t f = state.point_counts.size(); f < object->faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      // Deleted new slots have no corners, so ZeroArea answers false for them.
      report.zero_area_faces +=
          ZeroArea(*object, object->corner_vertices.data() + slot.first_corner, slot.point_count);
    }
    // Old edges that a new vertex split, and the old vertices at their ends.
    std::unordered_set<uint64_t> split;
    // Marks the ends of split edges, so that faces away from the cut can be passed over below
    // without looking up each of their edges.
    std::vector<uint8_t> touched(state.vertex_count, 0);
    for (size_t k = 0; k < found.neighbours.size(); ++k) {
      const Point3 p = object->Vertex(state.vertex_count + static_cast<int32_t>(k));
      const std::vector<int32_t>& list = found.neighbours[k];
      for (size_t a = 0; a < list.size(); ++a) {
        // Each pair of a new vertex's old neighbours is tried as the edge it split. With 8 old
        // vertices, new vertex 8 and neighbours 2, 3 and 9, only the pair 2 and 3 is tested, as 9
        // is itself new.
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
      // Exactly one: a quad 0, 1, 2, 3 that is still whole while edge 1-2 was split now meets a
      // vertex it does not have. Whole faces with two or more split edges are not counted here.
      if (split_edges == 1) ++report.t_junctions;
    }
  }
  return report;
}

namespace {

// Absolute near zero and relative for large values: the allowance is 0.000001 at 0 and 0.00001 at
// 9.
bool Near(float a, float b) {
  return std::fabs(double(a) - b) <= 1e-6 * (1.0 + std::fabs(double(a)));
}

// Channel by channel, since nearness of the whole numbers means little: 0x100 and 0xFF are one
// apart, yet their lowest channels differ by 255.
bool NearColor(uint32_t a, uint32_t b) {
  for (int k = 0; k < 4; ++k) {
    const int x = (a >> (8 * k)) & 0xFF, y = (b >> (8 * k)) & 0xFF;
    if (x - y > 1 || y - x > 1) return false;
  }
  return true;
}

// Whether slot a and slot b hold the same face, b starting at corner `shift` of a: the same
// vertices, and coordinates and colours as near as an interpolation at an edge's end lands.
bool SameFace(const standin::Object& object, const standin::Object::FaceSlot& a,
              const standin::Object::FaceSlot& b, int32_t n, int32_t shift) {
  for (int32_t c = 0; c < n; ++c) {
    // With four corners and a shift of 1, corners 1, 2, 3, 0 of a meet 0, 1, 2, 3 of b. The
    // direction is kept, so a polygon wound the other way does not match.
    const uint32_t i = a.first_corner + (c + shift) % n, j = b.first_corner + c;
    if (object.corner_vertices[i] != object.corner_vertices[j]) return false;
    if (!Near(object.corner_uvs[i].u, object.corner_uvs[j].u) ||
        !Near(object.corner_uvs[i].v, object.corner_uvs[j].v) ||
        !NearColor(object.corner_colors[i], object.corner_colors[j])) {
      return false;
    }
  }
  return true;
}

// Whether the live faces past the old slots are, one for one, the old faces the cut deleted.
bool FacesAsTheyWere(const ObjectState& state, const standin::Object& object) {
  std::vector<size_t> deleted;
  for (size_t f = 0; f < state.point_counts.size(); ++f) {
    // An empty slot that had corners before is one the cut deleted; slots already empty in the
    // snapshot are left out.
    if (state.point_counts[f] > 0 && object.faces[f].point_count == 0) deleted.push_back(f);
  }
  std::vector<uint8_t> matched(deleted.size(), 0);
  size_t live = 0;
  for (size_t f = state.point_counts.size(); f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    if (n == 0) continue;
    ++live;
    bool found = false;
    // matched lets each deleted face be claimed once, so two identical new faces cannot both stand
    // for the same old one.
    for (size_t d = 0; d < deleted.size() && !found; ++d) {
      if (matched[d] || state.point_counts[deleted[d]] != n ||
          state.materials[deleted[d]] != slot.material) {
        continue;
      }
      for (int32_t shift = 0; shift < n && !found; ++shift) {
        found = SameFace(object, object.faces[deleted[d]], slot, n, shift);
      }
      if (found) matched[d] = 1;
    }
    if (!found) return false;
  }
  // Each live new face has claimed a different deleted one, so equal numbers mean none is left
  // over. With no deleted and no live new faces this is also true, and the object is then restored
  // to its old vertices.
  return live == deleted.size();
}

// The object's faces as they were when state was taken (its old slots' corners are still in
// place); its vertices are the caller's to put back.
void PutBack(const ObjectState& state, standin::Object& object) {
  // Cutting the slots and corner arrays to their old lengths drops the new faces; setting the old
  // counts brings deleted faces back to life. This works because WeldCut rewrites corners of new
  // slots alone until then.
  object.faces.resize(state.point_counts.size());
  for (size_t f = 0; f < state.point_counts.size(); ++f) {
    object.faces[f].point_count = state.point_counts[f];
    object.faces[f].material = state.materials[f];
  }
  object.corner_vertices.resize(state.corner_count);
  object.corner_uvs.resize(state.corner_count);
  object.corner_colors.resize(state.corner_count);
}

std::vector<int32_t> CountReferences(const standin::Object& object) {
  std::vector<int32_t> counts(object.positions.size(), 0);
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t v = object.corner_vertices[slot.first_corner + c];
      // The cast turns a negative index into a huge one, so a single comparison covers both ends
      // of the range.
      if (static_cast<uint32_t>(v) < counts.size()) ++counts[v];
    }
  }
  return counts;
}

}  // namespace

// Merges new vertices into the old ones they coincide with, drops faces that collapse, then
// removes vertices left unused. Counts are added to report, so the caller passes a zeroed one for
// totals of this weld.
void WeldCut(const MeshSnapshot& before, standin::Document& document, CutReport& report) {
  for (int32_t i = 0; i < document.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& state = before.objects[i];
    const int32_t old_count = state.vertex_count;
    const int32_t count = object->VertexCount();
    if (count == old_count && object->faces.size() == state.point_counts.size()) continue;
    const NewVertices found = FindNewVertices(state, *object);
    // Taken before any corner is renumbered, to tell old vertices that lose their last face in the
    // weld from those that no face used already.
    const std::vector<int32_t> used_before = CountReferences(*object);
    // The range test comes first, so coincides_with is not indexed when there are no new vertices.
    auto renumber = [&](int32_t v) {
      return v >= old_count && v < count && found.coincides_with[v - old_count] >= 0
                 ? found.coincides_with[v - old_count]
                 : v;
    };
    for (int32_t with : found.coincides_with) report.welded_vertices += with >= 0;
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
      // Compacts in place, which works as kept never passes c. If 9 merges into 4, corners 4, 9,
      // 5, 6 become 4, 5, 6 and the face lives on; 4, 9, 5 becomes 4, 5 and is dropped below.
      // Coordinates and colours move with their corner, the first of a repeated run staying.
      for (int32_t c = 0; c < n; ++c) {
        const int32_t v = renumber(corners[c]);
        if (kept > 0 && corners[kept - 1] == v) continue;
        corners[kept] = v;
        uvs[kept] = uvs[c];
        colors[kept] = colors[c];
        ++kept;
      }
      while (kept > 1 && corners[kept - 1] == corners[0]) --kept;
      // A polygon needs three corners to remain a face, while a two-corner face needs its two.
      const int32_t least = n >= 3 ? 3 : n;
      // Until the face is dropped or kept, the counts must name its old corners for DeleteFace.
      slot.point_count = kept;
      if (kept < least || (kept >= 3 && ZeroArea(*object, corners, kept))) {
        object->DeleteFace(static_cast<int32_t>(f));
        ++report.dropped_faces;
      }
    }
    // What no face uses now goes: every such new vertex, and old ones that only the dropped
    // faces used. Later vertices move down.
    const std::vector<int32_t> used_after = CountReferences(*object);
    std::vector<int32_t> moved(count);
    int32_t next = 0;
    for (int32_t v = 0; v < count; ++v) {
      // An old vertex that was loose before the weld stays. With 4 old vertices, 4 merged into 1
      // and 5 in use, moved becomes 0, 1, 2, 3, -1, 4 and next ends at 5.
      const bool goes = used_after[v] == 0 && (v >= old_count || used_before[v] > 0);
      moved[v] = goes ? -1 : next++;
      // A merged vertex goes too, but it is already counted in welded_vertices.
      if (goes && (v < old_count || found.coincides_with[v - old_count] < 0)) {
        ++report.removed_vertices;
      }
    }
    std::vector<Point3> positions;
    // Tested before the corners are renumbered through moved, because the deleted faces' corners
    // still carry the old numbers.
    if (FacesAsTheyWere(state, *object)) {
      PutBack(state, *object);
      positions.assign(object->positions.begin(), object->positions.begin() + old_count);
      ++report.restored_objects;
    } else {
      for (standin::Object::FaceSlot& slot : object->faces) {
        for (int32_t c = 0; c < slot.point_count; ++c) {
          int32_t& v = object->corner_vertices[slot.first_corner + c];
          // A live corner's vertex has a reference in used_after, so its entry is not -1.
          if (static_cast<uint32_t>(v) < moved.size()) v = moved[v];
        }
      }
      positions.reserve(next);
      // Kept in ascending order, so each position lands at the index moved gives it.
      for (int32_t v = 0; v < count; ++v) {
        if (moved[v] >= 0) positions.push_back(object->positions[v]);
      }
    }
    standin::ObjectBuilder builder(*object);
    // The corners already name the new indices, or the old ones after PutBack, so the positions
    // must be replaced to match them.
    builder.ReplaceVertices(std::move(positions));
    builder.Finish();
  }
}

std::string CutReportText(const CutReport& report, bool welded) {
  std::string text;
  // A count of zero adds no line, so a plain cut leaves the text empty.
  auto line = [&](int64_t count, const std::string& what) {
    if (count > 0) text += "kerfmark: note: " + std::to_string(count) + " " + what + "\n";
  };
  // Left out after a weld, as the line recommends the option that was just used.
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
  line(report.unused_new_vertices,
       report.unused_new_vertices == 1
           ? "new vertex is used by no face: the knife crossed its edge, but no face was split "
             "through it (--weld removes it)"
           : "new vertices are used by no face: the knife crossed their edges, but no face was "
             "split through them (--weld removes them)");
  // Unlike the notes, this line appears even when the weld found nothing to do: "merged 0 new
  // vertices into existing ones, dropped 0 degenerate faces".
  if (welded) {
    text += "kerfmark: weld: merged " + std::to_string(report.welded_vertices) +
            (report.welded_vertices == 1 ? " new vertex into an existing one"
                                         : " new vertices into existing ones") +
            ", dropped " + std::to_string(report.dropped_faces) +
            (report.dropped_faces == 1 ? " degenerate face" : " degenerate faces");
    if (report.removed_vertices > 0) {
      text += ", removed " + std::to_string(report.removed_vertices) +
              (report.removed_vertices == 1 ? " vertex" : " vertices") + " used by no face";
    }
    text += "\n";
  }
  return text;
}
