// FindCrossedEdges and RecordCut against the stand-in host.
#include "cut/crossing_search.h"

#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>

#include <memory>
#include <vector>

#include "cut/segments_cross.h"
#include "cut_fixture.h"
#include "host/host_state.h"
#include "host/object.h"

namespace cut_test {
namespace {

using standin::HostCall;
using standin::Object;
using standin::TheHost;

using TablePtr = std::unique_ptr<EdgeCutTable>;

// The far vertex recorded in head a, -1 for an empty chain.
int32_t HeadFar(const EdgeCutTable& table, int32_t a) {
  const EdgeCut* head = table.Occupied(a);
  return head != nullptr ? head->far_vertex : -1;
}

int32_t CountCalls(HostCall call, int32_t b = -1) {
  int32_t count = 0;
  for (const standin::LoggedCall& logged : TheHost().calls) {
    count += logged.call == call && (b < 0 || logged.b == b) ? 1 : 0;
  }
  return count;
}

//   3 ---- 4 ---- 5     y = 1
//   |  f0  |  f1  |
//   0 ---- 1 ---- 2     y = 0      gesture: y = 0.25, from x = -0.5 to 2.5
class TwoQuads : public CutTest {
 protected:
  void SetUp() override {
    CutTest::SetUp();
    for (int32_t row = 0; row < 2; ++row) {
      for (int32_t column = 0; column < 3; ++column) {
        object.AddVertex(Point3{static_cast<float>(column), static_cast<float>(row), 0.0f});
      }
    }
  }
  TablePtr Cut(int32_t start_vertex = -1, int32_t end_vertex = -1) {
    return TablePtr(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-0.5f, 0.25f),
                                     ScreenOf(2.5f, 0.25f), start_vertex, end_vertex));
  }
  Object object;
};

TEST_F(TwoQuads, SharedEdgeRecordedOnceWhateverTheWinding) {
  for (const bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "f1 runs 1-4-5-2" : "f1 runs 1-2-5-4");
    object.faces.clear();
    object.corner_vertices.clear();
    object.corner_uvs.clear();
    object.corner_colors.clear();
    object.AddFace({0, 1, 4, 3});
    object.AddFace(flipped ? std::initializer_list<int32_t>{1, 4, 5, 2}
                           : std::initializer_list<int32_t>{1, 2, 5, 4});
    scene.OverrideVisible(&object, 1, 1);  // the flipped quad faces away
    TheHost().calls.clear();
    TheHost().log_calls = true;

    TablePtr table = Cut();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->count, 6) << "no overflow entry for three edges of three chains";
    for (int32_t a = 0; a < 3; ++a) {
      SCOPED_TRACE(a);
      const EdgeCut& cut = table->entries[a];
      EXPECT_EQ(cut.far_vertex, a + 3);
      EXPECT_EQ(cut.next, nullptr);
      EXPECT_EQ(cut.new_vertex, -1);
      EXPECT_EQ(cut.t, 0.25f);
      EXPECT_EQ(Bits(cut.position.x), Bits(static_cast<float>(a)));
      EXPECT_EQ(cut.position.y, 0.25f);
      EXPECT_EQ(Bits(cut.position.z), Bits(0.0f));
      EXPECT_EQ(table->Find(a + 3, a), &cut);
    }
    for (int32_t a = 3; a < 6; ++a) EXPECT_EQ(HeadFar(*table, a), -1);
    // Eight edges tested, edge 1-4 once only: two projections each, two more per record.
    EXPECT_EQ(CountCalls(HostCall::kSceneFloatValue, kSceneProject), 7 * 2 + 3 * 2);
    EXPECT_EQ(CountCalls(HostCall::kSceneFloatValue, kSceneUnproject), 3);
  }
}

TEST_F(TwoQuads, HiddenFacesAreNotSearched) {
  object.AddFace({0, 1, 4, 3});
  object.AddFace({1, 2, 5, 4});
  struct HiddenCase {
    int32_t hidden_face;
    int32_t recorded[3];  // far vertex per head 0..2, -1 none
  };
  // Edge 1-4 is found through whichever face is visible; the other face's own edge is not.
  const HiddenCase cases[] = {{0, {-1, 4, 5}}, {1, {3, 4, -1}}};
  for (const HiddenCase& c : cases) {
    SCOPED_TRACE(c.hidden_face);
    scene.ClearOverrides();
    scene.OverrideVisible(&object, c.hidden_face, 0);
    TablePtr table = Cut();
    ASSERT_NE(table, nullptr);
    for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(HeadFar(*table, a), c.recorded[a]);
  }
  scene.OverrideVisible(&object, 0, 0);
  scene.OverrideVisible(&object, 1, 0);
  EXPECT_EQ(Cut(), nullptr);
}

