// Turning the gesture options into the host's mouse events.
#include "knife_session/gesture.h"

#include <gtest/gtest.h>

#include "host/session.h"

namespace {

using standin::kLeftButton;
using standin::kRightButton;
using standin::kShiftKey;

// Three kinds of point become six steps: a move and a press at the start, one drag for each via
// point and one for the end, then a release at the end.
TEST(CliGesture, EventsRunMovePressDragsRelease) {
  struct Case {
    const char* name;
    bool shift, snap;
    int32_t press, drag, release;  // button bits
  } cases[] = {
      {"plain", false, false, kLeftButton, kLeftButton, 0},
      {"shift", true, false, kLeftButton | kShiftKey, kLeftButton | kShiftKey, kShiftKey},
      {"snap", false, true, kLeftButton, kLeftButton | kRightButton, 0},
      {"both", true, true, kLeftButton | kShiftKey, kLeftButton | kShiftKey | kRightButton,
       kShiftKey},
  };
  // The document stays empty, because ends given as pixels need no vertex to be looked up.
  standin::Document document;
  standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 10.0f, 800, 600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GesturePlan plan;
    plan.from.pixel = {10, 20};
    plan.via = {{30, 40}, {50, -60}};
    plan.to.pixel = {70, 80};
    plan.shift = c.shift;
    plan.snap = c.snap;
    std::vector<MouseStep> steps;
    std::string error;
    ASSERT_TRUE(BuildGesture(plan, document, scene, steps, error)) << error;
    ASSERT_EQ(steps.size(), 6u);
    const MouseAction actions[] = {MouseAction::kMove, MouseAction::kPress, MouseAction::kDrag,
                                   MouseAction::kDrag, MouseAction::kDrag,  MouseAction::kRelease};
    // The second via point lies above the view at y = -60 and is expected unchanged, so points
    // outside the 800 x 600 window are not clamped.
    const int32_t xs[] = {10, 10, 30, 50, 70, 70}, ys[] = {20, 20, 40, -60, 80, 80};
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(steps[i].action, actions[i]);
      EXPECT_EQ(steps[i].x, xs[i]);
      EXPECT_EQ(steps[i].y, ys[i]);
    }
    // Just the left bit is tested here, so whether the move also carries the shift key is left
    // open.
    EXPECT_EQ(steps[0].buttons & kLeftButton, 0);  // pointer moves come with no button down
    EXPECT_EQ(steps[1].buttons, c.press);
    // Snap adds the right button on the drags but not on the press. At the release both buttons
    // are up and shift alone, if asked for, remains.
    EXPECT_EQ(steps[2].buttons, c.drag);
    EXPECT_EQ(steps[4].buttons, c.drag);
    EXPECT_EQ(steps[5].buttons, c.release);
  }
}

TEST(CliGesture, VertexEndsLandOnTheNearestPixelOfTheirProjection) {
  // Front view, 10 px per unit, origin at the centre pixel (400, 300).
  standin::Document document;
  standin::Object* first = document.AddObject("First");
  first->AddVertex({0.0f, 0.0f, 0.0f});
  standin::Object* second = document.AddObject("Second");
  // x is 400 + 12.6, which rounds to 413; y grows downwards on the screen, so 300 + 7.4 gives 307.
  // The depth of 5 changes nothing in an orthographic front view.
  second->AddVertex({1.26f, -0.74f, 5.0f});  // 412.6, 307.4
  second->AddVertex({-2.0f, 3.0f, 0.0f});    // 380, 270
  // Makes the bare text "0" mean the first vertex of Second. With First as the current object it
  // would land on 400, 300 instead.
  document.current_object = 1;
  standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 10.0f, 800, 600);
  struct Case {
    const char* text;
    int32_t x, y;
  } cases[] = {
      {"0", 413, 307},  // no object part: the current object
      {"Second:1", 380, 270}, {"First:0", 400, 300},
      {"0:0", 400, 300},   // an index when no object bears that name
      {"@1:1", 380, 270},  // always an index
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GesturePlan plan;
    // Parsing sees just the text. The object and vertex are looked up in BuildGesture, which has
    // the document.
    ASSERT_TRUE(ParseVertexPoint(c.text, plan.from));
    // Both ends name the same vertex, so the press and the release must land on one pixel.
    plan.to = plan.from;
    std::vector<MouseStep> steps;
    std::string error;
    ASSERT_TRUE(BuildGesture(plan, document, scene, steps, error)) << error;
    EXPECT_EQ(steps[1].x, c.x);
    EXPECT_EQ(steps[1].y, c.y);
    EXPECT_EQ(steps.back().x, c.x);
  }
}

TEST(CliGesture, VertexEndsThatNameNothingAreRefused) {
  standin::Document document;
  standin::Object* object = document.AddObject("Box");
  object->AddVertex({0, 0, 0});
  standin::Scene scene =
      standin::Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 10.0f, 800, 600);
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"Lid:0", "vertex 'Lid:0': no object 'Lid'"},
      {"Box:1", "vertex 'Box:1': object 'Box' has 1 vertices"},
      {"5:0", "no object '5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GesturePlan plan;
    // These texts are well formed, so parsing succeeds and the refusal has to come from
    // BuildGesture. "5:0" fails both as a name and as an index, since the document has one object.
    ASSERT_TRUE(ParseVertexPoint(c.text, plan.to));
    std::vector<MouseStep> steps;
    std::string error;
    EXPECT_FALSE(BuildGesture(plan, document, scene, steps, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

TEST(CliGesture, PixelAndVertexTexts) {
  struct Case {
    const char* text;
    bool pixel_ok, vertex_ok;
  } cases[] = {
      {"12,34", true, false},   {"-5,+6", true, false}, {"1,2,3", false, false},
      {"1.5,2", false, false},  {",2", false, false},   {"3", false, true},
      {"Box:3", false, true},   {"a:b:3", false, true}, {"Box:", false, false},
      {"Box:-1", false, false}, {":3", false, false},   {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ScreenPixel pixel;
    GesturePoint point;
    // Each text goes through both parsers, and none is accepted by both. Pixels take signs but no
    // fractions; a vertex index takes no sign, and an object name may itself contain a colon, as
    // in "a:b:3".
    EXPECT_EQ(ParsePixel(c.text, pixel), c.pixel_ok);
    EXPECT_EQ(ParseVertexPoint(c.text, point), c.vertex_ok);
  }
}

}  // namespace
