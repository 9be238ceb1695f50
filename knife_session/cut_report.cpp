#include "knife_session/cut_report.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>
#include <vector>

#include "frame/cut_face_limit.h"
#include "host/object_builder.h"
#include "knife_session/edge_geometry.h"
#include "knife_session/face_area.h"
#include "knife_session/face_crossing.h"
#include "knife_session/face_sources.h"
#include "knife_session/faces_where.h"
#include "knife_session/new_vertices.h"
#include "knife_session/t_junction_closing.h"
#include "knife_session/through_vertices.h"
#include "knife_session/touched_face_rejoin.h"

// Old faces of more than four corners, seen and still whole, through whose inside the knife runs
// on screen.
int64_t CrossedLargeFacesLeftWhole(const MeshSnapshot& before, const standin::Document& after,
                                   const standin::Scene& scene, const Point3* knife) {
  const Point3 p = scene.Project(knife[0]), q = scene.Project(knife[1]);
  int64_t count = 0;
  std::vector<Point3> corners;
  std::vector<double> scratch;
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    if (object == nullptr || !object->visible) continue;
    const ObjectState& state = before.objects[i];
    for (size_t f = 0; f < state.point_counts.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      if (n <= kMaxCutCorners || n != state.point_counts[f] || !state.facing[f]) continue;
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

namespace {

// before was taken of after's document just before the cut. With knife (its two ends, world
// points, as the plug-in drew it) in scene, faces of more than four corners that the segment
// crosses on screen and that were left whole are counted too. The whole-mesh scans run on up to
// threads threads (0: every core).
CutReport InspectCut(const MeshSnapshot& before, const standin::Document& after,
                     const standin::Scene& scene, const Point3* knife, int threads) {
  CutReport report;
  if (knife != nullptr) {
    report.large_faces_left_whole = CrossedLargeFacesLeftWhole(before, after, scene, knife);
    report.through_vertices = CountThroughVertices(before, after, scene, knife, threads);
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
    for (int32_t v = state.vertex_count; v < object->VertexCount(); ++v) {
      report.unused_new_vertices += object->VertexRefCount(v) == 0;
    }
    const NewVertices found = FindNewVertices(state, *object);
    for (int32_t with : found.coincides_with) report.coincident_vertices += with >= 0;
    for (size_t f = state.point_counts.size(); f < object->faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      report.zero_area_faces +=
          ZeroArea(*object, object->corner_vertices.data() + slot.first_corner, slot.point_count);
    }
    // Old edges that a new vertex split, and the old vertices at their ends.
    const std::unordered_map<uint64_t, int32_t> split = SplitOldEdges(state, *object, found);
    std::vector<uint8_t> touched(state.vertex_count, 0);
    for (const auto& entry : split)
      touched[entry.first >> 32] = touched[entry.first & 0xFFFFFFFFu] = 1;
    if (split.empty()) continue;
    auto corners_of = [&](size_t f) {
      return object->corner_vertices.data() + object->faces[f].first_corner;
    };
    const std::vector<int32_t> near = FacesWhere(state.point_counts.size(), threads, [&](size_t f) {
      const int32_t n = object->faces[f].point_count;
      if (n < 3 || n != state.point_counts[f]) return false;  // deleted: the cut took it
      const int32_t* corners = corners_of(f);
      for (int32_t c = 0; c < n; ++c) {
        if (corners[c] >= 0 && corners[c] < state.vertex_count && touched[corners[c]]) {
          return true;
        }
      }
      return false;
    });
    for (const int32_t f : near) {
      const int32_t n = object->faces[f].point_count;
      const int32_t* corners = corners_of(f);
      int32_t split_edges = 0;
      for (int32_t c = 0; c < n; ++c)
        split_edges += split.count(EdgeKey(corners[c], corners[(c + 1) % n])) > 0;
      if (split_edges == 1) ++report.t_junctions;
    }
  }
  return report;
}

}  // namespace

namespace {

bool Near(float a, float b) {
  return std::fabs(double(a) - b) <= 1e-6 * (1.0 + std::fabs(double(a)));
}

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
  return live == deleted.size();
}

// The object's faces as they were when state was taken (its old slots' corners are still in
// place); its vertices are the caller's to put back.
void PutBack(const ObjectState& state, standin::Object& object) {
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
      if (static_cast<uint32_t>(v) < counts.size()) ++counts[v];
    }
  }
  return counts;
}

}  // namespace

