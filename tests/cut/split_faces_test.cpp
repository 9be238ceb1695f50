// The line and triangle branches, and the common pass of SplitFaces.
#include "cut/split_faces.h"

#include <gtest/gtest.h>
#include <stdint.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "branch_helpers.h"
#include "cut/crossing_search.h"
#include "cut_fixture.h"
#include "host/host_state.h"
#include "host/object.h"

namespace cut_test {
namespace {

using standin::HostCall;
using standin::Object;
using standin::TheHost;

// Corners P0..P2 on vertices 5, 2, 7: edge 0 runs down in vertex index, edges 1 and 2 up.
TEST_F(CutTest, TrianglePatternTable) {
  const BranchRow rows[] = {
      {"", -1, "-"},
      {"0", -1, "-"},  // the gesture ended inside: the neighbour uses X0
      {"1", -1, "-"},
      {"01", -1, "T X0 P1 X1 | Q X0 X1 P2 P0"},
      {"12", -1, "T X1 P2 X2 | Q X1 X2 P0 P1"},
      {"02", -1, "T X2 P0 X0 | Q X2 X0 P1 P2"},
      {"012", -1, "T X0 P1 X1 | Q X0 X1 P2 P0"},  // X2 unused
      {"1", 0, "T X1 P0 P1 | T X1 P2 P0"},        // through a corner: the edge opposite it
      {"2", 1, "T X2 P1 P2 | T X2 P0 P1"},
      {"0", 2, "T X0 P2 P0 | T X0 P1 P2"},
  };
  for (const BranchRow& row : rows) CheckBranch({5, 2, 7}, row, SplitTriangle);
}

// A line gets two bare lines from its ends to the cut point, with the material only.
TEST_F(CutTest, LineBranch) {
  const BranchRow rows[] = {
      {"", -1, "-"},
      {"0", -1, "L P0 X0 | L P1 X0"},
  };
  for (const BranchRow& row : rows) CheckBranch({6, 4}, row, SplitLine);
}

using TablePtr = std::unique_ptr<EdgeCutTable>;

//   y=1  3 ------ 4 ------ 5
//        |  f0    | f1   / |        f0 quad, f1 and f2 triangles, f3 a line 6-7 below them,
//        |        |    /   |        gesture horizontal at y = 0.5 from x = -0.5 to 2.5
//        |        |  / f2  |
//   y=0  0 ------ 1 ------ 2
//   y=-1     6 ---- 7   (f3, not crossed)
class SmallMesh : public CutTest {
 protected:
  void SetUp() override {
    CutTest::SetUp();
    const Point3 positions[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0},     {0, 1, 0},
                                {1, 1, 0}, {2, 1, 0}, {0.5f, -1, 0}, {1.5f, -1, 0}};
    for (const Point3& p : positions) object.AddVertex(p);
    AddTaggedFace(&object, {0, 1, 4, 3}, 1);
    AddTaggedFace(&object, {1, 5, 4}, 2);
    AddTaggedFace(&object, {1, 2, 5}, 3);
    AddTaggedFace(&object, {6, 7}, 4);
  }
  TablePtr Search(int32_t start_vertex = -1, int32_t end_vertex = -1) {
    return TablePtr(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-0.5f, 0.5f),
                                     ScreenOf(2.5f, 0.5f), start_vertex, end_vertex));
  }
  Object object;
};

// All new vertices come first, in table order (heads by vertex, then overflow); then each face
// is read whole (count, points, coordinates, colours by corner, material) before its pieces.
TEST_F(SmallMesh, CallOrderOfTheSplit) {
  TablePtr table = Search();
  ASSERT_NE(table, nullptr);
  // Heads 0 (0-3), 1 (1-4, first recorded), overflow 1-5, head 2 (2-5).
  TheHost().log_calls = true;
  SplitFaces(object.handle(), table.get());
  const std::vector<std::string> log = DescribeLog();
  const std::vector<std::string> expected_start = {
      "MQObj_GetFaceCount 0 0 0 -> 4",
      "MQObj_AddVertex 0 0 0 -> 8",   // 0-3
      "MQObj_AddVertex 0 0 0 -> 9",   // 1-4
      "MQObj_AddVertex 0 0 0 -> 10",  // 2-5
      "MQObj_AddVertex 0 0 0 -> 11",  // 1-5, the overflow entry
      "MQObj_GetFacePointCount 0 0 0 -> 4",
      "MQObj_GetFacePointArray 0 0 0 -> 0",
      "MQObj_GetFaceCoordinateArray 0 0 0 -> 0",
  };
  ASSERT_GE(log.size(), expected_start.size());
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + expected_start.size()),
            expected_start);
  EXPECT_EQ(table->Find(0, 3)->new_vertex, 8);
  EXPECT_EQ(table->Find(4, 1)->new_vertex, 9);
  EXPECT_EQ(table->Find(2, 5)->new_vertex, 10);
  EXPECT_EQ(table->Find(5, 1)->new_vertex, 11);
  EXPECT_EQ(object.Vertex(11).x, table->Find(1, 5)->position.x);

  // Faces 0..3 are each visited once; the pieces, at 4 and up, never.
  std::vector<int32_t> visited;
  for (const standin::LoggedCall& call : TheHost().calls) {
    if (call.call == HostCall::kGetFacePointCount) visited.push_back(call.a);
  }
  EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(object.FacePointCount(0), 0);
  EXPECT_EQ(object.FacePointCount(1), 0);
  EXPECT_EQ(object.FacePointCount(2), 0);
  EXPECT_EQ(object.FacePointCount(3), 2) << "the line below the gesture stays";
  EXPECT_EQ(object.FaceCount(), 4 + 2 + 2 + 2);
}

