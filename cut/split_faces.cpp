// The face splitter's common pass, and the line and triangle branches. Quads are in
// split_quad.cpp; the cut-point attribute rule in face_snapshot.cpp.
#include "cut/split_faces.h"

#include <assert.h>

#include "cut/diagonal_split.h"
#include "cut/face_corners.h"
#include "cut/face_emission.h"
#include "cut/through_corners.h"
#include "frame/host_api.h"

namespace {

// Fills the snapshot of face f (n points, 1..4), the cuts of its edges and its through corners;
// answers how many of its edges are cut. -1 when a corner names a vertex outside the table's
// range: such a face is left alone. *through_mask gets bit k for each corner k on the knife.
int32_t TakeSnapshot(ObjectRef object, const EdgeCutTable& table, int32_t f, int32_t n,
                     FaceSnapshot* snapshot, uint32_t* through_mask) {
  snapshot->face = f;
  snapshot->point_count = n;
  // Corners past n read as vertex 0, which is in range: all four are checked alike. (Vertex 0's
  // chain may then send a face on to the edge lookups below, which read corners 0..n-1 only.)
  for (int32_t k = 0; k < kMaxCutCorners; ++k) snapshot->points[k] = 0;
  g_host.MQObj_GetFacePointArray(object, f, snapshot->points);
  const int32_t* points = snapshot->points;
  *through_mask = 0;
  if (!CornersInRange(points, static_cast<uint32_t>(table.head_count()))) return -1;
  g_host.MQObj_GetFaceCoordinateArray(object, f, snapshot->uvs);
  for (int32_t k = 0; k < n; ++k)
    snapshot->colors[k] = g_host.MQObj_GetFaceVertexColor(object, f, k);
  snapshot->material = g_host.MQObj_GetFaceMaterial(object, f);

  *through_mask = ThroughMask(table, points, n);
  // The lowest through corner, as the branches read it.
  snapshot->through_corner = *through_mask == 0 ? -1 : __builtin_ctz(*through_mask);

  // A cut edge has a chain at its smaller end; a face none of whose corners has one, as most
  // faces of a dense mesh, has no cut edge.
  // Counted rather than or-ed: the same one test, without a branch per corner.
  const int chains = table.HasChain(points[0]) + table.HasChain(points[1]) +
                     table.HasChain(points[2]) + table.HasChain(points[3]);
  if (chains == 0) return 0;

  int32_t cut_count = 0;
  for (int32_t k = 0; k < n; ++k) {
    const EdgeCut* cut = table.Find(snapshot->points[k], snapshot->points[k + 1 == n ? 0 : k + 1]);
    snapshot->cut_vertex[k] = -1;
    if (cut == nullptr || cut->kept_whole()) continue;
    snapshot->cut_vertex[k] = cut->new_vertex;
    snapshot->cut_t[k] = cut->t;
    ++cut_count;
  }
  return cut_count;
}

// A quad with two opposite corners on the knife is split on that diagonal.
bool SplitThroughDiagonal(ObjectRef object, const FaceSnapshot& s, uint32_t through_mask) {
  if (!OnThroughDiagonal(s.point_count, through_mask)) return false;
  EmitDiagonalSplit(object, s.face, s.points, s.uvs, s.colors, s.material, s.through_corner);
  return true;
}

}  // namespace

bool SplitFaces(ObjectRef object, EdgeCutTable* table) {
  if (table == nullptr || table->entries == nullptr) return false;
  const int32_t face_count = g_host.MQObj_GetFaceCount(object);

  // Every recorded edge not kept whole gets its vertex, in table order, before any face is read.
  bool changed = false;
  auto add_vertex = [&](EdgeCut& cut) {
    if (cut.kept_whole()) return;
    cut.new_vertex = g_host.MQObj_AddVertex(object, &cut.position);
    changed = true;
  };
  const int32_t head_count = table->head_count();
  for (int32_t i = table->NextTakenHead(0); i < head_count; i = table->NextTakenHead(i + 1)) {
    add_vertex(table->entries[i]);
  }
  for (int32_t i = head_count; i < table->count; ++i) add_vertex(table->entries[i]);

  // Pieces get indices at or above face_count, so they are never visited.
  FaceSnapshot snapshot;
  for (int32_t f = 0; f < face_count; ++f) {
    const int32_t n = g_host.MQObj_GetFacePointCount(object, f);
    if (n <= 0 || n > kMaxCutCorners) continue;
    uint32_t through_mask = 0;
    const int32_t cut_count = TakeSnapshot(object, *table, f, n, &snapshot, &through_mask);
    if (cut_count < 0) continue;
    // Two or more through corners: the knife runs along a diagonal or an edge; no cut edge.
    if ((through_mask & (through_mask - 1)) != 0) {
      changed |= SplitThroughDiagonal(object, snapshot, through_mask);
      continue;
    }
    // Every other branch needs a cut edge; most faces of a dense mesh have none.
    if (cut_count == 0) continue;
    switch (n) {
      case 2: SplitLine(object, snapshot); break;
      case 3: SplitTriangle(object, snapshot); break;
      case 4: SplitQuad(object, snapshot); break;
      default: break;  // a point has no edge to split
    }
  }
  return changed;
}