TEST_F(TwoQuads, EdgesOfTheGesturesOwnVerticesStayWhole) {
  object.AddFace({0, 1, 4, 3});
  object.AddFace({1, 2, 5, 4});
  struct ExcludeCase {
    int32_t start_vertex, end_vertex;
    int32_t recorded[3];
  };
  const ExcludeCase cases[] = {
      {-1, -1, {3, 4, 5}},
      {0, -1, {-1, 4, 5}},  // the start vertex, at the smaller end
      {-1, 4, {3, -1, 5}},  // the end vertex, at the larger end
      {5, 3, {-1, 4, -1}},
      {1, -1, {3, -1, 5}},  // 1-2 and 0-1 touch it too, but are not crossed anyway
      {0, 2, {-1, 4, -1}},
  };
  for (const ExcludeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start_vertex << " " << c.end_vertex);
    TablePtr table = Cut(c.start_vertex, c.end_vertex);
    ASSERT_NE(table, nullptr);
    for (int32_t a = 0; a < 3; ++a) EXPECT_EQ(HeadFar(*table, a), c.recorded[a]);
  }
}

// One line 0-1, vertical at x = 0; gestures at the ends of both segments.
TEST_F(CutTest, HalfOpenEndsOfEdgeAndGesture) {
  struct EndCase {
    const char* name;
    float lower_y, upper_y;  // of vertex 0 and vertex 1
    Point3 from, to;
    bool recorded;
    float t;
  };
  const EndCase cases[] = {
      // A vertex on the knife is passed through, at either end of the edge.
      {"through the smaller vertex", 0.0f, 1.0f, ScreenOf(-1, 0), ScreenOf(1, 0), false, 0},
      {"through the larger vertex", 1.0f, 0.0f, ScreenOf(-1, 0), ScreenOf(1, 0), false, 0},
      {"gesture starts on the edge", 0.0f, 1.0f, ScreenOf(0, 0.5f), ScreenOf(1, 0.5f), true, 0.5f},
      {"gesture ends on the edge", 0.0f, 1.0f, ScreenOf(-1, 0.5f), ScreenOf(0, 0.5f), false, 0},
      {"t from the smaller vertex", 1.0f, 0.0f, ScreenOf(-1, 0.25f), ScreenOf(1, 0.25f), true,
       0.75f},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object object;
    object.AddVertex(Point3{0.0f, c.lower_y, 0.0f});
    object.AddVertex(Point3{0.0f, c.upper_y, 0.0f});
    object.AddFace({0, 1});
    TablePtr table(FindCrossedEdges(object.handle(), scene.handle(), c.from, c.to, -1, -1));
    ASSERT_EQ(table != nullptr, c.recorded);
    if (!table) continue;
    EXPECT_EQ(table->entries[0].far_vertex, 1);
    EXPECT_EQ(table->entries[0].t, c.t);
    EXPECT_EQ(table->entries[0].position.y, c.lower_y + c.t * (c.upper_y - c.lower_y));
  }
}

//        1   2   3          lines 0-3, 0-1, 0-2, in this face order, all crossed at y = 0.5
//         \  |  /
//           0
TEST_F(CutTest, CutsSharingASmallerVertexChainInRecordOrder) {
  Object object;
  object.AddVertex(Point3{0.0f, 0.0f, 0.0f});
  object.AddVertex(Point3{-1.0f, 1.0f, 0.0f});
  object.AddVertex(Point3{0.0f, 1.0f, 0.0f});
  object.AddVertex(Point3{1.0f, 1.0f, 0.0f});
  object.AddFace({0, 3});
  object.AddFace({1, 0});
  object.AddFace({0, 2});
  TheHost().log_calls = true;
  TablePtr table(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-2, 0.5f),
                                  ScreenOf(2, 0.5f), -1, -1));
  ASSERT_NE(table, nullptr);
  const int32_t vertex_count = 4;
  EXPECT_EQ(table->count, vertex_count + 2);
  EXPECT_EQ(table->entries[0].far_vertex, 3);
  EXPECT_EQ(table->entries[0].next, &table->entries[vertex_count]);
  EXPECT_EQ(table->entries[vertex_count].far_vertex, 1);
  EXPECT_EQ(table->entries[vertex_count].next, &table->entries[vertex_count + 1]);
  EXPECT_EQ(table->entries[vertex_count + 1].far_vertex, 2);
  EXPECT_EQ(table->entries[vertex_count + 1].next, nullptr);
  EXPECT_EQ(table->Find(2, 0)->t, 0.5f);
  // A line's single edge is tested once per face: one projection pair plus one per record.
  EXPECT_EQ(CountCalls(HostCall::kSceneFloatValue, kSceneProject), 3 * 2 + 3 * 2);
}

