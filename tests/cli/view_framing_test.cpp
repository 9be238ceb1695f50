// Framing: the visible model fills the view, whatever the direction, and is not cropped.
#include "knife_session/view_framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// A box off the origin, and a hidden object far away that framing must ignore.
void MakeModel(standin::Document& document) {
  standin::Object* box = document.AddObject("Box");
  for (int corner = 0; corner < 8; ++corner) {
    box->AddVertex(
        {(corner & 1) ? 5.0f : 1.0f, (corner & 2) ? 3.0f : 2.0f, (corner & 4) ? -1.0f : -4.0f});
  }
  box->AddFace({0, 1, 3, 2});
  standin::Object* far_away = document.AddObject("Far");
  far_away->visible = 0;
  far_away->AddVertex({100.0f, 100.0f, 100.0f});
  far_away->AddFace({0});
}

TEST(CliViewFraming, EveryViewFitsTheVisibleModelInsideTheMargin) {
  standin::Document document;
  MakeModel(document);
  const char* names[] = {"front",           "back",      "left",
                         "right",           "top",       "bottom",
                         "front-right-top", "back-left", "bottom-left-back"};
  for (const char* name : names) {
    for (bool perspective : {false, true}) {
      SCOPED_TRACE(std::string(name) + (perspective ? " perspective" : " orthographic"));
      ViewSetup setup;
      setup.width = 640;
      setup.height = 400;
      setup.perspective = perspective;
      ASSERT_TRUE(ParseViewName(name, setup));
      FramedView view = FrameView(setup, document);
      const standin::Object& box = *document.GetObject(0);
      float low_x = 1e9f, high_x = -1e9f, low_y = 1e9f, high_y = -1e9f;
      for (int32_t v = 0; v < box.VertexCount(); ++v) {
        Point3 s = view.scene.Project(box.Vertex(v));
        low_x = std::min(low_x, s.x), high_x = std::max(high_x, s.x);
        low_y = std::min(low_y, s.y), high_y = std::max(high_y, s.y);
      }
      // The margin is 6% of the smaller side: 24 px here.
      const float margin = 24.0f;
      EXPECT_GE(low_x, margin - 0.01f);
      EXPECT_LE(high_x, 640.0f - margin + 0.01f);
      EXPECT_GE(low_y, margin - 0.01f);
      EXPECT_LE(high_y, 400.0f - margin + 0.01f);
      // Filled: the model reaches the margin on one axis (perspective: its nearest corners).
      const bool fills_x = low_x < margin + 0.5f || high_x > 640.0f - margin - 0.5f;
      const bool fills_y = low_y < margin + 0.5f || high_y > 400.0f - margin - 0.5f;
      EXPECT_TRUE(fills_x || fills_y);
      // The far side of the box has the larger depth where the scene says so.
      Point3 centre = view.scene.Project({3.0f, 2.5f, -2.5f});
      Point3 farther = view.scene.Project(
          {3.0f - setup.toward_eye.x, 2.5f - setup.toward_eye.y, -2.5f - setup.toward_eye.z});
      EXPECT_EQ(farther.z > centre.z, view.far_has_larger_depth);
    }
  }
}

TEST(CliViewFraming, AGivenScaleAndCentreReplaceTheFraming) {
  standin::Document document;
  MakeModel(document);
  ViewSetup setup;
  setup.has_scale = true;
  setup.scale = 10.0f;
  setup.has_center = true;
  setup.center = {1.0f, 2.0f, 0.0f};
  FramedView view = FrameView(setup, document);
  Point3 centre = view.scene.Project({1.0f, 2.0f, 0.0f});
  Point3 right = view.scene.Project({2.0f, 3.0f, 0.0f});
  EXPECT_FLOAT_EQ(centre.x, 400.0f);
  EXPECT_FLOAT_EQ(centre.y, 300.0f);
  EXPECT_FLOAT_EQ(right.x - centre.x, 10.0f);
  EXPECT_FLOAT_EQ(centre.y - right.y, 10.0f);  // +y is up on screen
}

