// ApplyCut: a finished gesture applied to the document, object by object.
#pragma once

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"

// Cuts the document along the screen segment start_point -> end_point (x, y in view pixels; depth
// unused); true when anything was cut. A knife shorter than kOnKnifePixels cuts nothing.
// - kept_document: the document kept from the last document-opened event, where the shared face
//   of start and end is looked for (FindSharedFace; null: none). When there is one,
//   SplitSharedQuad alone decides the result and nothing else is cut.
// - document, scene: those of the release event. Otherwise every object of document that is
//   visible, not barred and, with cur_obj_only, current is searched (FindCrossedEdges) and split
//   (SplitFaces) in index order; each vertex of start and end reaches only its own object.
// - end: kNoVertex when the gesture did not snap to a vertex.
// The host must be bound. Keeps nothing; at most one EdgeCutTable exists at a time.
bool ApplyCut(DocumentRef kept_document, DocumentRef document, SceneRef scene, Point3 start_point,
              Point3 end_point, VertexRef start, VertexRef end, bool cur_obj_only);
