// Kerfmark::ApplyCut: a finished gesture applied to the document, object by object.
#include "cut/crossing_search.h"
#include "cut/shared_quad.h"
#include "cut/split_faces.h"
#include "frame/host_api.h"
#include "tool/kerfmark.h"

bool Kerfmark::ApplyCut(DocumentRef document, SceneRef scene, Point3 start_point,
                        Point3 end_point, VertexRef start, VertexRef end) {
  if (!HostReady()) return false;
  EditOptions options;
  FetchEditOptions(&options);
  const int32_t cur_obj_only = options.cur_obj_only;

  // Two vertices of one face: that face alone decides, whatever it answers.
  const SharedFace shared = FindSharedFace(start, end);
  if (shared.object != -1 && shared.face != -1) {
    return SplitSharedQuad(document, shared, start.vertex, end.vertex, cur_obj_only);
  }
  if (document == nullptr) return false;

  int32_t cut_objects = 0;
  // The count is asked again each time round, as the host may change it.
  for (int32_t i = 0; i < g_host.MQDoc_GetObjectCount(document); ++i) {
    ObjectRef obj = g_host.MQDoc_GetObject(document, i);
    if (obj == nullptr) continue;
    if (g_host.MQObj_GetVisible(obj) == 0) continue;
    if (g_host.MQObj_GetIntValue(obj, kObjectBarred) != 0) continue;
    if (cur_obj_only != 0 && i != g_host.MQDoc_GetCurrentObjectIndex(document)) continue;

    // Each vertex belongs to its own object only.
    const int32_t start_vertex = start.object == i ? start.vertex : -1;
    const int32_t end_vertex = end.object == i ? end.vertex : -1;
    EdgeCutTable* table =
        FindCrossedEdges(obj, scene, start_point, end_point, start_vertex, end_vertex);
    if (table == nullptr) continue;
    SplitFaces(obj, table, start_vertex, end_vertex);
    ++cut_objects;
    delete table;
  }
  return cut_objects > 0;
}
