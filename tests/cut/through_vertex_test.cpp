// Gestures whose knife meets existing vertices: a vertex on the knife (or within a hair of it) is
// passed through, as the start and end vertex are; its edges stay whole, and a quad with two such
// corners opposite is split on that diagonal. Each case also checks what no cut may leave.
#include <gtest/gtest.h>
#include <stdint.h>

#include <vector>

#include "cut/apply_cut.h"
#include "cut/on_knife.h"
#include "cut_fixture.h"
#include "cut_invariants.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/object.h"

namespace cut_test {
namespace {

using standin::Document;
using standin::Object;

// An n x n grid of quads, spacing 0.5, lower left at the origin; vertex (i, j) is j (n+1) + i.
//   (0,n) ... (n,n)
//    |   q   |
//   (0,0) ... (n,0)
Object* AddGrid(Document* document, int32_t n) {
  Object* grid = document->AddObject("grid");
  for (int32_t j = 0; j <= n; ++j) {
    for (int32_t i = 0; i <= n; ++i) grid->AddVertex(Point3{0.5f * i, 0.5f * j, 0.0f});
  }
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = 0; i < n; ++i) {
      const int32_t v = j * (n + 1) + i;
      AddTaggedFace(grid, {v, v + 1, v + n + 2, v + n + 1}, (i + j) % 3);
    }
  }
  return grid;
}

// The grid point (i, j) on screen, in the fixture's front view.
Point3 GridScreen(float i, float j) { return ScreenOf(0.5f * i, 0.5f * j); }

struct GestureCase {
  const char* name;
  int32_t n;             // grid cells per side
  int32_t moved_vertex;  // -1, or the vertex shifted by `offset` world units before the cut
  Point3 offset;
  float from_i, from_j;  // the knife in grid units
  float to_i, to_j;
  int32_t start_vertex;  // vertices of the grid (-1: none) handed to the cut
  int32_t end_vertex;
  bool cut;                 // what ApplyCut answers
  int32_t vertices, faces;  // the grid's counts after the cut
};

// 4 x 4 cells, 25 vertices: (0,0) is 0, (1,1) is 6, (2,2) is 12, (3,3) is 18, (4,4) is 24.
const GestureCase kCases[] = {
    // Three vertices on the way: four quads split on their diagonals, nothing added.
    {"corner to corner", 4, -1, {0, 0, 0}, 0, 0, 4, 4, 0, 24, true, 25, 20},
    // 1e-6 units is 1e-4 px here: still on the knife, so the same cut and no needle.
    {"a vertex 1e-6 off the diagonal",
     4,
     12,
     {7.1e-7f, -7.1e-7f, 0},
     0,
     0,
     4,
     4,
     0,
     24,
     true,
     25,
     20},
    // A full pixel off, the knife crosses the two edges of (2,2) it passes: cut as any crossing.
    {"a vertex a pixel off the diagonal",
     4,
     12,
     {0.00707f, -0.00707f, 0},
     0,
     0,
     4,
     4,
     0,
     24,
     true,
     27,
     22},
    // Through (2,1) and (4,2), crossing the middles of two vertical edges on the way.
    {"through a mid vertex to the far edge",
     4,
     -1,
     {0, 0, 0},
     0,
     0,
     4.5f,
     2.25f,
     0,
     -1,
     true,
     27,
     20},
    // Along the row j = 2 from its first vertex: every vertex passed through, no edge crossed.
    {"along a row of edges", 4, -1, {0, 0, 0}, 0, 2, 4.5f, 2, 10, -1, false, 25, 16},
    // Ends on (3,3) without snapping: that vertex is passed through too.
    {"ending on a vertex, not snapped", 4, -1, {0, 0, 0}, 0, 0, 3, 3, 0, -1, true, 25, 19},
    // A knife of a fraction of the tolerance: a click.
    {"shorter than the tolerance", 4, -1, {0, 0, 0}, 1, 1, 1.00001f, 1, 6, -1, false, 25, 16},
};

