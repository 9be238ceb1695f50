/*
 * Counts the old vertices a knife line crosses by holding the mesh after the cut against a
 * snapshot from before it. CountThroughVertices projects the knife's ends and goes object by
 * object. CountInObject gathers the edges of the faces in slots past the old ones, drops those
 * running along old edges, and tests the old ends that remain against the knife on screen.
 * OldEdgesAt looks only at faces touching marked vertices, so the marking has to be finished
 * before it is called.
 */
#include "knife_session/through_vertices.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "knife_session/edge_geometry.h"
#include "knife_session/faces_where.h"
#include "knife_session/knife_on_screen.h"
#include "knife_session/new_vertices.h"

namespace {

// The edges of the old faces at the vertices marked, each face's corners read where they are
// (a deleted face keeps them).
std::unordered_set<uint64_t> OldEdgesAt(const ObjectState& state, const standin::Object& object,
                                        const std::vector<uint8_t>& marked, int threads) {
  auto corners_of = [&](size_t f) {
    return object.corner_vertices.data() + object.faces[f].first_corner;
  };
  const std::vector<int32_t> near = FacesWhere(state.point_counts.size(), threads, [&](size_t f) {
    // The count comes from the snapshot, since a face the cut deleted has a count of 0 in its slot
    // now.
    const int32_t n = state.point_counts[f];
    const int32_t* corners = corners_of(f);
    for (int32_t c = 0; c < n && n >= 2; ++c) {
      if (static_cast<uint32_t>(corners[c]) < marked.size() && marked[corners[c]]) return true;
    }
    return false;
  });
  std::unordered_set<uint64_t> edges;
  for (const int32_t f : near) {
    const int32_t n = state.point_counts[f];
    const int32_t* corners = corners_of(f);
    // A two-point face has a single edge; going all the way round would only visit it again
    // backwards.
    for (int32_t c = 0; c < (n == 2 ? 1 : n); ++c)
      edges.insert(EdgeKey(corners[c], corners[(c + 1) % n]));
  }
  return edges;
}

int64_t CountInObject(const ObjectState& state, const standin::Object& object,
                      const standin::Scene& scene, Point3 screen_p, Point3 screen_q, int threads) {
  const int32_t old_count = state.vertex_count;
  const NewVertices found = FindNewVertices(state, object, kAtEnd);
  // Maps a new vertex on top of an old one to the old index. With 8 old vertices, new vertex 9
  // reads coincides_with[1]; a negative entry there leaves it as 9.
  auto as_old = [&](int32_t v) {
    return v >= old_count && v - old_count < static_cast<int32_t>(found.coincides_with.size()) &&
                   found.coincides_with[v - old_count] >= 0
               ? found.coincides_with[v - old_count]
               : v;
  };
  // Each new vertex lying on an old edge, with that edge's ends.
  std::unordered_multimap<int32_t, int32_t> edge_ends;
  for (const auto& [key, v] : SplitOldEdges(state, object, found)) {
    // The key packs the edge's two vertex indices, one in each 32-bit half: 0x0000000200000005
    // gives the ends 2 and 5.
    edge_ends.emplace(v, static_cast<int32_t>(key >> 32));
    edge_ends.emplace(v, static_cast<int32_t>(key & 0xFFFFFFFFu));
  }
  auto along_old_edge = [&](int32_t on_edge, int32_t end) {
    const auto range = edge_ends.equal_range(on_edge);
    return std::any_of(range.first, range.second, [&](const auto& e) { return e.second == end; });
  };
  // The old ends of the new faces' edges, with the edge's other end.
  std::vector<std::pair<int32_t, int32_t>> ends;
  std::vector<uint8_t> marked(old_count, 0);
  for (size_t f = state.point_counts.size(); f < object.faces.size(); ++f) {
    const standin::Object::FaceSlot& slot = object.faces[f];
    const int32_t n = slot.point_count;
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    for (int32_t c = 0; c < (n == 2 ? 1 : n) && n >= 2; ++c) {
      const int32_t a = as_old(corners[c]), b = as_old(corners[(c + 1) % n]);
      if (a == b) continue;
      // Either end may be an old vertex, so both directions are tried; an edge between two old
      // vertices is entered once for each.
      for (const auto& [end, other] : {std::make_pair(a, b), std::make_pair(b, a)}) {
        if (end < 0 || end >= old_count) continue;
        ends.emplace_back(end, other);
        marked[end] = 1;
      }
    }
  }
  if (ends.empty()) return 0;
  const std::unordered_set<uint64_t> old_edges = OldEdgesAt(state, object, marked, threads);
  std::unordered_set<int32_t> through;
  for (const auto& [end, other] : ends) {
    // One vertex can end several new edges; once it is in the set, its other edges need no test.
    if (through.count(end) > 0) continue;
    // An edge to another old vertex must itself be an old edge. An edge to a new vertex runs along
    // an old one when that vertex splits an old edge ending here.
    const bool along =
        other < old_count ? old_edges.count(EdgeKey(end, other)) > 0 : along_old_edge(other, end);
    if (along) continue;
    const Point3 screen = scene.Project(object.Vertex(end));
    if (OnKnife(screen, screen_p, screen_q) && !AtKnifeEnd(screen, screen_p, screen_q)) {
      through.insert(end);
    }
  }
  return static_cast<int64_t>(through.size());
}

}  // namespace

int64_t CountThroughVertices(const MeshSnapshot& before, const standin::Document& after,
                             const standin::Scene& scene, const Point3* knife, int threads) {
  if (knife == nullptr) return 0;
  const Point3 screen_p = scene.Project(knife[0]), screen_q = scene.Project(knife[1]);
  int64_t count = 0;
  for (int32_t i = 0; i < after.ObjectCount() && static_cast<size_t>(i) < before.objects.size();
       ++i) {
    const standin::Object* object = after.GetObject(i);
    // New faces are read from the slots past the snapshot's, so an object whose face count still
    // matches it is skipped before any scan.
    if (object == nullptr ||
        object->FaceCount() == static_cast<int32_t>(before.objects[i].point_counts.size())) {
      continue;
    }
    count += CountInObject(before.objects[i], *object, scene, screen_p, screen_q, threads);
  }
  return count;
}
