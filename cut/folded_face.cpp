// A face folded onto itself on screen, one of its corners on another of its edges: a knife
// through that corner crosses that edge there too. The corner is passed through, so the edge
// stays whole; the cut is known only once all the face's corners have been judged.
#include "cut/folded_face.h"

#include <assert.h>

#include "cut/lerp.h"
#include "cut/on_knife.h"
#include "frame/host_api.h"

namespace {

const Point3& CornerScreen(ObjectRef object, SceneRef scene, const int32_t* points, int32_t k,
                           CornerScreens* screens) {
  SceneValues* values = &screens->values[k];
  if ((screens->seen >> k & 1u) == 0) {
    g_host.MQObj_GetVertex(object, points[k], &values->in);
    ProjectInPlace(scene, values);
    screens->seen |= 1u << k;
  }
  return values->out;
}

// The screen point where edge k (corners k and k + 1) crosses the knife, as the search found it:
// false when it no longer does.
bool CrossingOnScreen(ObjectRef object, SceneRef scene, const CutSegment& cut,
                      const int32_t* points, int32_t n, int32_t k, CornerScreens* screens,
                      Point3* crossing) {
  const int32_t next = k + 1 == n ? 0 : k + 1;
  const bool forward = points[k] < points[next];
  const Point3 from = CornerScreen(object, scene, points, forward ? k : next, screens);
  const Point3 to = CornerScreen(object, scene, points, forward ? next : k, screens);
  float r = 0.0f;
  if (!EdgeCrossesCut(from, to, cut, &r)) return false;
  *crossing = Lerp(from, to, r);
  return true;
}

}  // namespace

int32_t KeepFoldedEdgesWhole(EdgeCutTable* table, ObjectRef object, SceneRef scene,
                             const CutSegment& cut, const int32_t* points, int32_t n,
                             uint32_t through_mask, CornerScreens* screens) {
  assert(n >= 0 && n <= kMaxCutCorners && "KeepFoldedEdgesWhole: more corners than a face has");
  if (n < 3) return 0;  // a line's edge ends at each of its corners
  int32_t kept = 0;
  for (int32_t c = 0; c < n; ++c) {
    if ((through_mask >> c & 1u) == 0) continue;
    // A start or end vertex off the knife's line is met by no crossing point.
    const Point3 corner = CornerScreen(object, scene, points, c, screens);
    if (!OnKnife(corner, cut)) continue;
    for (int32_t k = 0; k < n; ++k) {
      EdgeCut* edge = table->Find(points[k], points[k + 1]);
      if (edge == nullptr || edge->kept_whole()) continue;
      Point3 crossing;
      if (!CrossingOnScreen(object, scene, cut, points, n, k, screens, &crossing)) continue;
      if (!SameScreenPoint(crossing, corner)) continue;
      edge->new_vertex = kEdgeKeptWhole;
      ++kept;
    }
  }
  return kept;
}