class ThroughVertex : public CutTest {
 protected:
  void SetUp() override {
    CutTest::SetUp();
    standin::TheHost().event_document = &document;
  }
  Document document;
};

TEST_F(ThroughVertex, GesturesOnAGrid) {
  for (const GestureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Document fresh;
    standin::TheHost().event_document = &fresh;
    Object* grid = AddGrid(&fresh, c.n);
    if (c.moved_vertex >= 0) {
      Point3 p = grid->Vertex(c.moved_vertex);
      grid->SetVertex(c.moved_vertex, Point3{p.x + c.offset.x, p.y + c.offset.y, p.z});
    }
    const Object before = *grid;
    const VertexRef start = c.start_vertex >= 0 ? VertexRef{0, c.start_vertex} : kNoVertex;
    const VertexRef end = c.end_vertex >= 0 ? VertexRef{0, c.end_vertex} : kNoVertex;
    EXPECT_EQ(
        ApplyCut(fresh.handle(), fresh.handle(), scene.handle(), GridScreen(c.from_i, c.from_j),
                 GridScreen(c.to_i, c.to_j), start, end, false),
        c.cut);
    EXPECT_EQ(grid->VertexCount(), c.vertices);
    EXPECT_EQ(grid->LiveFaceCount(), c.faces);
    ExpectSoundCut(before, *grid, true);
  }
}

// A quad split on a diagonal the knife ran along keeps its corners' attributes whole, as the
// split of a quad whose two corners are the gesture's own: (P0, P1, P2) and (P2, P3, P0).
TEST_F(ThroughVertex, DiagonalPiecesKeepTheirCorners) {
  Object* grid = AddGrid(&document, 2);
  const std::vector<FaceData> before = ReadFaces(*grid);
  // From (0,0) through (1,1), the far corner of face 0 and the near corner of face 3.
  EXPECT_TRUE(ApplyCut(document.handle(), document.handle(), scene.handle(), GridScreen(0, 0),
                       GridScreen(2, 2), kNoVertex, kNoVertex, false));
  ASSERT_EQ(grid->FaceCount(), 8);
  const struct {
    int32_t source;
    int32_t corners[2][3];
  } expected[] = {{0, {{0, 1, 2}, {2, 3, 0}}}, {3, {{0, 1, 2}, {2, 3, 0}}}};
  int32_t piece = 4;
  for (const auto& e : expected) {
    SCOPED_TRACE(e.source);
    EXPECT_EQ(grid->FacePointCount(e.source), 0);
    for (const auto& corners : e.corners) {
      const FaceData got = ReadFace(*grid, piece++);
      const FaceData& source = before[e.source];
      FaceData want;
      for (int32_t k : corners) {
        want.points.push_back(source.points[k]);
        want.uvs.push_back(source.uvs[k]);
        want.colors.push_back(source.colors[k]);
      }
      want.material = source.material;
      EXPECT_EQ(got, want);
    }
  }
  EXPECT_EQ(ReadFace(*grid, 1), before[1]);
  EXPECT_EQ(ReadFace(*grid, 2), before[2]);
}

// The figure of a 20 x 20 grid: a snapped diagonal across three quads splits those three and
// adds nothing, where each vertex on the way used to get a twin and its quads a second split.
TEST_F(ThroughVertex, SnappedDiagonalAcrossThreeQuads) {
  Object* grid = AddGrid(&document, 20);
  const Object before = *grid;
  const int32_t from = 5 * 21 + 4, to = 8 * 21 + 7;  // (4,5) to (7,8)
  EXPECT_TRUE(ApplyCut(document.handle(), document.handle(), scene.handle(), GridScreen(4, 5),
                       GridScreen(7, 8), VertexRef{0, from}, VertexRef{0, to}, false));
  EXPECT_EQ(grid->VertexCount(), 441);
  EXPECT_EQ(grid->LiveFaceCount(), 403);
  ExpectSoundCut(before, *grid, true);
}

}  // namespace
}  // namespace cut_test
