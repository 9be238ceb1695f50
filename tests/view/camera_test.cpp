#include "view/camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A tilted box of points, so that every axis and depth matters.
void FillBox(standin::Document& document) {
  standin::Object* object = document.AddObject("box");
  for (int i = 0; i < 8; ++i) {
    object->AddVertex({(i & 1 ? 3.0f : -2.0f), (i & 2 ? 1.5f : -1.0f), (i & 4 ? 2.0f : -4.0f)});
  }
  object->AddVertex({0.25f, 0.5f, -0.75f});
}

// The page draws a world point at window pixel (x + 0.5, y + 0.5) of the host's projection: the
// matrix, applied as WebGL does, must land within a hundredth of a pixel of it.
TEST(ViewCamera, ClipMatrixPutsEveryPointOnTheHostsPixel) {
  struct Case {
    const char* what;
    const char* named;
    float orbit_x, orbit_y;
    bool perspective;
  };
  const Case cases[] = {
      {"front", "front", 0, 0, false},
      {"top", "top", 0, 0, false},
      {"orbited", "front", 37, -21, false},
      {"perspective front", "front", 0, 0, true},
      {"perspective orbited", "right", -55, 40, true},
  };
  standin::Document document;
  FillBox(document);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewCamera camera;
    camera.width = 640;
    camera.height = 360;
    camera.perspective = c.perspective;
    ASSERT_TRUE(SetNamedView(camera, c.named));
    if (c.orbit_x != 0 || c.orbit_y != 0) Orbit(camera, c.orbit_x, c.orbit_y);
    standin::Scene scene = SceneFor(camera, document).scene;
    float low = INFINITY, high = -INFINITY;
    for (const Point3& p : document.GetObject(0)->positions) {
      low = std::fmin(low, scene.Project(p).z);
      high = std::fmax(high, scene.Project(p).z);
    }
    const std::array<double, 16> m = ClipMatrix(scene, low - 0.1f, high + 0.1f);
    for (const Point3& p : document.GetObject(0)->positions) {
      const double clip[4] = {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
                              m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                              m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14],
                              m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15]};
      const double window_x = (clip[0] / clip[3] + 1.0) * 0.5 * scene.width();
      const double window_y = (1.0 - clip[1] / clip[3]) * 0.5 * scene.height();
      const Point3 host = scene.Project(p);
      EXPECT_NEAR(window_x, host.x + 0.5, 0.01);
      EXPECT_NEAR(window_y, host.y + 0.5, 0.01);
      EXPECT_GT(clip[2] / clip[3], -1.0);
      EXPECT_LT(clip[2] / clip[3], 1.0);
    }
  }
}

TEST(ViewCamera, FramingIsKeptAcrossOrbitPanAndZoom) {
  standin::Document document;
  FillBox(document);
  ViewCamera camera;
  standin::Scene framed = SceneFor(camera, document).scene;
  const Point3 center = camera.center;
  const float scale = camera.scale;
  EXPECT_FALSE(camera.frame_next);
  Zoom(camera, 1.0f);
  EXPECT_GT(camera.scale, scale);
  Pan(camera, framed, 10.0f, 0.0f);
  EXPECT_LT(camera.center.x,
            center.x);  // the model follows the pointer right: the centre moves left
  Orbit(camera, 30.0f, 0.0f);
  EXPECT_EQ(camera.named, "");
  const Point3 kept = camera.center;
  SceneFor(camera, document);
  EXPECT_EQ(camera.center.x, kept.x);
  EXPECT_FALSE(SetNamedView(camera, "sideways"));
}

// However far the user zooms out and pans, in either projection, the scene stays one the page can
// draw: a finite matrix that still maps the framed centre somewhere.
TEST(ViewCamera, ZoomAndPanStayFiniteHoweverFarTheyGo) {
  standin::Document document;
  FillBox(document);
  for (const bool perspective : {false, true}) {
    for (const float zoom : {-20.0f, 20.0f}) {
      SCOPED_TRACE(testing::Message() << "perspective " << perspective << " zoom " << zoom);
      ViewCamera camera;
      camera.perspective = perspective;
      standin::Scene scene = SceneFor(camera, document).scene;
      for (int i = 0; i < 100; ++i) {
        Zoom(camera, zoom);
        scene = SceneFor(camera, document).scene;
      }
      for (int i = 0; i < 100; ++i) {
        Pan(camera, scene, 1e5f, -1e5f);
        scene = SceneFor(camera, document).scene;
      }
      const std::array<double, 16> clip = ClipMatrix(scene, 0.0f, 1.0f);
      bool finite = true, nonzero = false;
      for (double v : clip) {
        finite = finite && std::isfinite(v);
        nonzero = nonzero || v != 0.0;
      }
      EXPECT_TRUE(finite);
      EXPECT_TRUE(nonzero);
      EXPECT_TRUE(std::isfinite(camera.center.x) && std::isfinite(camera.scale));
    }
  }
}