// Faces that cannot be split are passed over: an empty slot, a point, a pentagon (never read
// into the four-corner snapshot), a face naming a vertex the table has no chain for. A face the
// gesture did not reach, hidden or not, is split when it owns cut edges.
TEST_F(SmallMesh, WhichFacesAreVisited) {
  // f0 again, wound the other way: it faces away, so the search passes it over.
  const int32_t hidden = object.AddFace({0, 3, 4, 1});
  TablePtr table = Search();
  ASSERT_NE(table, nullptr);
  const int32_t point = object.AddFace({1});
  const int32_t pentagon = object.AddFace({0, 1, 2, 5, 3});
  const int32_t empty = object.AddFace({6, 7});
  object.DeleteFace(empty);
  // A vertex added after the search has no chain in the table.
  object.AddVertex(Point3{-1, 0.5f, 0});
  const int32_t beyond = object.AddFace({8, 0, 3});
  const std::vector<FaceData> before = ReadFaces(object);
  TheHost().log_calls = true;
  SplitFaces(object.handle(), table.get());

  for (const int32_t f : {point, pentagon, beyond}) EXPECT_EQ(ReadFace(object, f), before[f]) << f;
  EXPECT_EQ(object.FacePointCount(hidden), 0) << "hidden neighbour on a cut edge is split";
  for (const standin::LoggedCall& call : TheHost().calls) {
    if (call.call != HostCall::kGetFacePointArray) continue;
    EXPECT_NE(call.a, pentagon);
    EXPECT_NE(call.a, empty);
  }
}

// A triangle with one cut edge and no through corner stays; its edge still gets a vertex, which
// the quad beside it uses.
TEST_F(SmallMesh, UnsplitFaceLeavesItsCutPointToTheNeighbour) {
  // Gesture from (0.5, 0.5) inside f0 to the right: f0 has only edge 1-4 cut.
  TablePtr table(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(0.5f, 0.5f),
                                  ScreenOf(2.5f, 0.5f), -1, -1));
  ASSERT_NE(table, nullptr);
  const FaceData f0 = ReadFace(object, 0);
  SplitFaces(object.handle(), table.get());
  EXPECT_EQ(ReadFace(object, 0), f0);
  const int32_t x14 = table->Find(1, 4)->new_vertex;
  ASSERT_GE(x14, 0);
  bool used = false;
  for (int32_t f = 4; f < object.FaceCount(); ++f) {
    const std::vector<int32_t> points = object.FacePoints(f);
    used |= std::find(points.begin(), points.end(), x14) != points.end();
  }
  EXPECT_TRUE(used) << "the triangle f1 uses the cut point of 1-4";
}

// The gesture starts on vertex 4: edges at 4 stay whole, f1 (1-5-4) has the through corner 4 and
// only its edge 1-5 cut, so it splits into two triangles meeting on the line X-4.
TEST_F(SmallMesh, ThroughCornerFromTheStartVertex) {
  TablePtr table(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(1, 1),
                                  ScreenOf(2.5f, 0.25f), 4, -1));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->Find(1, 4), nullptr);
  const EdgeCut* x15 = table->Find(1, 5);
  ASSERT_NE(x15, nullptr);
  SplitFaces(object.handle(), table.get());
  EXPECT_EQ(object.FacePointCount(1), 0);
  // f1 corners: P0 = 1, P1 = 5, P2 = 4 (through corner 2), edge 0 cut.
  bool found = false;
  for (int32_t f = 4; f + 1 < object.FaceCount(); ++f) {
    if (object.FacePoints(f) == std::vector<int32_t>{x15->new_vertex, 4, 1} &&
        object.FacePoints(f + 1) == std::vector<int32_t>{x15->new_vertex, 5, 4}) {
      found = true;
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace cut_test
