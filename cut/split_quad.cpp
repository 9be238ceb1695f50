// SplitQuad: which edges of a quad are cut, and whether the knife runs through a corner, pick one
// of four splits. The splits are data: each piece lists its corners as offsets from edge i, the
// first cut edge the rule settles on, so one table serves all four rotations.
#include <assert.h>
#include <stdint.h>

#include "cut/face_emission.h"
#include "cut/split_faces.h"
#include "frame/host_api.h"

namespace {

// A piece corner: the source corner i + offset, or the cut point on edge i + offset (mod 4).
struct QuadCorner {
  int8_t on_cut;  // 1: X(i + offset); 0: P(i + offset)
  int8_t offset;
};

struct QuadPiece {
  int8_t corner_count;  // 3 or 4
  QuadCorner corners[4];
};

struct QuadSplit {
  int8_t piece_count;  // 2 or 3
  QuadPiece pieces[3];
};

constexpr QuadCorner P(int offset) { return {0, static_cast<int8_t>(offset)}; }
constexpr QuadCorner X(int offset) { return {1, static_cast<int8_t>(offset)}; }

// Every piece starts at X(i) and runs the source face's way round, so the pieces keep its facing.
enum QuadCase { kOppositeEdges, kAdjacentEdges, kThroughFarCorner, kThroughNearCorner };
constexpr QuadSplit kQuadSplits[4] = {
    // Edges i and i+2 cut: two quads sharing X(i)-X(i+2).
    {2, {{4, {X(0), P(1), P(2), X(2)}}, {4, {X(0), X(2), P(3), P(0)}}}},
    // Edges i and i+1 cut: corner i+1 cut off; the pentagon left is split along X(i)-P(i+3).
    {3, {{3, {X(0), P(1), X(1)}}, {4, {X(0), X(1), P(2), P(3)}}, {3, {X(0), P(3), P(0)}}}},
    // Edge i cut, knife through corner i+2.
    {2, {{3, {X(0), P(1), P(2)}}, {4, {X(0), P(2), P(3), P(0)}}}},
    // Edge i cut, knife through corner i+3.
    {2, {{3, {X(0), P(3), P(0)}}, {4, {X(0), P(1), P(2), P(3)}}}},
};

// The first edge i, in order 0..3, that decides a split, and that split; false for none. The
// opposite edge wins over the next edge, and both over a through corner.
bool ChooseQuadSplit(const FaceSnapshot& s, int32_t* edge, QuadCase* split) {
  for (int32_t i = 0; i < 4; ++i) {
    if (s.cut_vertex[i] < 0) continue;
    *edge = i;
    if (s.cut_vertex[(i + 2) & 3] >= 0) {
      *split = kOppositeEdges;
    } else if (s.cut_vertex[(i + 1) & 3] >= 0) {
      *split = kAdjacentEdges;
    } else if (s.through_corner == ((i + 2) & 3)) {
      *split = kThroughFarCorner;
    } else if (s.through_corner == ((i + 3) & 3)) {
      *split = kThroughNearCorner;
    } else {
      continue;
    }
    return true;
  }
  return false;
}

}  // namespace

void SplitQuad(ObjectRef object, const FaceSnapshot& snapshot) {
  assert(snapshot.point_count == 4 && "SplitQuad: not a quad");
  int32_t i = 0;
  QuadCase chosen = kOppositeEdges;
  if (!ChooseQuadSplit(snapshot, &i, &chosen)) return;
  const QuadSplit& split = kQuadSplits[chosen];

  // Each cut point's attributes are worked out once and shared by the pieces that use it.
  CornerAttributes cut_attributes[4];
  bool have_attributes[4] = {false, false, false, false};

  for (int32_t p = 0; p < split.piece_count; ++p) {
    const QuadPiece& layout = split.pieces[p];
    FacePiece piece = {};
    piece.material = snapshot.material;
    for (int32_t c = 0; c < layout.corner_count; ++c) {
      const int32_t k = (i + layout.corners[c].offset) & 3;
      if (layout.corners[c].on_cut) {
        assert(snapshot.cut_vertex[k] >= 0 && "SplitQuad: piece uses an edge that is not cut");
        if (!have_attributes[k]) {
          cut_attributes[k] = CutPointAttributes(snapshot, k);
          have_attributes[k] = true;
        }
        piece.points[c] = snapshot.cut_vertex[k];
        piece.colors[c] = cut_attributes[k].color;
        piece.uvs[c] = cut_attributes[k].uv;
      } else {
        piece.points[c] = snapshot.points[k];
        piece.colors[c] = snapshot.colors[k];
        piece.uvs[c] = snapshot.uvs[k];
      }
    }
    if (layout.corner_count == 3) {
      EmitTriangle(object, piece);
    } else {
      EmitQuad(object, piece);
    }
  }
  g_host.MQObj_DeleteFace(object, snapshot.face, 1);
}
