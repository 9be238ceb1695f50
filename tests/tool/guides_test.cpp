// The guides drawn while the tool is active: the yellow point on the hover vertex, then the cyan
// segment of the gesture, both from the host's temporary drawing objects.
#include "tool_fixture.h"

namespace tooltest {
namespace {

class Guides : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    strip = AddStrip(document, "strip", 1);
    session().Activate(document, kActivated);
    session().Move(document, scene, 21, 119);  // hover vertex 0, at (20, 120)
  }

  static void ExpectColor(const standin::Object& guide, float r, float g, float b) {
    EXPECT_EQ(guide.color[0], r);
    EXPECT_EQ(guide.color[1], g);
    EXPECT_EQ(guide.color[2], b);
    EXPECT_EQ(guide.color_enabled, 1);
  }

  standin::Object* strip = nullptr;
};

TEST_F(Guides, PointThenSegmentWhileAGestureIsHeld) {
  session().Press(document, scene, 21, 119);
  session().Drag(document, scene, 50, 100);
  host().Reset();
  EXPECT_EQ(session().Draw(document, scene), 1);

  ASSERT_EQ(host().guides.size(), 2u);
  EXPECT_EQ(host().guide_visibility, (std::vector<int32_t>{1, 2}));
  const standin::Object& point = *host().guides[0];
  ExpectColor(point, 1.0f, 1.0f, 0.0f);
  ASSERT_EQ(point.VertexCount(), 1);
  EXPECT_EQ(point.Vertex(0).x, 20.0f);
  EXPECT_EQ(point.Vertex(0).y, 80.0f);
  EXPECT_EQ(point.Vertex(0).z, 0.0f) << "the vertex's own position, unconverted";
  EXPECT_EQ(point.FacePoints(0), std::vector<int32_t>{0});

  // The segment's screen ends turned into world points at depth 0.0001.
  const standin::Object& segment = *host().guides[1];
  ExpectColor(segment, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(segment.VertexCount(), 2);
  const Point3 from = scene.Unproject({20.0f, 120.0f, 0.0001f});
  const Point3 to = scene.Unproject({50.0f, 100.0f, 0.0001f});
  EXPECT_EQ(segment.Vertex(0).x, from.x);
  EXPECT_EQ(segment.Vertex(0).y, from.y);
  EXPECT_EQ(segment.Vertex(0).z, from.z);
  EXPECT_EQ(segment.Vertex(1).x, to.x);
  EXPECT_EQ(segment.Vertex(1).y, to.y);
  EXPECT_EQ(segment.Vertex(1).z, to.z);
  EXPECT_NE(from.z, 0.0f);
  EXPECT_EQ(segment.FacePoints(0), (std::vector<int32_t>{0, 1}));
  for (const auto& request : host().requests) {
    if (request.code == 200) {
      EXPECT_EQ(request.ints[2], 1) << "instant";
    }
  }
}

TEST_F(Guides, AfterAPressTheSegmentHasNoLength) {
  session().Press(document, scene, 21, 119);
  session().Draw(document, scene);
  ASSERT_EQ(host().guides.size(), 2u);
  const standin::Object& segment = *host().guides[1];
  EXPECT_EQ(segment.Vertex(0).x, segment.Vertex(1).x);
  EXPECT_EQ(segment.Vertex(0).y, segment.Vertex(1).y);
}

TEST_F(Guides, AfterTheReleaseOnlyThePointRemains) {
  session().Press(document, scene, 21, 119);
  session().Drag(document, scene, 50, 100);
  session().Release(document, scene, 50, 100);
  session().Draw(document, scene);
  EXPECT_EQ(host().guide_visibility, std::vector<int32_t>{1});
}

TEST_F(Guides, DragsDoNotMoveThePoint) {
  session().Press(document, scene, 21, 119);
  session().Drag(document, scene, 58, 82, standin::kLeftButton | standin::kRightButton);
  session().Draw(document, scene);
  ASSERT_FALSE(host().guides.empty());
  EXPECT_EQ(host().guides[0]->Vertex(0).x, 20.0f);
}

TEST_F(Guides, NothingWhileInactive) {
  session().Press(document, scene, 21, 119);
  session().Activate(document, 3);  // active only for state 1
  host().Reset();
  session().Draw(document, scene);
  EXPECT_TRUE(host().requests.empty());
}

TEST_F(Guides, NothingAtAllWhenTheHoveredObjectIsGone) {
  standin::Object* other = AddStrip(document, "other", 1, 100.0f);
  session().Press(document, scene, 100, 120);  // other's vertex 0; the hover stays on strip
  document.ClearSlot(0);
  host().Reset();
  session().Draw(document, scene);
  EXPECT_TRUE(host().requests.empty()) << "not even the segment";
  (void)other;
}

TEST_F(Guides, AHostWithoutDrawingObjectsSkipsEachGuide) {
  session().Press(document, scene, 21, 119);
  host().ignored_requests.insert(200);
  host().log_calls = true;
  session().Draw(document, scene);
  EXPECT_EQ(host().CountRequests(200), 2) << "both asked for, neither drawn";
  EXPECT_TRUE(host().guides.empty());
  // A host without drawing objects makes none, so what shows is what the plug-in did with the
  // null answers: nothing. No colour, vertex or face goes to a null handle.
  std::vector<std::string> names;
  for (const standin::LoggedCall& call : host().calls) {
    EXPECT_NE(call.handle, nullptr) << standin::HostCallName(call.call);
    names.push_back(standin::HostCallName(call.call));
  }
  const std::vector<std::string> expected = {
      "MQDoc_GetObject",    "MQObj_GetVertex",    "MQ_SendMessage",  // the point: vertex, request
      "MQScene_FloatValue", "MQScene_FloatValue", "MQ_SendMessage",  // the segment's ends
  };
  EXPECT_EQ(names, expected);
}

}  // namespace
}  // namespace tooltest
