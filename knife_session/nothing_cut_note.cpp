/*
 * Explains on one line why a gesture had no effect, by repeating the geometry of the knife on
 * screen against the document. NothingCutNote projects the knife's ends, tries the special cases
 * first, then sorts the faces the knife crosses into four flags and lets the first that applies
 * choose the text. PressMissedNote handles the earlier failure, where the press found no vertex to
 * start from. Both only read the document and the scene.
 */
#include "knife_session/nothing_cut_note.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "frame/cut_face_limit.h"
#include "frame/pick_radius.h"
#include "knife_session/face_crossing.h"
#include "knife_session/knife_objects.h"
#include "knife_session/knife_on_screen.h"
#include "knife_session/name_text.h"

namespace {

// Compares x and y on screen only, each within 0.01; depth plays no part.
bool At(Point3 a, Point3 b) {
  return std::fabs(double(a.x) - b.x) < 0.01 && std::fabs(double(a.y) - b.y) < 0.01;
}

// Whether the open segments p-q and a-b cross or touch away from p-q's ends.
bool LineCrossed(Point3 p, Point3 q, Point3 a, Point3 b) {
  const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
  const double ex = double(b.x) - a.x, ey = double(b.y) - a.y;
  const double fx = double(a.x) - p.x, fy = double(a.y) - p.y;
  // The cross product of the two directions. It is zero for parallel segments or one without
  // length, which count as not crossed and would otherwise divide by zero.
  const double den = dx * ey - dy * ex;
  if (den == 0.0) return false;
  // s is the fraction along p-q and u along a-b. For p (0,0), q (10,0), a (5,-5), b (5,5), den is
  // 100 and both come to 0.5, a crossing in the middle.
  const double s = (fx * ey - fy * ex) / den, u = (fx * dy - fy * dx) / den;
  return s > 0.0 && s < 1.0 && u >= 0.0 && u <= 1.0;
}

// A face of start's object holding start and a vertex on which the knife ends.
bool StartAndEndShareAFace(const standin::Document& document, const standin::Scene& scene,
                           VertexRef start, Point3 end) {
  const standin::Object* object = document.GetObject(start.object);
  if (object == nullptr) return false;
  for (const standin::Object::FaceSlot& slot : object->faces) {
    const int32_t* corners = object->corner_vertices.data() + slot.first_corner;
    bool has_start = false, has_end = false;
    for (int32_t c = 0; c < slot.point_count; ++c) {
      has_start = has_start || corners[c] == start.vertex;
      // The end is known only as a point, so it is matched by screen position. The start vertex is
      // left out, or a very short knife would find it as both start and end.
      has_end = has_end ||
                (corners[c] != start.vertex && At(scene.Project(object->Vertex(corners[c])), end));
    }
    if (has_start && has_end) return true;
  }
  return false;
}

// The vertices of the visible faces the knife may cut that lie on it on screen, away from its
// ends: those it passed through.
int64_t VerticesPassedThrough(const standin::Document& document, const standin::Scene& scene,
                              Point3 p, Point3 q) {
  // A set of object and vertex pairs, so a vertex shared by four faces counts once.
  std::set<std::pair<int32_t, int32_t>> through;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr || !KnifeUsesObject(document, i)) continue;
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      // Faces the scene reports as not visible add nothing, though a vertex still counts through
      // another face that is visible.
      if (slot.point_count < 2 || scene.FaceVisible(*object, f) == 0) continue;
      for (int32_t c = 0; c < slot.point_count; ++c) {
        const int32_t v = object->corner_vertices[slot.first_corner + c];
        const Point3 at = scene.Project(object->Vertex(v));
        if (OnKnife(at, p, q) && !AtKnifeEnd(at, p, q)) through.emplace(i, v);
      }
    }
  }
  return static_cast<int64_t>(through.size());
}

}  // namespace

