/*
 * Splits an object's faces along a knife segment drawn on screen, in two passes that share an
 * EdgeCutTable. The first pass projects the edges of visible faces and records each crossed edge
 * once; the second adds one vertex per record, then rebuilds the faces that have a recorded edge.
 * The table must reach the second pass before the object's vertices or faces change, because its
 * entries are keyed by vertex index.
 */
#include "reference_cut.h"

#include <stddef.h>

#include <new>

#include "cut/crossing_search.h"
#include "cut/face_corners.h"
#include "cut/face_snapshot.h"
#include "cut/segments_cross.h"
#include "cut/split_faces.h"
#include "frame/host_api.h"
#include "frame/scene_values.h"

namespace cut_reference {

EdgeCutTable* FindCrossedEdges(ObjectRef object, SceneRef scene, Point3 start_point,
                               Point3 end_point, int32_t start_vertex, int32_t end_vertex) {
  const int32_t face_count = g_host.MQObj_GetFaceCount(object);
  const int32_t vertex_count = g_host.MQObj_GetVertexCount(object);
  if (face_count <= 0 || vertex_count <= 0) return nullptr;
  // One head per vertex plus four overflow entries per face is enough, since a face adds at most
  // four edges: 6 vertices and 2 faces give 14.
  EdgeCutTable* table = new EdgeCutTable(
      static_cast<int64_t>(vertex_count) + 4 * static_cast<int64_t>(face_count), vertex_count);
  int32_t* visible = new int32_t[static_cast<size_t>(face_count)];
  g_host.MQScene_GetVisibleFace(scene, object, visible);

  int32_t cut_count = 0;
  SceneValues from = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  SceneValues to = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
  const CutSegment cut = MakeCutSegment(start_point, end_point);
  for (int32_t f = 0; f < face_count; ++f) {
    const int32_t n = g_host.MQObj_GetFacePointCount(object, f);
    // The corner limit must be checked before the points are fetched, as the array holds four
    // corners plus the closing one.
    if (n <= 0 || visible[f] == 0 || n > 4) continue;
    int32_t points[5] = {0, 0, 0, 0, 0};
    g_host.MQObj_GetFacePointArray(object, f, points);
    if (!CornersInRange(points, static_cast<uint32_t>(vertex_count))) continue;
    points[n] = points[0];
    const int32_t edge_count = n == 2 ? 1 : n;
    for (int32_t k = 0; k < edge_count; ++k) {
      const int32_t p = points[k];
      const int32_t q = points[k + 1];
      // Ordering the ends makes both faces of a shared edge test it in the same direction: 5-1 and
      // 1-5 both become 1 to 5.
      const int32_t a = p < q ? p : q;
      const int32_t b = p < q ? q : p;
      if (cut_count > 0 && table->Find(a, b) != nullptr) continue;
      g_host.MQObj_GetVertex(object, a, &from.in);
      g_host.MQObj_GetVertex(object, b, &to.in);
      ProjectInPlace(scene, &from);
      ProjectInPlace(scene, &to);
      float r = 0.0f;
      if (!EdgeCrossesCut(from.out, to.out, cut, &r)) continue;
      if (a == start_vertex || a == end_vertex || b == start_vertex || b == end_vertex) continue;
      RecordCut(table, a, b, scene, object, r);
      ++cut_count;
    }
  }
  delete[] visible;
  // The caller owns the returned table and must delete it.
  if (cut_count > 0) return table;
  delete table;
  return nullptr;
}

void SplitFaces(ObjectRef object, EdgeCutTable* table, int32_t start_vertex, int32_t end_vertex) {
  const int32_t face_count = g_host.MQObj_GetFaceCount(object);
  for (int32_t i = 0; i < table->count; ++i) {
    EdgeCut* cut = table->Occupied(i);
    if (cut != nullptr) cut->new_vertex = g_host.MQObj_AddVertex(object, &cut->position);
  }
  FaceSnapshot s;
  // Visibility is not consulted here, so a hidden face sharing a cut edge is split too and stays
  // joined to its neighbour.
  for (int32_t f = 0; f < face_count; ++f) {
    const int32_t n = g_host.MQObj_GetFacePointCount(object, f);
    if (n <= 0 || n > 4) continue;
    s.face = f;
    s.point_count = n;
    for (int32_t k = 0; k < 4; ++k) s.points[k] = 0;
    g_host.MQObj_GetFacePointArray(object, f, s.points);
    if (!CornersInRange(s.points, static_cast<uint32_t>(table->head_count()))) continue;
    g_host.MQObj_GetFaceCoordinateArray(object, f, s.uvs);
    for (int32_t k = 0; k < n; ++k) s.colors[k] = g_host.MQObj_GetFaceVertexColor(object, f, k);
    s.material = g_host.MQObj_GetFaceMaterial(object, f);
    int32_t cut_count = 0;
    for (int32_t k = 0; k < n; ++k) {
      const EdgeCut* cut = table->Find(s.points[k], s.points[k + 1 == n ? 0 : k + 1]);
      s.cut_vertex[k] = cut != nullptr ? cut->new_vertex : -1;
      // The snapshot is reused between faces, so cut_t[k] can be left over from an earlier face;
      // it counts only where cut_vertex[k] is not -1.
      if (cut != nullptr) s.cut_t[k] = cut->t;
      cut_count += cut != nullptr ? 1 : 0;
    }
    if (cut_count == 0) continue;
    s.through_corner = -1;
    // Stops at the first match: with corners 7, 2, 9, 4, start 9 and end 2, the through corner is
    // 1.
    for (int32_t k = 0; k < n && s.through_corner < 0; ++k) {
      if (s.points[k] == start_vertex || s.points[k] == end_vertex) s.through_corner = k;
    }
    if (n == 2) SplitLine(object, s);
    if (n == 3) SplitTriangle(object, s);
    if (n == 4) SplitQuad(object, s);
  }
}

}  // namespace cut_reference
