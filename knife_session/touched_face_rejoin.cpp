/*
 * Undoes the cut on faces whose pieces gained no new corner and are not parted along the knife.
 * RejoinTouchedFaces groups the live pieces by source face, OnlyTouched judges each group, and for
 * a group that passes the pieces are deleted and the source's slot is revived from the snapshot.
 */
#include "knife_session/touched_face_rejoin.h"

#include <algorithm>
#include <map>

#include "knife_session/edge_geometry.h"
#include "knife_session/knife_on_screen.h"

namespace {

// Whether the pieces hold the source's own corners only, and some diagonal between them is not
// one the knife drew (or there is none: a piece is the face again).
bool OnlyTouched(const standin::Object& object, const std::vector<int32_t>& source_corners,
                 const std::vector<int32_t>& pieces, Point3 screen_p, Point3 screen_q,
                 const standin::Scene& scene) {
  const int32_t n = static_cast<int32_t>(source_corners.size());
  auto is_corner = [&](int32_t v) {
    return std::find(source_corners.begin(), source_corners.end(), v) != source_corners.end();
  };
  auto is_edge = [&](int32_t a, int32_t b) {
    for (int32_t c = 0; c < n; ++c) {
      if (EdgeKey(a, b) == EdgeKey(source_corners[c], source_corners[(c + 1) % n])) return true;
    }
    return false;
  };
  auto on_knife = [&](int32_t v) {
    return OnKnife(scene.Project(object.Vertex(v)), screen_p, screen_q);
  };
  // Quad 0 1 2 3 split into 0 1 2 and 0 2 3 has the diagonal 0-2. If 2 is off the knife, astray is
  // set and the quad is rejoined; if both ends are on it, the split stands. One corner foreign to
  // the source rejects the whole group.
  bool diagonal = false, astray = false;
  for (int32_t piece : pieces) {
    const standin::Object::FaceSlot& slot = object.faces[piece];
    const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      const int32_t a = corners[c], b = corners[(c + 1) % slot.point_count];
      if (!is_corner(a)) return false;
      if (is_edge(a, b)) continue;
      diagonal = true;
      astray = astray || !(on_knife(a) && on_knife(b));
    }
  }
  return astray || !diagonal;
}

}  // namespace

int64_t RejoinTouchedFaces(const ObjectState& before, standin::Object& object,
                           const std::vector<int32_t>& sources, const standin::Scene& scene,
                           const Point3* knife) {
  if (knife == nullptr) return 0;
  const Point3 screen_p = scene.Project(knife[0]), screen_q = scene.Project(knife[1]);
  const size_t old_slots = before.point_counts.size();
  std::map<int32_t, std::vector<int32_t>> pieces_of;
  for (size_t f = old_slots; f < object.faces.size() && f < sources.size(); ++f) {
    const int32_t source = sources[f];
    if (object.faces[f].point_count < 3 || source < 0 || static_cast<size_t>(source) >= old_slots) {
      continue;
    }
    pieces_of[source].push_back(static_cast<int32_t>(f));
  }
  int64_t rejoined = 0;
  for (const auto& [source, pieces] : pieces_of) {
    standin::Object::FaceSlot& slot = object.faces[source];
    const int32_t n = before.point_counts[source];
    // Only a deleted source is revived: a slot with a live count still holds its face, and
    // restoring it would count its corners twice.
    if (slot.point_count != 0 || n < 3) continue;
    // A deleted face keeps its corners in place.
    const std::vector<int32_t> corners(object.corner_vertices.begin() + slot.first_corner,
                                       object.corner_vertices.begin() + slot.first_corner + n);
    if (!OnlyTouched(object, corners, pieces, screen_p, screen_q, scene)) continue;
    for (int32_t piece : pieces) object.DeleteFace(piece);
    slot.point_count = n;
    slot.material = before.materials[source];
    // The count is written straight into the slot, not through AddFace, so the references of the
    // corners are raised here by hand; otherwise they would stay too low.
    for (int32_t v : corners) {
      if (static_cast<uint32_t>(v) < object.ref_counts.size()) ++object.ref_counts[v];
    }
    ++rejoined;
  }
  return rejoined;
}