// The world point under the pointer stays under it as the wheel zooms, in both projections (for
// the perspective one, a point at the centre's depth), until the zoom's bound stops the scale.
TEST(ViewCamera, ZoomAtThePointerKeepsThePointUnderIt) {
  standin::Document document;
  FillBox(document);
  for (const bool perspective : {false, true}) {
    for (const float steps : {3.0f, -2.0f}) {
      SCOPED_TRACE(testing::Message() << "perspective " << perspective << " steps " << steps);
      ViewCamera camera;
      camera.perspective = perspective;
      ASSERT_TRUE(SetNamedView(camera, "front-right"));
      standin::Scene scene = SceneFor(camera, document).scene;
      const float depth = scene.Project(camera.center).z;
      const Point3 under = scene.Unproject({120.0f, 430.0f, depth});
      const float scale = camera.scale;
      ZoomAt(camera, scene, steps, 120.0f, 430.0f);
      EXPECT_NE(camera.scale, scale);
      const Point3 now = SceneFor(camera, document).scene.Project(under);
      EXPECT_NEAR(now.x, 120.0f, 0.05f);
      EXPECT_NEAR(now.y, 430.0f, 0.05f);
    }
  }
}

// Switching the projection either way after an orbit keeps the model's size at the centre.
TEST(ViewCamera, SwitchingProjectionKeepsThePixelSize) {
  standin::Document document;
  FillBox(document);
  for (const bool perspective : {true, false}) {
    SCOPED_TRACE(testing::Message() << "to perspective " << perspective);
    ViewCamera camera;
    camera.perspective = !perspective;
    standin::Scene scene = SceneFor(camera, document).scene;
    Orbit(camera, 80.0f, -40.0f);
    scene = SceneFor(camera, document).scene;
    // A unit step across the line of sight: horizontal on screen, so neither projection
    // foreshortens it.
    const Point3 eye = TowardEye(camera);
    const float across = std::hypot(eye.x, eye.z);
    const Point3 side = {eye.z / across, 0.0f, -eye.x / across};
    auto span = [&camera, side](const standin::Scene& s) {
      const Point3 c = camera.center;
      const Point3 a = s.Project(c);
      const Point3 b = s.Project({c.x + side.x, c.y + side.y, c.z + side.z});
      return std::hypot(a.x - b.x, a.y - b.y);
    };
    const float before = span(scene);
    SetProjection(camera, scene, document, perspective);
    const standin::Scene after = SceneFor(camera, document).scene;
    EXPECT_EQ(after.perspective(), perspective);
    EXPECT_NEAR(span(after), before, before * 1e-3f);
  }
}

// A framed box fills the view up to its margin and is centred; a single point is only centred.
TEST(ViewCamera, FrameBoxFitsTheBoxAndCentresIt) {
  standin::Document document;
  FillBox(document);
  struct Case {
    const char* what;
    Point3 low, high;
    bool fills;
  };
  const Case cases[] = {
      {"a small box off centre", {2.0f, 1.0f, 1.0f}, {2.5f, 1.25f, 1.5f}, true},
      {"a point", {0.25f, 0.5f, -0.75f}, {0.25f, 0.5f, -0.75f}, false},
  };
  for (const bool perspective : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", perspective " << perspective);
      ViewCamera camera;
      camera.perspective = perspective;
      SceneFor(camera, document);
      const float scale = camera.scale;
      FrameBox(camera, document, c.low, c.high);
      const standin::Scene scene = SceneFor(camera, document).scene;
      const Point3 middle = scene.Project(
          {(c.low.x + c.high.x) / 2, (c.low.y + c.high.y) / 2, (c.low.z + c.high.z) / 2});
      EXPECT_NEAR(middle.x, camera.width / 2.0f, 0.5f);
      EXPECT_NEAR(middle.y, camera.height / 2.0f, 0.5f);
      if (!c.fills) {
        EXPECT_EQ(camera.scale, scale);
        continue;
      }
      float reach_x = 0.0f, reach_y = 0.0f;
      for (int corner = 0; corner < 8; ++corner) {
        const Point3 s =
            scene.Project({(corner & 1) ? c.high.x : c.low.x, (corner & 2) ? c.high.y : c.low.y,
                           (corner & 4) ? c.high.z : c.low.z});
        reach_x = std::fmax(reach_x, std::fabs(s.x - middle.x));
        reach_y = std::fmax(reach_y, std::fabs(s.y - middle.y));
      }
      // Within the view on both axes, and up to the margin on one.
      EXPECT_LT(reach_x, camera.width / 2.0f);
      EXPECT_LT(reach_y, camera.height / 2.0f);
      EXPECT_GT(std::fmax(reach_x / camera.width, reach_y / camera.height), 0.4f);
    }
  }
}

}  // namespace
