// KeepFoldedEdgesWhole: the edges of a face folded onto itself on screen that the knife crosses
// on one of the face's own corners.
#pragma once

#include <stdint.h>

#include "cut/edge_cut_table.h"
#include "cut/segments_cross.h"
#include "frame/cut_face_limit.h"
#include "frame/host_interface.h"
#include "frame/scene_values.h"

// The projections of one face's corners, which the search has the host write here as it tests
// the face's edges, so that the fold test after them asks for none of those again. Kept by the
// search from face to face; `seen` is cleared for each face.
struct CornerScreens {
  SceneValues values[kMaxCutCorners];  // corner k's world point in, its screen x, y, depth out
  uint32_t seen;                       // bit k: values[k] holds corner k's projection
};

// For a face of n corners (points[0..n-1], points[n] repeating points[0]; n at most four) whose
// edges the search has all judged: every cut in the table on one of its edges whose crossing
// point lies within kOnKnifePixels (SameScreenPoint) of a corner of the face that the table marks
// through and that lies on the knife (OnKnife) is marked kEdgeKeptWhole. Such a corner lies on
// an edge of its own face that it does not end (the ends of a recorded edge are never through),
// and a cut there would put a new vertex on it. Returns how many cuts it kept whole.
// - The crossing point is the one RecordCut unprojects: the edge's screen parameter against cut,
//   from its smaller vertex, found again from the corners' projections.
// - Host calls: none for a corner in `screens`; a corner not in it (both of its edges recorded by
//   an earlier face) is read and projected once, and added to `screens`.
int32_t KeepFoldedEdgesWhole(EdgeCutTable* table, ObjectRef object, SceneRef scene,
                             const CutSegment& cut, const int32_t* points, int32_t n,
                             uint32_t through_mask, CornerScreens* screens);