namespace {

// Corners renumbered onto the old vertices that new ones lie on, each such corner with its source
// face's values there; a corner equal to the one before it goes, and so does a last corner equal
// to the first. Faces left with too few corners or no area are deleted.
void MergeCoincident(const ObjectState& state, standin::Object& object, const NewVertices& found,
                     const std::vector<int32_t>& sources, CutReport& report) {
  const int32_t old_count = state.vertex_count;
  const int32_t count = old_count + static_cast<int32_t>(found.coincides_with.size());
  for (size_t f = state.point_counts.size(); f < object.faces.size(); ++f) {
    standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    if (n == 0) continue;
    const int32_t source = f < sources.size() ? sources[f] : -1;
    const bool has_source = source >= 0 && static_cast<size_t>(source) < state.point_counts.size();
    const uint32_t from = has_source ? object.faces[source].first_corner : 0;
    const int32_t from_count = has_source ? state.point_counts[source] : 0;
    int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    Coord2* uvs = object.corner_uvs.data() + slot.first_corner;
    uint32_t* colors = object.corner_colors.data() + slot.first_corner;
    int32_t kept = 0;
    for (int32_t c = 0; c < n; ++c) {
      const int32_t v = corners[c];
      const bool merged = v >= old_count && v < count && found.coincides_with[v - old_count] >= 0;
      const int32_t to = merged ? found.coincides_with[v - old_count] : v;
      if (kept > 0 && corners[kept - 1] == to) continue;
      corners[kept] = to;
      uvs[kept] = uvs[c];
      colors[kept] = colors[c];
      for (int32_t k = 0; k < from_count && merged; ++k) {
        if (object.corner_vertices[from + k] != to) continue;
        uvs[kept] = object.corner_uvs[from + k];
        colors[kept] = object.corner_colors[from + k];
        break;
      }
      ++kept;
    }
    while (kept > 1 && corners[kept - 1] == corners[0]) --kept;
    const int32_t least = n >= 3 ? 3 : n;
    // Until the face is dropped or kept, the counts must name its old corners for DeleteFace.
    slot.point_count = kept;
    if (kept < least || (kept >= 3 && ZeroArea(object, corners, kept))) {
      object.DeleteFace(static_cast<int32_t>(f));
      ++report.dropped_faces;
    }
  }
}

// What no face uses now goes: every such new vertex, and old ones that only faces the weld
// dropped used (later vertices move down); an object whose faces are the ones it had is put
// back as it was.
void RemoveUnused(const ObjectState& state, standin::Object& object, const NewVertices& found,
                  const std::vector<int32_t>& used_before, CutReport& report) {
  const int32_t old_count = state.vertex_count;
  const int32_t count = object.VertexCount();
  const std::vector<int32_t> used_after = CountReferences(object);
  std::vector<int32_t> moved(count);
  int32_t next = 0;
  for (int32_t v = 0; v < count; ++v) {
    const bool goes = used_after[v] == 0 && (v >= old_count || used_before[v] > 0);
    moved[v] = goes ? -1 : next++;
    if (goes && (v < old_count || found.coincides_with[v - old_count] < 0)) {
      ++report.removed_vertices;
    }
  }
  std::vector<Point3> positions;
  if (FacesAsTheyWere(state, object)) {
    PutBack(state, object);
    positions.assign(object.positions.begin(), object.positions.begin() + old_count);
    ++report.restored_objects;
  } else {
    for (standin::Object::FaceSlot& slot : object.faces) {
      for (int32_t c = 0; c < slot.point_count; ++c) {
        int32_t& v = object.corner_vertices[slot.first_corner + c];
        if (static_cast<uint32_t>(v) < moved.size()) v = moved[v];
      }
    }
    positions.reserve(next);
    for (int32_t v = 0; v < count; ++v) {
      if (moved[v] >= 0) positions.push_back(object.positions[v]);
    }
  }
  standin::ObjectBuilder builder(object);
  builder.ReplaceVertices(std::move(positions));
  builder.Finish();
}

}  // namespace

