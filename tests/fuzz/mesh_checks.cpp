#include "mesh_checks.h"

#include <math.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "cut/on_knife.h"
#include "face_coverage.h"
#include "host/scene.h"

namespace fuzz {

namespace {

using standin::HostCall;
using standin::LoggedCall;
using standin::Object;

struct Where {
  size_t document;
  int32_t slot;
};

std::string Fault(const Where& where, const std::string& what) {
  std::ostringstream out;
  out << "document " << where.document << ", object " << where.slot << ": " << what;
  return out.str();
}

// Both kinds of check begin with this, so even a cut that adds faces must leave
// reported_face_count as it was. The colour is compared byte for byte.
bool SameValues(const ObjectRecord& before, const Object& now) {
  return before.visible == now.visible && before.barred == now.barred &&
         before.color_enabled == now.color_enabled &&
         memcmp(before.color, now.color, sizeof(before.color)) == 0 &&
         before.reported_face_count == now.reported_face_count;
}

// Everything as it was: the object was out of the cut's reach.
std::string CheckUntouched(const Where& where, const ObjectRecord& before, const Object& now) {
  if (!SameValues(before, now)) return Fault(where, "object values changed");
  // Has to precede the loop, which indexes both vertex lists with the same v.
  if (before.positions.size() != now.positions.size()) return Fault(where, "vertex count changed");
  for (size_t v = 0; v < before.positions.size(); ++v) {
    if (!SamePosition(before.positions[v], now.positions[v])) {
      return Fault(where, "vertex " + std::to_string(v) + " moved");
    }
  }
  if (before.faces.size() != static_cast<size_t>(now.FaceCount())) {
    return Fault(where, "face count changed");
  }
  for (size_t f = 0; f < before.faces.size(); ++f) {
    if (!SameFace(before.faces[f], RecordFace(now, static_cast<int32_t>(f)))) {
      return Fault(where, "face " + std::to_string(f) + " changed");
    }
  }
  return std::string();
}

// Faces added, then the face deleted in their favour. The source stays -1 in a group that no
// delete has closed.
struct Replacement {
  int32_t source = -1;
  std::vector<int32_t> pieces;
  int32_t refused = 0;  // AddFace calls the host answered with -1
};

// The object's AddFace and DeleteFace calls, grouped: each group ends with the delete of the face
// its pieces replace. A last group without a delete holds faces added without replacing any.
std::vector<Replacement> GroupPieces(const Object& object, const std::vector<LoggedCall>& calls,
                                     std::string* fault) {
  // One group is open from the start and each successful delete opens another, so back() is valid
  // throughout and the last group has no source. Adds answered 8 and 9, delete 3, adds answered 10
  // and 11, delete 5 give 3 with {8, 9}, 5 with {10, 11}, and an empty group.
  std::vector<Replacement> groups(1);
  const void* handle = &object;
  for (const LoggedCall& call : calls) {
    // The log holds the calls for other objects too; an object's handle is its address.
    if (call.handle != handle) continue;
    if (call.call == HostCall::kAddFace) {
      if (call.result >= 0) {
        groups.back().pieces.push_back(call.result);
      } else {
        ++groups.back().refused;
      }
    } else if (call.call == HostCall::kDeleteFace) {
      if (call.result != 1) {
        *fault = "deleted face " + std::to_string(call.a) + ", which was not there";
        // The groups are incomplete here, so the caller has to look at the fault before using
        // them.
        return groups;
      }
      groups.back().source = call.a;
      groups.emplace_back();
    }
  }
  return groups;
}

// Whether float32 still places points kOnKnifePixels apart here: a float's step at the largest
// screen coordinate (no view is as large as 16384 px), and one float step of the face's largest
// world coordinate seen on screen (an edge to a vertex 1e29 away puts its cut on its near end),
// each well below the tolerance. NaN or infinity: not fine.
bool FineEnough(const standin::Scene& scene, const Point3& cut_point, const Point3& cut_screen,
                const FaceRecord& source, const std::vector<Point3>& positions) {
  float screen_size = std::max(fabsf(cut_screen.x), fabsf(cut_screen.y));
  float world_size = std::max({fabsf(cut_point.x), fabsf(cut_point.y), fabsf(cut_point.z)});
  for (int32_t c = 0; c < source.point_count; ++c) {
    const Point3 p = positions[static_cast<size_t>(source.points[c])];
    const Point3 q = scene.Project(p);
    screen_size = std::max({screen_size, fabsf(q.x), fabsf(q.y)});
    world_size = std::max({world_size, fabsf(p.x), fabsf(p.y), fabsf(p.z)});
  }
  const float bound = 0.25f * kOnKnifePixels;
  if (!(nextafterf(screen_size, INFINITY) - screen_size < bound)) return false;
  const float world_step = nextafterf(world_size, INFINITY) - world_size;
  const Point3 moved = scene.Project(
      Point3{cut_point.x + world_step, cut_point.y + world_step, cut_point.z + world_step});
  const double dx = static_cast<double>(moved.x) - cut_screen.x;
  const double dy = static_cast<double>(moved.y) - cut_screen.y;
  return sqrt(dx * dx + dy * dy) < bound;
}

double WorldDistance(const Point3& a, const Point3& b) {
  const double d[3] = {static_cast<double>(a.x) - b.x, static_cast<double>(a.y) - b.y,
                       static_cast<double>(a.z) - b.z};
  return sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Whether corner c lies in the world on one of the face's edges that it does not end: a face flat
// in the world, of no area in any view. The knife searches only the faces it sees, so it passes
// through such a corner only where a face it sees has it too; known, not judged here. (A face
// folded on screen alone is judged.)
bool FlatOnOwnOtherEdge(const FaceRecord& source, const std::vector<Point3>& positions, int32_t c,
                        double span) {
  const Point3 p = positions[static_cast<size_t>(source.points[c])];
  for (int32_t k = 0; k < source.point_count; ++k) {
    const int32_t next = (k + 1) % source.point_count;
    if (k == c || next == c) continue;
    const Point3 a = positions[static_cast<size_t>(source.points[k])];
    const Point3 b = positions[static_cast<size_t>(source.points[next])];
    const double ab[3] = {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y,
                          static_cast<double>(b.z) - a.z};
    const double ap[3] = {static_cast<double>(p.x) - a.x, static_cast<double>(p.y) - a.y,
                          static_cast<double>(p.z) - a.z};
    const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double t = length2 > 0 ? (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length2 : 0;
    const double along = std::min(1.0, std::max(0.0, t));
    const Point3 nearest{static_cast<float>(a.x + along * ab[0]),
                         static_cast<float>(a.y + along * ab[1]),
                         static_cast<float>(a.z + along * ab[2])};
    if (WorldDistance(p, nearest) <= 1e-4 * span) return true;  // NaN: false
  }
  return false;
}

// A cut point lies on the knife, and every vertex within kOnKnifePixels of it in the cut's view
// is passed through, its edges never cut; so a cut point that projects onto a corner of its face
// (half that distance, for rounding) is a new vertex put on an old one. Null scene, or a face
// where float32 cannot hold the tolerance: not judged.
bool OnOldCorner(const standin::Scene* scene, const Point3& cut_point, const FaceRecord& source,
                 const std::vector<Point3>& positions) {
  if (scene == nullptr) return false;
  const Point3 cut_screen = scene->Project(cut_point);
  if (!FineEnough(*scene, cut_point, cut_screen, source, positions)) return false;
  double span = 0.0;  // the face's largest corner-to-corner distance
  for (int32_t a = 0; a < source.point_count; ++a) {
    for (int32_t b = a + 1; b < source.point_count; ++b) {
      span = std::max(span, WorldDistance(positions[static_cast<size_t>(source.points[a])],
                                          positions[static_cast<size_t>(source.points[b])]));
    }
  }
  for (int32_t c = 0; c < source.point_count; ++c) {
    const Point3 world_corner = positions[static_cast<size_t>(source.points[c])];
    const Point3 corner = scene->Project(world_corner);
    const double dx = static_cast<double>(cut_screen.x) - corner.x;
    const double dy = static_cast<double>(cut_screen.y) - corner.y;
    // Near a perspective view's vanishing point far-apart points share a pixel: on the corner
    // means there on screen and near it in the world, next to the face's size.
    if (sqrt(dx * dx + dy * dy) < 0.5 * kOnKnifePixels &&
        WorldDistance(cut_point, world_corner) <= 1e-4 * span &&  // NaN: false
        !FlatOnOwnOtherEdge(source, positions, c, span)) {
      return true;
    }
  }
  return false;
}

// The indices are not checked here: callers must have compared them with the size of the position
// list first.
Polygon PositionsOf(const std::vector<int32_t>& points, const std::vector<Point3>& positions) {
  Polygon polygon;
  for (int32_t v : points) polygon.push_back(positions[static_cast<size_t>(v)]);
  return polygon;
}

std::string CheckReplacement(const Where& where, const ObjectRecord& before, const Object& now,
                             const Replacement& group, const standin::Scene* scene) {
  const std::string source_name = "face " + std::to_string(group.source);
  if (group.refused > 0) return Fault(where, source_name + " replaced, but a piece was refused");
  const FaceRecord& source = before.faces[static_cast<size_t>(group.source)];
  if (source.point_count < 2 || source.point_count > 4) {
    return Fault(
        where, source_name + " of " + std::to_string(source.point_count) + " points was replaced");
  }
  if (group.pieces.size() < 2 || group.pieces.size() > 3) {
    return Fault(where,
                 source_name + " replaced by " + std::to_string(group.pieces.size()) + " pieces");
  }
  const int32_t old_vertex_count = static_cast<int32_t>(before.positions.size());
  const int32_t vertex_count = now.VertexCount();
  std::vector<Polygon> pieces;
  for (int32_t piece : group.pieces) {
    const FaceRecord record = RecordFace(now, piece);
    const std::string piece_name = source_name + ", piece " + std::to_string(piece);
    if (record.point_count < 2 || record.point_count > 4 ||
        (record.point_count == 2) != (source.point_count == 2)) {
      return Fault(where, piece_name + " has " + std::to_string(record.point_count) + " points");
    }
    if (record.material != source.material) return Fault(where, piece_name + ": material");
    for (int32_t k = 0; k < record.point_count; ++k) {
      const int32_t v = record.points[k];
      if (v < 0 || v >= vertex_count) {
        return Fault(where, piece_name + " names vertex " + std::to_string(v) + ", not there");
      }
      if (v >= old_vertex_count) {  // a cut point added by this event
        if (OnOldCorner(scene, now.positions[static_cast<size_t>(v)], source, before.positions)) {
          return Fault(where, piece_name + " uses vertex " + std::to_string(v) +
                                  ", a new vertex on a corner of its face");
        }
        continue;
      }
      bool carried = false;
      bool is_corner = false;
      for (int32_t c = 0; c < source.point_count; ++c) {
        if (source.points[c] != v) continue;
        is_corner = true;
        // Lines carry no attributes of their own.
        carried |= record.point_count == 2 ||
                   (memcmp(&source.uvs[c], &record.uvs[k], sizeof(Coord2)) == 0 &&
                    source.colors[c] == record.colors[k]);
      }
      if (!is_corner) {
        return Fault(where, piece_name + " uses vertex " + std::to_string(v) +
                                ", neither a corner of its face nor a cut point");
      }
      if (!carried) {
        return Fault(where, piece_name + ": corner " + std::to_string(k) +
                                " lost its texture coordinate or colour");
      }
    }
    pieces.push_back(PositionsOf(record.points, now.positions));
  }
  for (int32_t v : source.points) {
    if (v < 0 || v >= old_vertex_count) {
      return Fault(where, source_name + " named vertex " + std::to_string(v) +
                              ", which was not there, and was replaced");
    }
  }
  const std::string coverage = CheckCoverage(PositionsOf(source.points, before.positions), pieces);
  if (!coverage.empty()) return Fault(where, source_name + ": " + coverage);
  return std::string();
}

// An object a cut may reach: vertices added, faces replaced by pieces, nothing else.
std::string CheckCut(const Where& where, const ObjectRecord& before, const Object& now,
                     const std::vector<LoggedCall>& calls, const standin::Scene* scene,
                     bool* changed) {
  if (!SameValues(before, now)) return Fault(where, "object values changed");
  if (now.positions.size() < before.positions.size()) return Fault(where, "vertices removed");
  for (size_t v = 0; v < before.positions.size(); ++v) {
    if (!SamePosition(before.positions[v], now.positions[v])) {
      return Fault(where, "vertex " + std::to_string(v) + " moved");
    }
  }
  const int32_t old_face_count = static_cast<int32_t>(before.faces.size());
  if (now.FaceCount() < old_face_count) return Fault(where, "face slots removed");
  *changed |= now.positions.size() != before.positions.size() || now.FaceCount() != old_face_count;

  std::string fault;
  const std::vector<Replacement> groups = GroupPieces(now, calls, &fault);
  if (!fault.empty()) return Fault(where, fault);
  if (!groups.back().pieces.empty() || groups.back().refused > 0) {
    return Fault(where, "faces added without replacing a face");
  }

  std::map<int32_t, const Replacement*> by_source;
  std::vector<bool> is_piece(static_cast<size_t>(now.FaceCount()), false);
  for (size_t g = 0; g + 1 < groups.size(); ++g) {
    const Replacement& group = groups[g];
    if (group.source < 0 || group.source >= old_face_count || by_source.count(group.source)) {
      return Fault(where, "deleted face " + std::to_string(group.source) +
                              ", not a face of the object before the event");
    }
    by_source[group.source] = &group;
    for (int32_t piece : group.pieces) {
      if (piece < old_face_count || piece >= now.FaceCount()) {
        return Fault(where, "a piece landed in slot " + std::to_string(piece));
      }
      is_piece[static_cast<size_t>(piece)] = true;
    }
  }

  for (int32_t f = 0; f < old_face_count; ++f) {
    const FaceRecord& old_face = before.faces[static_cast<size_t>(f)];
    const FaceRecord face = RecordFace(now, f);
    if (SameFace(old_face, face)) continue;
    *changed = true;
    if (face.point_count != 0 || old_face.point_count == 0 || by_source.count(f) == 0) {
      return Fault(where, "face " + std::to_string(f) + " changed without being replaced");
    }
    const std::string replaced = CheckReplacement(where, before, now, *by_source[f], scene);
    if (!replaced.empty()) return replaced;
  }
  for (int32_t f = old_face_count; f < now.FaceCount(); ++f) {
    if (!is_piece[static_cast<size_t>(f)] && now.FacePointCount(f) > 0) {
      return Fault(where, "face " + std::to_string(f) + " added, not the piece of any face");
    }
  }
  return std::string();
}

}  // namespace

std::string CheckDocuments(const EventFacts& event, const std::vector<DocumentRecord>& before,
                           const std::vector<const standin::Document*>& after,
                           const std::vector<standin::RecordedRequest>& requests,
                           const std::vector<LoggedCall>& calls) {
  bool changed = false;
  for (size_t d = 0; d < before.size(); ++d) {
    const DocumentRecord& record = before[d];
    const standin::Document& document = *after[d];
    if (document.ObjectCount() != static_cast<int32_t>(record.slots.size())) {
      return "document " + std::to_string(d) + ": object slots changed";
    }
    const bool cut_here = event.code == 122 && event.document == &document;
    // The options reach the plug-in only when the host answers request 500.
    const bool cur_obj_only =
        event.ignored_requests.count(500) == 0 && record.options.cur_obj_only != 0;
    for (int32_t i = 0; i < document.ObjectCount(); ++i) {
      const Where where = {d, i};
      const ObjectRecord& slot = record.slots[static_cast<size_t>(i)];
      const Object* object = document.GetObject(i);
      if (object != slot.object) return Fault(where, "slot changed");
      if (object == nullptr) continue;
      const bool reachable = cut_here && slot.visible != 0 && slot.barred == 0 &&
                             (!cur_obj_only || i == record.current_object);
      const standin::Scene* scene = standin::Scene::From(event.scene);
      const std::string fault = reachable ? CheckCut(where, slot, *object, calls, scene, &changed)
                                          : CheckUntouched(where, slot, *object);
      if (!fault.empty()) return fault;
    }
  }
  const bool notified =
      std::any_of(requests.begin(), requests.end(),
                  [](const standin::RecordedRequest& r) { return r.code == 301; });
  if (changed != notified) {
    return changed ? "the document changed, but no edit notice was sent"
                   : "an edit notice was sent, but nothing changed";
  }
  return std::string();
}

}  // namespace fuzz