// Faces the four-corner search cannot hold, or that name a vertex the object lacks, are passed
// over before their points are read into the four-entry buffer.
TEST_F(CutTest, FacesOutsideTheModelAreSkipped) {
  Object object;
  //   4 ---- 3         pentagon 0-1-2-3-4, crossed at y = 0.5
  //   |       \ 2
  //   0 ---- 1 /
  const Point3 corners[] = {{0, 0, 0}, {1, 0, 0}, {1.5f, 0.5f, 0}, {1, 1, 0}, {0, 1, 0}};
  for (const Point3& corner : corners) object.AddVertex(corner);
  object.AddFace({0, 1, 2, 3, 4});
  TheHost().log_calls = true;
  EXPECT_EQ(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-1, 0.5f), ScreenOf(2, 0.5f),
                             -1, -1),
            nullptr);
  EXPECT_EQ(CountCalls(HostCall::kGetFacePointArray), 0);
  EXPECT_EQ(CountCalls(HostCall::kSceneFloatValue), 0);

  // A quad 0-1-3-4 whose vertex 4 is then dropped from the object.
  Object broken;
  for (const Point3& corner : corners) broken.AddVertex(corner);
  broken.AddFace({0, 1, 3, 4});
  broken.TruncateVertices(4);
  scene.OverrideVisible(&broken, 0, 1);
  TheHost().calls.clear();
  EXPECT_EQ(FindCrossedEdges(broken.handle(), scene.handle(), ScreenOf(-1, 0.5f), ScreenOf(2, 0.5f),
                             -1, -1),
            nullptr);
  EXPECT_EQ(CountCalls(HostCall::kGetVertex), 0);
}

// A table of V + 4F entries that the process cannot hold: nothing is asked of the host beyond
// the two counts, and nothing stays allocated.
TEST_F(CutTest, TableTooLargeGivesNull) {
  Object object;
  object.AddVertex(Point3{0.0f, 0.0f, 0.0f});
  object.AddVertex(Point3{0.0f, 1.0f, 0.0f});
  object.AddFace({0, 1});
  object.reported_face_count = 0x7FFFFFFF;
  TheHost().log_calls = true;
  EXPECT_EQ(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-1, 0.5f), ScreenOf(1, 0.5f),
                             -1, -1),
            nullptr);
  EXPECT_EQ(LoggedNames(),
            (std::vector<std::string>{"MQObj_GetFaceCount", "MQObj_GetVertexCount"}));
}

// The host calls of one search, in order: counts, visibility, then per face its points and per
// edge not yet recorded two reads and two projections; a crossing adds RecordCut's reads, two
// projections and one unprojection.
TEST_F(CutTest, SearchCallOrder) {
  Object object;
  object.AddVertex(Point3{0.0f, 0.0f, 0.0f});
  object.AddVertex(Point3{0.0f, 1.0f, 0.0f});
  object.AddVertex(Point3{1.0f, 0.0f, 0.0f});
  object.AddFace({0, 1});
  object.AddFace({2, 0});
  TheHost().log_calls = true;
  TablePtr table(FindCrossedEdges(object.handle(), scene.handle(), ScreenOf(-1, 0.5f),
                                  ScreenOf(1, 0.5f), -1, -1));
  ASSERT_NE(table, nullptr);
  const std::vector<std::string> expected = {
      "MQObj_GetFaceCount 0 0 0 -> 2",      "MQObj_GetVertexCount 0 0 0 -> 3",
      "MQScene_GetVisibleFace 0 2 0 -> 0",  "MQObj_GetFacePointCount 0 0 0 -> 2",
      "MQObj_GetFacePointArray 0 0 0 -> 0", "MQObj_GetVertex 0 0 0 -> 0",
      "MQObj_GetVertex 1 0 0 -> 0",         "MQScene_FloatValue 0 768 0 -> 0",
      "MQScene_FloatValue 0 768 0 -> 0",
      "MQObj_GetVertex 0 0 0 -> 0",  // RecordCut
      "MQObj_GetVertex 1 0 0 -> 0",         "MQScene_FloatValue 0 768 0 -> 0",
      "MQScene_FloatValue 0 768 0 -> 0",    "MQScene_FloatValue 0 769 0 -> 0",
      "MQObj_GetFacePointCount 1 0 0 -> 2", "MQObj_GetFacePointArray 1 0 0 -> 0",
      "MQObj_GetVertex 0 0 0 -> 0",  // edge 0-2 from the smaller end, though the line runs 2-0
      "MQObj_GetVertex 2 0 0 -> 0",         "MQScene_FloatValue 0 768 0 -> 0",
      "MQScene_FloatValue 0 768 0 -> 0",
  };
  EXPECT_EQ(DescribeLog(), expected);
}

