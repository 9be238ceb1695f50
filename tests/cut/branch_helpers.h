// Pieces written as text for the branch tables: "T X0 P1 X1 | Q X0 X1 P2 P3" is a triangle then a
// quad; Pk is corner k of the source face, Xk the cut point of its edge k; "-" is no change.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "cut/face_snapshot.h"
#include "cut_fixture.h"
#include "host/object.h"

namespace cut_test {

struct PieceCorner {
  bool on_cut;
  int32_t index;  // corner or edge
};
using Piece = std::vector<PieceCorner>;

std::vector<Piece> ParsePieces(const std::string& text);

// A source face of n corners on vertices `points`, face 0 of `object`, tagged attributes, with
// cut vertices 10 + k for the edges in cut_mask (bit k: edge k) at t = kEdgeT[k].
constexpr float kEdgeT[4] = {0.25f, 0.5f, 0.125f, 0.75f};
FaceSnapshot BranchSnapshot(standin::Object* object, const std::vector<int32_t>& points,
                            uint32_t cut_mask, int32_t through_corner);

// The faces the pieces should be, attributes included, and the host calls that emit them.
std::vector<FaceData> ExpectedPieces(const FaceSnapshot& snapshot,
                                     const std::vector<Piece>& pieces);
std::vector<std::string> ExpectedEmitCalls(const std::vector<Piece>& pieces);

// One row of a branch table: the cut edges as digits ("02"), the through corner (-1: none), and
// the pieces as ParsePieces reads them.
struct BranchRow {
  const char* cut_edges;
  int32_t through_corner;
  const char* pieces;
};

// Splits the row's snapshot of a face on `points` with `split` and compares the pieces, and the
// host calls that emit them, with the row; an unsplit face must stay as it was.
void CheckBranch(const std::vector<int32_t>& points, const BranchRow& row,
                 void (*split)(ObjectRef, const FaceSnapshot&));

}  // namespace cut_test