void SplitLine(ObjectRef object, const FaceSnapshot& snapshot) {
  assert(snapshot.point_count == 2 && "SplitLine: not a line");
  const int32_t cut = snapshot.cut_vertex[0];
  if (cut < 0) return;
  // Lines carry no coordinates or colours.
  const int32_t first[2] = {snapshot.points[0], cut};
  const int32_t second[2] = {snapshot.points[1], cut};
  const int32_t first_face = g_host.MQObj_AddFace(object, 2, first);
  g_host.MQObj_SetFaceMaterial(object, first_face, snapshot.material);
  const int32_t second_face = g_host.MQObj_AddFace(object, 2, second);
  g_host.MQObj_SetFaceMaterial(object, second_face, snapshot.material);
  g_host.MQObj_DeleteFace(object, snapshot.face, 1);
}

void SplitTriangle(ObjectRef object, const FaceSnapshot& snapshot) {
  assert(snapshot.point_count == 3 && "SplitTriangle: not a triangle");
  static constexpr int32_t kNext[5] = {1, 2, 0, 1, 2};  // corner k + 1 and k + 2, mod 3
  const FaceSnapshot& s = snapshot;

  for (int32_t i = 0; i < 3; ++i) {
    if (s.cut_vertex[i] < 0) continue;
    const int32_t j = kNext[i];
    if (s.cut_vertex[j] >= 0) {
      // Two cuts: the apex corner j is cut off; the rest is a quad starting with both cut points.
      const int32_t m = kNext[j];
      const CornerAttributes xi = CutPointAttributes(s, i);
      const CornerAttributes xj = CutPointAttributes(s, j);
      const FacePiece apex = {{s.cut_vertex[i], s.points[j], s.cut_vertex[j]},
                              {xi.uv, s.uvs[j], xj.uv},
                              {xi.color, s.colors[j], xj.color},
                              s.material};
      const FacePiece rest = {{s.cut_vertex[i], s.cut_vertex[j], s.points[m], s.points[i]},
                              {xi.uv, xj.uv, s.uvs[m], s.uvs[i]},
                              {xi.color, xj.color, s.colors[m], s.colors[i]},
                              s.material};
      EmitTriangle(object, apex);
      EmitQuad(object, rest);
      g_host.MQObj_DeleteFace(object, snapshot.face, 1);
      return;
    }
    if (s.through_corner >= 0) {
      // One cut and the knife through corner q: two triangles meeting on the line X(i)-P(q).
      const int32_t q = s.through_corner;
      const int32_t q1 = kNext[q];
      const int32_t q2 = kNext[q + 1];
      const CornerAttributes xi = CutPointAttributes(s, i);
      const FacePiece first = {{s.cut_vertex[i], s.points[q], s.points[q1]},
                               {xi.uv, s.uvs[q], s.uvs[q1]},
                               {xi.color, s.colors[q], s.colors[q1]},
                               s.material};
      const FacePiece second = {{s.cut_vertex[i], s.points[q2], s.points[q]},
                                {xi.uv, s.uvs[q2], s.uvs[q]},
                                {xi.color, s.colors[q2], s.colors[q]},
                                s.material};
      EmitTriangle(object, first);
      EmitTriangle(object, second);
      g_host.MQObj_DeleteFace(object, snapshot.face, 1);
      return;
    }
  }
}
