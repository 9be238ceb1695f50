// PickVertex on a Kerfmark of its own, bound to the stand-in host: the radius, the exact-100
// rule of the current object, ties, and which vertices and objects take part.
#include "frame/host_api.h"
#include "tool/kerfmark.h"
#include "tool_fixture.h"

namespace tooltest {
namespace {

class Picking : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(BindHostApi(standin::HostModulePath().c_str()), 1); }
  void SetUp() override { knife.document = document.handle(); }

  // One object whose vertices sit at the given screen positions (depth from z), each used by a
  // face of one point unless `unused` says otherwise.
  standin::Object* AddPoints(const std::string& name, std::vector<Point3> screen_points,
                             std::vector<int> unused = {}) {
    return AddPointsTo(document, name, screen_points, unused);
  }
  static standin::Object* AddPointsTo(standin::Document& into, const std::string& name,
                                      std::vector<Point3> screen_points,
                                      std::vector<int> unused = {}) {
    standin::Object* object = into.AddObject(name);
    for (size_t i = 0; i < screen_points.size(); ++i) {
      const Point3& s = screen_points[i];
      const int32_t v = object->AddVertex({s.x, 200.0f - s.y, s.z});
      if (std::find(unused.begin(), unused.end(), static_cast<int>(i)) == unused.end()) {
        object->AddFace({v});
      }
    }
    return object;
  }

  VertexRef Pick(int32_t x, int32_t y, int32_t cur_obj_only = 0) {
    return knife.PickVertex(scene.handle(), kPickRadius, cur_obj_only, x, y);
  }

  standin::Document document;
  standin::Scene scene = PixelScene();
  Kerfmark knife;
};

void ExpectPick(VertexRef got, int32_t object, int32_t vertex) {
  EXPECT_EQ(got.object, object);
  EXPECT_EQ(got.vertex, vertex);
}

// A vertex is named only by two indices: any negative field, -1 or not, names none, so that a
// stray value is never taken for a vertex to project or cut from.
TEST(VertexRefSet, OnlyTwoIndicesNameAVertex) {
  const struct {
    VertexRef ref;
    bool set;
  } cases[] = {
      {{0, 0}, true},   {{3, 7}, true},   {kNoVertex, false},      {{-1, 4}, false},
      {{4, -1}, false}, {{-2, 0}, false}, {{0, INT32_MIN}, false}, {{INT32_MIN, 5}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.ref.object) + ":" + std::to_string(c.ref.vertex));
    EXPECT_EQ(c.ref.IsSet(), c.set);
  }
}

TEST_F(Picking, NothingToPick) {
  ExpectPick(Pick(50, 50), -1, -1);
  standin::Object* hidden = AddPoints("hidden", {{50, 50, 0}});
  standin::Object* barred = AddPoints("barred", {{50, 50, 0}});
  hidden->visible = 0;
  barred->barred = 1;
  document.AddEmptySlot();
  ExpectPick(Pick(50, 50), -1, -1);
  barred->barred = 0;
  ExpectPick(Pick(50, 50), 1, 0);
  knife.document = nullptr;
  ExpectPick(Pick(50, 50), -1, -1);
}

// Squared distances against the radius of 10 px: strictly inside for any object, exactly on it
// (6 across, 8 down) only for the current object.
TEST_F(Picking, RadiusAndTheExactHundredRule) {
  const struct {
    Point3 offset;
    bool current;
    bool picked;
  } cases[] = {
      {{6, 8, 0}, true, true},        {{6, 8, 0}, false, false}, {{-10, 0, 0}, true, true},
      {{0, 10, 0}, false, false},     {{9, 4, 0}, false, true},  {{0, 10.5f, 0}, true, false},
      {{7.1f, 7.1f, 0}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y << " current " << c.current);
    standin::Document fresh;
    fresh.AddObject("other");
    AddPointsTo(fresh, "points", {{100 + c.offset.x, 100 + c.offset.y, 0}});
    fresh.current_object = c.current ? 1 : 0;
    knife.document = fresh.handle();
    const VertexRef got = Pick(100, 100);
    EXPECT_EQ(got.vertex, c.picked ? 0 : -1);
  }
}

TEST_F(Picking, UnreferencedVerticesAreNeverPicked) {
  AddPoints("points", {{100, 100, 0}, {104, 100, 0}}, /*unused=*/{0});
  ExpectPick(Pick(100, 100), 0, 1);
}

TEST_F(Picking, TiesWithinAnObject) {
  // Three vertices on one pixel, at different depths.
  AddPoints("other", {{100, 100, 0}, {100, 100, 1}, {100, 100, 2}});
  AddPoints("current", {{50, 50, 0}, {50, 50, 1}, {50, 50, 2}});
  document.current_object = 1;
  ExpectPick(Pick(100, 100), 0, 0);  // not current: the first found wins
  ExpectPick(Pick(50, 50), 1, 2);    // current: the last found wins
}

TEST_F(Picking, CurrentObjectWinsTiesInEitherScanOrder) {
  AddPoints("a", {{100, 100, 0}});
  AddPoints("b", {{100, 100, 5}});
  for (int32_t current : {0, 1}) {
    SCOPED_TRACE(current);
    document.current_object = current;
    ExpectPick(Pick(103, 104), current, 0);
  }
  // A strictly nearer vertex of another object still wins.
  AddPoints("c", {{102, 103, 0}});
  document.current_object = 0;
  ExpectPick(Pick(103, 104), 2, 0);
}

TEST_F(Picking, CurrentObjectOnly) {
  AddPoints("near", {{100, 100, 0}});
  AddPoints("far", {{105, 100, 0}});
  document.current_object = 1;
  ExpectPick(Pick(100, 100, /*cur_obj_only=*/0), 0, 0);
  ExpectPick(Pick(100, 100, /*cur_obj_only=*/1), 1, 0);
  document.current_object = 5;  // no such object
  ExpectPick(Pick(100, 100, 1), -1, -1);
}

TEST_F(Picking, TheStartVertexIsNeverACandidate) {
  AddPoints("points", {{100, 100, 0}, {106, 100, 0}, {150, 150, 0}});
  knife.start = VertexRef{0, 0};
  ExpectPick(Pick(100, 100), 0, 1);
  knife.start = VertexRef{0, 1};
  ExpectPick(Pick(106, 100), 0, 0);
  knife.start = VertexRef{0, 2};
  ExpectPick(Pick(150, 150), -1, -1);
}

TEST_F(Picking, DepthPlaysNoPart) {
  AddPoints("points", {{100, 100, -50}, {101, 100, 80}});
  ExpectPick(Pick(101, 100), 0, 1);
}

}  // namespace
}  // namespace tooltest
