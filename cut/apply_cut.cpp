#include "cut/apply_cut.h"

#include "cut/crossing_search.h"
#include "cut/editable_object.h"
#include "cut/on_knife.h"
#include "cut/shared_quad.h"
#include "cut/split_faces.h"
#include "frame/host_api.h"

bool ApplyCut(DocumentRef kept_document, DocumentRef document, SceneRef scene, Point3 start_point,
              Point3 end_point, VertexRef start, VertexRef end, bool cur_obj_only) {
  // A knife of no visible length is a click: nothing is cut, not even a shared quad.
  if (KnifeTooShort(start_point, end_point)) return false;
  // Two vertices of one face: that face alone decides, whatever it answers.
  const FaceRef shared = FindSharedFace(kept_document, start, end);
  if (shared.object != -1 && shared.face != -1) {
    return SplitSharedQuad(document, shared, start.vertex, end.vertex, cur_obj_only);
  }
  if (document == nullptr) return false;

  int32_t cut_objects = 0;
  // The count is asked again each time round, as the host may change it.
  for (int32_t i = 0; i < g_host.MQDoc_GetObjectCount(document); ++i) {
    ObjectRef obj = EditableObject(document, i, cur_obj_only);
    if (obj == nullptr) continue;

    // Each vertex belongs to its own object only.
    const int32_t start_vertex = start.object == i ? start.vertex : -1;
    const int32_t end_vertex = end.object == i ? end.vertex : -1;
    EdgeCutTable* table =
        FindCrossedEdges(obj, scene, start_point, end_point, start_vertex, end_vertex);
    if (table == nullptr) continue;
    // A table may hold only through vertices, of which no face made a diagonal: no cut then.
    if (SplitFaces(obj, table)) ++cut_objects;
    delete table;
  }
  return cut_objects > 0;
}