// t is |W - A| / |B - A| in world space, W the unprojected screen crossing; in perspective W
// is off the edge, so t differs from the screen parameter r. An edge no longer than 1e-8 takes r.
//
//   eye (0, 0, 4s) looking at the origin; edge A (-s/2, 0, 0) -> B (s/2, 0, -s/2), receding
//   s = 1: length 1.1, t is the distance ratio; s = 5e-9: the same picture, t = r
TEST_F(CutTest, TIsTheWorldDistanceRatioUnlessTheEdgeIsTiny) {
  for (const float s : {1.0f, 5e-9f}) {
    SCOPED_TRACE(s);
    standin::Scene view =
        standin::Scene::Perspective(Point3{0.0f, 0.0f, 4.0f * s}, Point3{0.0f, 0.0f, 0.0f},
                                    Point3{0.0f, 1.0f, 0.0f}, 1000.0f, 800, 600);
    const Point3 a{-0.5f * s, 0.0f, 0.0f};
    const Point3 b{0.5f * s, 0.0f, -0.5f * s};
    Object object;
    object.AddVertex(a);
    object.AddVertex(b);
    object.AddFace({0, 1});
    const Point3 a_screen = view.Project(a);
    const Point3 b_screen = view.Project(b);
    const float x = 0.5f * (a_screen.x + b_screen.x);
    const Point3 from{x, 290.0f, 0.0f};
    const Point3 to{x, 310.0f, 0.0f};
    float r = 0.0f;
    ASSERT_TRUE(SegmentsCross(a_screen, b_screen, from, to, &r));

    TablePtr table(FindCrossedEdges(object.handle(), view.handle(), from, to, -1, -1));
    ASSERT_NE(table, nullptr);
    const EdgeCut& cut = table->entries[0];
    if (s < 1.0f) {
      EXPECT_EQ(cut.t, r);
      continue;
    }
    const float w = 1.0f - r;
    const Point3 w_screen{w * a_screen.x + r * b_screen.x, w * a_screen.y + r * b_screen.y,
                          w * a_screen.z + r * b_screen.z};
    const Point3 world = view.Unproject(w_screen);
    const auto distance = [](Point3 p, Point3 q) {
      return sqrtf((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y) +
                   (q.z - p.z) * (q.z - p.z));
    };
    EXPECT_NE(cut.t, r);
    EXPECT_EQ(cut.t, distance(a, world) / distance(a, b));
    const float u = 1.0f - cut.t;
    EXPECT_EQ(Bits(cut.position.x), Bits(u * a.x + cut.t * b.x));
    EXPECT_EQ(Bits(cut.position.z), Bits(u * a.z + cut.t * b.z));
  }
}

// A front view centred 1e27 along its own axis: every depth is about 1e27, whose float step
// (7e10) dwarfs the edge, so the unprojected crossing loses its depth and its distance ratio
// would put the cut beside the knife. The cut lands where the knife crosses the edge on screen.
//
//   edge (0, 0, 0) -> (0, 1, 1) seen along z, knife y = 0.5 across it: r = 0.5, where the lost
//   depth would give t = 0.354, 15 px off the knife
TEST_F(CutTest, DepthTooCoarseForTheEdgeTakesTFromTheScreen) {
  standin::Scene view = standin::Scene::Orthographic(
      standin::ViewDirection::kFront, Point3{0.0f, 0.0f, 1e27f}, kPixelsPerUnit, 800, 600);
  Object object;
  object.AddVertex(Point3{0.0f, 0.0f, 0.0f});
  object.AddVertex(Point3{0.0f, 1.0f, 1.0f});
  object.AddFace({0, 1});
  TablePtr table(FindCrossedEdges(object.handle(), view.handle(), ScreenOf(-1, 0.5f),
                                  ScreenOf(1, 0.5f), -1, -1));
  ASSERT_NE(table, nullptr);
  const EdgeCut& cut = table->entries[0];
  EXPECT_EQ(cut.t, 0.5f);
  EXPECT_EQ(cut.position.y, 0.5f);
  EXPECT_EQ(cut.position.z, 0.5f);
}

}  // namespace
}  // namespace cut_test
