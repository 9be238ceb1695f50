// SplitQuad: every pattern of cut edges and through corner that can occur, with the pieces it
// must give. Corners run P0..P3 on vertices 3, 1, 0, 2, so edges 0 and 1 run down in vertex index
// and edges 2 and 3 up: each cut point's attributes show that the rule ignores the direction.
//
//   P3 ---- X2 ---- P2        edge k joins Pk and Pk+1; Xk is its cut point (vertex 10 + k)
//   |                |
//   X3              X1
//   |                |
//   P0 ---- X0 ---- P1
#include <gtest/gtest.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "branch_helpers.h"
#include "cut/split_faces.h"
#include "cut_fixture.h"
#include "host/host_state.h"
#include "host/object.h"

namespace cut_test {
namespace {

const BranchRow kQuadRows[] = {
    {"", -1, "-"},
    {"", 2, "-"},
    {"0", -1, "-"},
    {"0", 2, "T X0 P1 P2 | Q X0 P2 P3 P0"},
    {"0", 3, "T X0 P3 P0 | Q X0 P1 P2 P3"},
    {"1", -1, "-"},
    {"1", 0, "T X1 P0 P1 | Q X1 P2 P3 P0"},
    {"1", 3, "T X1 P2 P3 | Q X1 P3 P0 P1"},
    {"2", -1, "-"},
    {"2", 0, "T X2 P3 P0 | Q X2 P0 P1 P2"},
    {"2", 1, "T X2 P1 P2 | Q X2 P3 P0 P1"},
    {"3", -1, "-"},
    {"3", 1, "T X3 P0 P1 | Q X3 P1 P2 P3"},
    {"3", 2, "T X3 P2 P3 | Q X3 P0 P1 P2"},
    {"01", -1, "T X0 P1 X1 | Q X0 X1 P2 P3 | T X0 P3 P0"},
    {"01", 3, "T X0 P1 X1 | Q X0 X1 P2 P3 | T X0 P3 P0"},
    {"12", -1, "T X1 P2 X2 | Q X1 X2 P3 P0 | T X1 P0 P1"},
    {"12", 0, "T X1 P2 X2 | Q X1 X2 P3 P0 | T X1 P0 P1"},
    {"23", -1, "T X2 P3 X3 | Q X2 X3 P0 P1 | T X2 P1 P2"},
    {"23", 1, "T X2 P3 X3 | Q X2 X3 P0 P1 | T X2 P1 P2"},
    {"03", -1, "T X3 P0 X0 | Q X3 X0 P1 P2 | T X3 P2 P3"},
    {"03", 2, "T X0 P1 P2 | Q X0 P2 P3 P0"},  // corner cases of i = 0 come before i = 3
    {"02", -1, "Q X0 P1 P2 X2 | Q X0 X2 P3 P0"},
    {"13", -1, "Q X1 P2 P3 X3 | Q X1 X3 P0 P1"},
    {"012", -1, "Q X0 P1 P2 X2 | Q X0 X2 P3 P0"},
    {"013", -1, "T X0 P1 X1 | Q X0 X1 P2 P3 | T X0 P3 P0"},
    {"023", -1, "Q X0 P1 P2 X2 | Q X0 X2 P3 P0"},
    {"123", -1, "Q X1 P2 P3 X3 | Q X1 X3 P0 P1"},
    {"0123", -1, "Q X0 P1 P2 X2 | Q X0 X2 P3 P0"},
};

TEST_F(CutTest, QuadPatternTable) {
  for (const BranchRow& row : kQuadRows) CheckBranch({3, 1, 0, 2}, row, SplitQuad);
}

}  // namespace
}  // namespace cut_test