TEST(CliViewFraming, DegenerateModelsStillGiveAUsableView) {
  struct Case {
    const char* name;
    std::vector<Point3> points;
  } cases[] = {
      {"one point", {{2.0f, 2.0f, 2.0f}}},
      {"a flat line seen end on", {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 5.0f}}},
      {"no vertices", {}},
      // Finite, but their sums and squares are not: framed in double.
      {"corners near the largest floats",
       {{-3.4e38f, -3.4e38f, -3.4e38f}, {3.4e38f, 3.4e38f, 3.4e38f}}},
      {"all near the largest float", {{3.3e38f, 3.3e38f, 0.0f}, {3.4e38f, 3.4e38f, 1.0f}}},
      {"beyond the square root of the largest", {{-1e20f, 0.0f, 0.0f}, {1e20f, 1.0f, 0.0f}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::Document document;
    standin::Object* object = document.AddObject("Only");
    for (Point3 p : c.points) object->AddVertex(p);
    FramedView view = FrameView(ViewSetup(), document);
    EXPECT_TRUE(view.unframed.empty());
    for (Point3 point : c.points.empty() ? std::vector<Point3>{{0, 0, 0}} : c.points) {
      Point3 p = view.scene.Project(point);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      EXPECT_NEAR(p.x, 400.0f, 400.0f);
      EXPECT_NEAR(p.y, 300.0f, 300.0f);
    }
  }
}

// A perspective eye stands three radii back from the centre: past the largest float for such a
// mesh, which the framing says instead of giving a view nothing projects into.
TEST(CliViewFraming, AMeshTooLargeForAPerspectiveEyeSaysWhy) {
  standin::Document document;
  standin::Object* object = document.AddObject("Huge");
  object->AddVertex({-3.4e38f, 0.0f, 0.0f});
  object->AddVertex({3.4e38f, 1.0f, 0.0f});
  ViewSetup setup;
  setup.perspective = true;
  EXPECT_NE(FrameView(setup, document).unframed.find("too far for a perspective eye"),
            std::string::npos);
  setup.perspective = false;
  EXPECT_TRUE(FrameView(setup, document).unframed.empty());
}

TEST(CliViewFraming, ViewNames) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {
      {"front", true},
      {"bottom", true},
      {"front-right", true},
      {"top-back-left", true},
      {"front-back", false},
      {"top-top", false},
      {"front-left-top-right", false},
      {"Front", false},
      {"", false},
      {"front-", false},
      {"-front", false},
      {"iso", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewSetup setup;
    EXPECT_EQ(ParseViewName(c.name, setup), c.ok);
  }
}

}  // namespace

// The box is taken in parts on threads: the view is the same bits on any threads, down to the
// sign of a zero centre that -0 and +0 coordinates leave to whichever comes first.
TEST(CliViewFraming, TheFramingIsTheSameOnAnyThreads) {
  standin::Document document;
  standin::Object* hidden = document.AddObject("Hidden");
  hidden->visible = 0;
  hidden->AddVertex({50.0f, 50.0f, 0.0f});
  standin::Object* grid = document.AddObject("Grid");
  const float nan = std::nanf("");
  for (int32_t v = 0; v < 300000; ++v) {
    const float z = v % 3 == 1 ? -0.0f : 0.0f;
    grid->AddVertex(v == 123457 ? Point3{nan, 0.0f, 0.0f}
                                : Point3{float(v % 997) * 0.01f, float(v / 997) * 0.02f, z});
  }
  grid->AddVertex({-3.0f, 7.0f, -0.0f});
  auto bits = [](float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
  };
  ViewSetup setup;
  setup.threads = 1;
  const FramedView one = FrameView(setup, document);
  for (int threads : {2, 3, 16}) {
    SCOPED_TRACE(threads);
    setup.threads = threads;
    const FramedView view = FrameView(setup, document);
    EXPECT_EQ(bits(view.scale), bits(one.scale));
    EXPECT_EQ(bits(view.center.x), bits(one.center.x));
    EXPECT_EQ(bits(view.center.y), bits(one.center.y));
    EXPECT_EQ(bits(view.center.z), bits(one.center.z));
    const Point3 a = view.scene.Project({1.0f, 2.0f, 0.0f});
    const Point3 b = one.scene.Project({1.0f, 2.0f, 0.0f});
    EXPECT_EQ(bits(a.x), bits(b.x));
    EXPECT_EQ(bits(a.y), bits(b.y));
    EXPECT_EQ(bits(a.z), bits(b.z));
  }
}
