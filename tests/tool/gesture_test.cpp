// The gesture played as host events: press, drags (free, shift, snapped), release, pointer moves.
#include "tool_fixture.h"

namespace tooltest {
namespace {

// Three quads, vertices 0..3 along screen y 120 and 4..7 along y 80, x = 20, 60, 100, 140.
class Gesture : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    strip = AddStrip(document, "strip", 3);
  }

  // The cut segment's end as the guide shows it (screen), after a draw.
  std::pair<float, float> DrawnSegmentEnd() {
    session().Activate(document, kActivated);
    session().Draw(document, scene);
    const auto& guides = host().guides;
    if (guides.empty() || guides.back()->VertexCount() != 2) return {-1.0f, -1.0f};
    const Point3 world = guides.back()->Vertex(1);
    return {world.x, 200.0f - world.y};
  }

  standin::Object* strip = nullptr;
};

TEST_F(Gesture, ClickWithoutDragCutsNothing) {
  session().Press(document, scene, 21, 119);
  EXPECT_EQ(host().scene_repaint_count, 1);
  session().Release(document, scene, 21, 119);
  // The gesture is over: a drag and release without a press do nothing either.
  session().Drag(document, scene, 150, 100);
  session().Release(document, scene, 150, 100);
  EXPECT_EQ(strip->VertexCount(), 8);
  EXPECT_EQ(strip->LiveFaceCount(), 3);
  EXPECT_EQ(host().full_repaint_count, 0);
  EXPECT_EQ(host().edit_done_count, 0);
}

TEST_F(Gesture, PressOffEveryVertexDoesNothing) {
  session().Press(document, scene, 40, 100);
  session().Drag(document, scene, 150, 100);
  session().Release(document, scene, 150, 100);
  EXPECT_EQ(strip->VertexCount(), 8);
  EXPECT_TRUE(host().requests.size() == 1 && host().requests[0].code == 500)
      << "only the press's edit options";
}

TEST_F(Gesture, DragThenReleaseCutsAlongTheLastDrag) {
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 80, 110);
  session().Drag(document, scene, 150, 100);
  // Released elsewhere: the segment still ends at (150, 100), crossing x = 60, 100 and 140.
  session().Release(document, scene, 30, 90);
  EXPECT_EQ(strip->VertexCount(), 11);
  EXPECT_EQ(strip->LiveFaceCount(), 6);
  EXPECT_FLOAT_EQ(strip->Vertex(10).x, 140.0f);
  EXPECT_EQ(host().full_repaint_count, 1);
  EXPECT_EQ(host().edit_done_count, 1);
  const std::vector<int32_t> codes = RequestCodes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes[codes.size() - 2], 401) << "the full repaint comes first";
  EXPECT_EQ(codes.back(), 301);
}

TEST_F(Gesture, ShiftKeepsTheSegmentHorizontalOrVertical) {
  const struct {
    int x, y;
    float end_x, end_y;
  } cases[] = {
      {60, 150, 60, 120},  // |dx| 40 > |dy| 30: horizontal
      {50, 160, 20, 160},  // |dy| 40 > |dx| 30: vertical
      {50, 150, 50, 120},  // a tie goes horizontal
      {-10, 90, -10, 120},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    session().Press(document, scene, 20, 120);
    session().Drag(document, scene, c.x, c.y, standin::kLeftButton | standin::kShiftKey);
    const auto end = DrawnSegmentEnd();
    EXPECT_EQ(end.first, c.end_x);
    EXPECT_EQ(end.second, c.end_y);
    session().Activate(document, kDeactivated);
  }
}

TEST_F(Gesture, RightButtonOrAltSnapsToAVertexAndBeatsShift) {
  for (int32_t buttons :
       {int32_t{standin::kRightButton}, int32_t{standin::kAltKey},
        standin::kRightButton | standin::kShiftKey, standin::kAltKey | standin::kShiftKey}) {
    SCOPED_TRACE(buttons);
    session().Press(document, scene, 20, 120);
    session().Drag(document, scene, 143, 83, standin::kLeftButton | buttons);
    const auto end = DrawnSegmentEnd();
    EXPECT_EQ(end.first, 140.0f);
    EXPECT_EQ(end.second, 80.0f);
    session().Activate(document, kDeactivated);
  }
}

TEST_F(Gesture, SnapsThatNeverHitCutNothing) {
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 190, 20, standin::kLeftButton | standin::kRightButton);
  session().Drag(document, scene, 180, 30, standin::kLeftButton | standin::kAltKey);
  EXPECT_EQ(host().scene_repaint_count, 1) << "only the press redrew";
  session().Release(document, scene, 180, 30);
  EXPECT_EQ(strip->VertexCount(), 8);
  EXPECT_EQ(host().full_repaint_count, 0);
}

// The segment from vertex 0 to (150, 75) crosses x = 60, x = 100 and the top edge 6-7. Snapping
// to vertex 7 first makes 7 the end vertex, whose edges are never cut, even when later drags
// move the end on freely; the next gesture without a snap has no end vertex again.
TEST_F(Gesture, ASnapStaysTheEndVertexThroughLaterFreeDrags) {
  session().Press(document, scene, 20, 120);
  session().Drag(document, scene, 141, 79, standin::kLeftButton | standin::kRightButton);
  session().Drag(document, scene, 150, 75);
  session().Release(document, scene, 150, 75);
  EXPECT_EQ(strip->VertexCount(), 10);

  standin::Document fresh;
  standin::Object* again = AddStrip(fresh, "strip", 3);
  session().OpenDocument(fresh);
  session().Press(fresh, scene, 20, 120);
  session().Drag(fresh, scene, 150, 75);
  session().Release(fresh, scene, 150, 75);
  EXPECT_EQ(again->VertexCount(), 11);
  session().Exit();
}

TEST_F(Gesture, PointerMovesRedrawOnlyWhenTheHoverVertexChanges) {
  const struct {
    int x, y;
    int repaints_after;
  } moves[] = {{20, 120, 1}, {22, 121, 1}, {60, 80, 2}, {190, 20, 3}, {185, 25, 3}};
  for (const auto& m : moves) {
    SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
    EXPECT_EQ(session().Move(document, scene, m.x, m.y), 0);
    EXPECT_EQ(host().scene_repaint_count, m.repaints_after);
  }
  session().Activate(document, kActivated);
  session().Draw(document, scene);
  EXPECT_EQ(host().CountRequests(200), 0) << "no hover vertex, no gesture";
}

TEST_F(Gesture, HandlersAnswerTheirFixedResults) {
  EXPECT_EQ(session().Press(document, scene, 20, 120), 1);
  EXPECT_EQ(session().Drag(document, scene, 30, 100), 1);
  EXPECT_EQ(session().Release(document, scene, 30, 100), 1);
  EXPECT_EQ(session().Press(document, scene, 0, 0), 1);
  EXPECT_EQ(session().Move(document, scene, 20, 120), 0);
}

TEST_F(Gesture, AHostIgnoringEditOptionsReadsAsAllZero) {
  standin::Object* other = AddStrip(document, "other", 1, 150.0f);
  document.current_object = 1;
  document.options.cur_obj_only = 1;
  session().Move(document, scene, 20, 120);
  EXPECT_EQ(host().scene_repaint_count, 0) << "only the current object is searched";
  host().ignored_requests.insert(500);
  session().Move(document, scene, 20, 120);
  EXPECT_EQ(host().scene_repaint_count, 1) << "the strip's vertex is found";
  (void)other;
}

}  // namespace
}  // namespace tooltest