std::string NothingCutNote(const standin::Document& document, const standin::Scene& scene,
                           const Point3* knife, VertexRef start, bool snapped) {
  const std::string lead = "kerfmark: note: nothing was cut: ";
  // Must come before the projection, which reads both knife[0] and knife[1].
  if (knife == nullptr) return lead + "the knife was never drawn\n";
  const Point3 p = scene.Project(knife[0]), q = scene.Project(knife[1]);
  // Tested only for a snapped end, since otherwise the knife does not end on a vertex.
  if (snapped && StartAndEndShareAFace(document, scene, start, q)) {
    return lead +
           "its start and end vertex share a face, and only a quad with them at opposite corners "
           "is split so\n";
  }
  // Compared after projection, so two different world points that fall on the same screen point
  // also count as no length.
  if (p.x == q.x && p.y == q.y) return lead + "the knife has no length\n";
  bool cuttable = false, large = false, away_or_hidden = false, locked = false;
  // Declared outside the loops so that their storage is reused from face to face.
  std::vector<Point3> corners;
  std::vector<double> scratch;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    const bool eligible = KnifeUsesObject(document, i);
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      const int32_t n = slot.point_count;
      // Empty slots and single points have no edge to cross.
      if (n < 2) continue;
      corners.clear();
      for (int32_t c = 0; c < n; ++c) {
        corners.push_back(
            scene.Project(object->Vertex(object->corner_vertices[slot.first_corner + c])));
      }
      // A two-point face is a line without an inside, so it gets the segment test in place of the
      // face test.
      const bool crossed = n == 2 ? LineCrossed(p, q, corners[0], corners[1])
                                  : SegmentCrossesFace(p, q, corners.data(), n, scratch);
      if (!crossed) continue;
      // The order of these tests decides the reason: a crossed face of a visible locked object
      // counts as locked even if it also faces away, and the corner limit is looked at only for
      // faces the knife could otherwise use.
      if (object->visible && object->barred) {
        locked = true;
      } else if (!eligible || scene.FaceVisible(*object, f) == 0) {
        away_or_hidden = true;
      } else if (n > kMaxCutCorners) {
        large = true;
      } else {
        cuttable = true;
      }
    }
  }
  // Counted separately from the flags and reported ahead of them, so this reason wins even when
  // cuttable is set.
  const int64_t through = VerticesPassedThrough(document, scene, p, q);
  if (through > 0) {
    return lead + "the knife passed through " + std::to_string(through) +
           (through == 1 ? " vertex" : " vertices") + " and crossed no edge between them\n";
  }
  if (cuttable) {
    return lead +
           "the knife crossed no edge of the faces it ran over, but where they meet its start or "
           "end vertex\n";
  }
  if (large) return lead + "the knife crossed only faces of more than four corners\n";
  // Reached only when no crossed face was cuttable or too large; hidden faces crossed along with
  // locked ones are named in the same line.
  if (locked) {
    return lead + "the knife crossed only faces of locked objects" +
           (away_or_hidden ? " and faces that face away or are hidden" : "") +
           ", and a locked object is neither picked nor cut\n";
  }
  if (away_or_hidden) return lead + "the knife crossed only faces that face away or are hidden\n";
  return lead + "the knife crossed nothing\n";
}

std::string PressMissedNote(const standin::Document& document, const standin::Scene& scene,
                            int32_t x, int32_t y) {
  const std::string at = std::to_string(x) + "," + std::to_string(y);
  // A press on a locked object's vertex finds nothing to pick: the host bars the object.
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    // Only visible locked objects matter here; any other object leads to the general line at the
    // end.
    if (object == nullptr || !object->visible || !object->barred) continue;
    for (int32_t v = 0; v < object->VertexCount(); ++v) {
      if (object->VertexRefCount(v) == 0) continue;
      const Point3 p = scene.Project(object->positions[v]);
      // The reach is a circle round the press: a vertex at 103,104 is 5 away from a press at
      // 100,100.
      if (std::hypot(double(p.x) - x, double(p.y) - y) > kPickRadius) continue;
      // The first match in index order ends the search, so one object is named even if several lie
      // under the press. Passing false has the name decoded only when it is not UTF-8 already.
      return "kerfmark: note: the press at " + at + " is on a vertex of the locked object '" +
             NameText(object->name, false) +
             "' only, and a locked object is neither picked nor cut\n";
    }
  }
  return "kerfmark: note: the press at " + at + " is not within " +
         std::to_string(kPickRadiusPixels) + " px of a vertex of a visible object\n";
}