void WeldCut(const MeshSnapshot& before, standin::Document& document, CutReport& report,
             std::vector<standin::LoggedCall>& edits, const standin::Scene* scene,
             const Point3* knife) {
  for (int32_t i = 0; i < document.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& state = before.objects[i];
    if (object->VertexCount() == state.vertex_count &&
        object->faces.size() == state.point_counts.size()) {
      continue;
    }
    // Nearer an old vertex than the edge's own slack, a new one is that vertex, however the
    // knife's rounding placed it.
    const NewVertices found = FindNewVertices(state, *object, kAtEnd);
    const std::vector<int32_t> used_before = CountReferences(*object);
    const std::vector<int32_t> sources = SourcesOf(*object, edits);
    for (int32_t with : found.coincides_with) report.welded_vertices += with >= 0;
    MergeCoincident(state, *object, found, sources, report);
    if (scene != nullptr) {
      report.rejoined_faces += RejoinTouchedFaces(state, *object, sources, *scene, knife);
    }
    report.closed_t_junctions += CloseTJunctions(state, *object, sources, edits);
    RemoveUnused(state, *object, found, used_before, report);
  }
}

CutReport InspectAndWeld(const MeshSnapshot& before, standin::Document& document,
                         const standin::Scene& scene, const Point3* knife, bool weld,
                         std::vector<standin::LoggedCall>& edits, int threads) {
  CutReport report = InspectCut(before, document, scene, knife, threads);
  if (!weld) return report;
  CutReport welded;
  WeldCut(before, document, welded, edits, &scene, knife);
  const int64_t through = report.through_vertices;
  report = InspectCut(before, document, scene, knife, threads);
  // The weld's own pieces are no cut: what the knife passed through is read from the cut.
  report.through_vertices = through;
  report.welded_vertices = welded.welded_vertices;
  report.dropped_faces = welded.dropped_faces;
  report.removed_vertices = welded.removed_vertices;
  report.restored_objects = welded.restored_objects;
  report.rejoined_faces = welded.rejoined_faces;
  report.closed_t_junctions = welded.closed_t_junctions;
  return report;
}

std::string CutReportText(const CutReport& report, bool welded) {
  std::string text;
  auto line = [&](int64_t count, const std::string& what) {
    if (count > 0) text += "kerfmark: note: " + std::to_string(count) + " " + what + "\n";
  };
  if (report.through_vertices > 0) {
    text += "kerfmark: note: the knife passed through " + std::to_string(report.through_vertices) +
            (report.through_vertices == 1 ? " vertex\n" : " vertices\n");
  }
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
  if (welded) {
    text += "kerfmark: weld: merged " + std::to_string(report.welded_vertices) +
            (report.welded_vertices == 1 ? " new vertex into an existing one"
                                         : " new vertices into existing ones") +
            ", dropped " + std::to_string(report.dropped_faces) +
            (report.dropped_faces == 1 ? " degenerate face" : " degenerate faces");
    if (report.rejoined_faces > 0) {
      text += ", put back " + std::to_string(report.rejoined_faces) +
              (report.rejoined_faces == 1 ? " face" : " faces") + " the knife only touched";
    }
    if (report.closed_t_junctions > 0) {
      text += ", split " + std::to_string(report.closed_t_junctions) +
              (report.closed_t_junctions == 1 ? " face" : " faces") +
              " through the new vertex on its edge (T-junctions)";
    }
    if (report.removed_vertices > 0) {
      text += ", removed " + std::to_string(report.removed_vertices) +
              (report.removed_vertices == 1 ? " vertex" : " vertices") + " used by no face";
    }
    text += "\n";
  }
  return text;
}
