/*
 * Extends an object's per-face and per-corner extras to the faces a cut added. CarryExtras first
 * fits the arrays to the present slots, then finds each new face's source through SourcesOf,
 * copies its smoothing and group values, and has NormalAt work out the normals corner by corner. A
 * NaN in a normal's x means that there is none.
 */
#include "knife_session/extras_carry.h"

#include <cmath>

#include "knife_session/face_sources.h"

namespace {

// NaN never compares equal, not even to itself, so test for it with std::isnan.
constexpr float kNoNormal = NAN;

Point3 Normalized(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // Opposite normals cancel when blended: (0, 0, 1) and (0, 0, -1) at the middle of an edge sum to
  // zero length, and the corner then gets no normal.
  if (!(length > 0.0)) return {kNoNormal, 0.0f, 0.0f};
  return {static_cast<float>(x / length), static_cast<float>(y / length),
          static_cast<float>(z / length)};
}

// The normal at point, a corner of a piece of the face whose corners are corners[0..n-1]: that
// corner's own where the vertex is one of them, else interpolated along the edge point lies on.
Point3 NormalAt(const standin::Object& object, int32_t vertex, const int32_t* corners,
                const Point3* normals, int32_t n) {
  for (int32_t c = 0; c < n; ++c) {
    if (corners[c] == vertex) return normals[c];
  }
  const Point3 p = object.Vertex(vertex);
  double best = INFINITY, best_t = 0.0;
  int32_t best_edge = -1;
  for (int32_t c = 0; c < n; ++c) {
    const Point3 a = object.Vertex(corners[c]), b = object.Vertex(corners[(c + 1) % n]);
    const double e[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double d[3] = {double(p.x) - a.x, double(p.y) - a.y, double(p.z) - a.z};
    const double length2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    // An edge of no length has no direction to project on and would divide by zero below.
    if (!(length2 > 0.0)) continue;
    const double t =
        std::fmin(1.0, std::fmax(0.0, (d[0] * e[0] + d[1] * e[1] + d[2] * e[2]) / length2));
    const double off[3] = {d[0] - t * e[0], d[1] - t * e[1], d[2] - t * e[2]};
    // The distance is taken relative to the edge's length: 0.1 off an edge of length 1 scores
    // 0.01, off one of length 10 only 0.0001. On a tie the earlier edge stays.
    const double distance2 = (off[0] * off[0] + off[1] * off[1] + off[2] * off[2]) / length2;
    if (distance2 < best) {
      best = distance2;
      best_t = t;
      best_edge = c;
    }
  }
  if (best_edge < 0) return {kNoNormal, 0.0f, 0.0f};
  const Point3 na = normals[best_edge], nb = normals[(best_edge + 1) % n];
  // One end without a normal is enough to leave the blended corner without one.
  if (std::isnan(na.x) || std::isnan(nb.x)) return {kNoNormal, 0.0f, 0.0f};
  const double w = 1.0 - best_t;
  return Normalized(w * na.x + best_t * nb.x, w * na.y + best_t * nb.y, w * na.z + best_t * nb.z);
}

}  // namespace

void CarryExtras(const MeshSnapshot& before, const standin::Document& document,
                 const std::vector<standin::LoggedCall>& edits, ObjMaterials& materials) {
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr || static_cast<size_t>(i) >= materials.objects.size() ||
        static_cast<size_t>(i) >= before.objects.size()) {
      continue;
    }
    ObjObjectExtras& extras = materials.objects[i];
    const ObjectState& state = before.objects[i];
    const size_t old_slots = state.point_counts.size();
    // Entries past what the object had before the cut are stale (an undone cut's).
    auto fit = [&](auto& values, auto none) {
      // An empty array means the object has no such extra, and it must stay empty: the copying
      // below tests for that.
      if (values.empty()) return;
      // Shrinking to the old size first drops the stale tail, so that the second resize fills it
      // with none. With 6 old slots, 9 entries and 8 slots now, the size goes 9, 6, 8 and entries
      // 6 and 7 are none.
      values.resize(old_slots, none);
      values.resize(object->faces.size(), none);
    };
    fit(extras.face_smoothing, -1);
    fit(extras.face_group, -1);
    fit(extras.face_without_uv, uint8_t{0});
    const bool normals = !extras.corner_normals.empty();
    if (normals) {
      extras.corner_normals.resize(state.corner_count, {kNoNormal, 0.0f, 0.0f});
      extras.corner_normals.resize(object->corner_vertices.size(), {kNoNormal, 0.0f, 0.0f});
    }
    // No slots were added, so there is nothing to fill in; the fitting above had to come first all
    // the same.
    if (object->faces.size() == old_slots) continue;
    const std::vector<int32_t> sources = SourcesOf(*object, edits);
    std::vector<Point3> source_normals;
    for (size_t f = old_slots; f < object->faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t source = sources[f];
      // Skips added faces that were deleted again and those without a known source. The source
      // must also be an old slot, because its corner count is read from the snapshot.
      if (slot.point_count == 0 || source < 0 || static_cast<size_t>(source) >= old_slots) continue;
      if (!extras.face_smoothing.empty()) extras.face_smoothing[f] = extras.face_smoothing[source];
      if (!extras.face_group.empty()) extras.face_group[f] = extras.face_group[source];
      if (!extras.face_without_uv.empty()) {
        extras.face_without_uv[f] = extras.face_without_uv[source];
      }
      if (!normals) continue;
      // A deleted face keeps its corners in place.
      const standin::Object::FaceSlot& from = object->faces[source];
      // The count comes from the snapshot because a deleted source's own slot no longer tells it.
      const int32_t n = state.point_counts[source];
      const int32_t* corners = object->corner_vertices.data() + from.first_corner;
      // Corner normals run parallel to corner_vertices, so first_corner indexes both.
      source_normals.assign(extras.corner_normals.begin() + from.first_corner,
                            extras.corner_normals.begin() + from.first_corner + n);
      for (int32_t c = 0; c < slot.point_count; ++c) {
        extras.corner_normals[slot.first_corner + c] =
            NormalAt(*object, object->corner_vertices[slot.first_corner + c], corners,
                     source_normals.data(), n);
      }
    }
  }
}
