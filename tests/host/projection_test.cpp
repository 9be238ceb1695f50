// Codes 768 and 769: world to screen and back, in the named views, along any direction and in
// perspective.
#include <float.h>
#include <math.h>

#include <algorithm>
#include <vector>

#include "gtest/gtest.h"
#include "host/host_functions.h"
#include "host/scene.h"

namespace {

using standin::Scene;
using standin::ViewDirection;

Point3 Add(Point3 a, Point3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// Through the host function, as the plug-in calls it.
Point3 Project(Scene& scene, Point3 world) {
  float v[6] = {world.x, world.y, world.z, -1.0f, -1.0f, -1.0f};
  MQScene_FloatValue(scene.handle(), kSceneProject, v);
  return {v[3], v[4], v[5]};
}

Point3 Unproject(Scene& scene, Point3 screen) {
  float v[6] = {screen.x, screen.y, screen.z, -1.0f, -1.0f, -1.0f};
  MQScene_FloatValue(scene.handle(), kSceneUnproject, v);
  return {v[3], v[4], v[5]};
}

void ExpectPointEq(Point3 actual, Point3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

float Magnitude(Point3 p) { return std::max({fabsf(p.x), fabsf(p.y), fabsf(p.z)}); }

// Each world axis must move the screen point one way only: a mirrored or rotated view shows
// here before it shows as a wrong cut.
TEST(Projection, NamedViewsHaveTheirAxes) {
  struct Case {
    ViewDirection direction;
    const char* name;
    Point3 right, up, forward;  // world directions of screen +x, screen up, and depth
  };
  const Case cases[] = {
      {ViewDirection::kFront, "front", {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {ViewDirection::kBack, "back", {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {ViewDirection::kLeft, "left", {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
      {ViewDirection::kRight, "right", {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},
      {ViewDirection::kTop, "top", {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
      {ViewDirection::kBottom, "bottom", {1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
  };
  const Point3 center = {1.0f, 2.0f, 3.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An odd width puts the centre pixel between two pixels.
    Scene scene = Scene::Orthographic(c.direction, center, 10.0f, 201, 100);
    ExpectPointEq(Project(scene, center), {100.5f, 50.0f, 0.0f});
    ExpectPointEq(Project(scene, Add(center, c.right)), {110.5f, 50.0f, 0.0f});
    ExpectPointEq(Project(scene, Add(center, c.up)), {100.5f, 40.0f, 0.0f});
    ExpectPointEq(Project(scene, Add(center, c.forward)), {100.5f, 50.0f, 1.0f});
  }
}

TEST(Projection, PerspectiveDividesByDepth) {
  // Eye on +z looking at the origin, 100 px focal length: one unit at depth 10 spans 10 px.
  Scene scene = Scene::Perspective({0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 100.0f, 200, 100);
  ExpectPointEq(Project(scene, {1, 2, 0}), {110.0f, 30.0f, 10.0f});
  ExpectPointEq(Project(scene, {1, 2, 5}), {120.0f, 10.0f, 5.0f});
  ExpectPointEq(Unproject(scene, {110.0f, 30.0f, 10.0f}), {1, 2, 0});
  ExpectPointEq(Unproject(scene, {120.0f, 10.0f, 5.0f}), {1, 2, 5});
}

// A point projected and turned back lands where it started: exactly where every step is exact
// in binary, else within a float32 step of the world point plus one of the screen point (a
// float32 pixel position cannot say more than its last bit, scaled back into the world).
TEST(Projection, UnprojectUndoesProject) {
  struct Case {
    const char* name;
    Scene scene;
    bool exact;
    float pixel_size;  // world units per pixel; in perspective, per unit of depth
  };
  const Case cases[] = {
      {"front", Scene::Orthographic(ViewDirection::kFront, {0.5f, -2, 1}, 64, 640, 480), true,
       1 / 64.0f},
      {"left", Scene::Orthographic(ViewDirection::kLeft, {0, 0, 0}, 0.25f, 641, 481), true, 4},
      {"top", Scene::Orthographic(ViewDirection::kTop, {3, 1, -4}, 8, 100, 100), true, 1 / 8.0f},
      {"oblique ortho",
       Scene::OrthographicAlong({1, -2, -3}, {0, 1, 0}, {0.3f, 0.1f, -0.7f}, 37.5f, 800, 600),
       false, 1 / 37.5f},
      {"perspective", Scene::Perspective({3, 4, 12}, {0.5f, -1, 0}, {0, 1, 0}, 800, 1280, 720),
       false, 1 / 800.0f},
      {"perspective from below",
       Scene::Perspective({-2, -9, 1}, {0, 0, 0}, {0, 0, 1}, 333.3f, 1024, 768), false, 1 / 333.3f},
  };
  struct Sample {
    Point3 world;
    bool short_binary;  // few enough bits that an exact view keeps them all on screen
  };
  const Sample samples[] = {{{0, 0, 0}, true},           {{1, 2, 3}, true},
                            {{-1.5f, 0.25f, 2}, true},   {{4, -3, 0.5f}, true},
                            {{0.1f, 0.2f, 0.3f}, false}, {{-2.75f, -1.125f, -0.5f}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = c.scene;
    for (const Sample& sample : samples) {
      const Point3 p = sample.world;
      SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ", " << p.z << ")");
      const Point3 screen = Project(scene, p);
      const Point3 back = Unproject(scene, screen);
      if (c.exact && sample.short_binary) {
        ExpectPointEq(back, p);
        continue;
      }
      const float pixel = scene.perspective() ? fabsf(screen.z) * c.pixel_size : c.pixel_size;
      const float tolerance = FLT_EPSILON * (std::max(1.0f, Magnitude(p)) +
                                             std::max(fabsf(screen.x), fabsf(screen.y)) * pixel);
      EXPECT_NEAR(back.x, p.x, tolerance);
      EXPECT_NEAR(back.y, p.y, tolerance);
      EXPECT_NEAR(back.z, p.z, tolerance);
    }
  }
}

TEST(Projection, DegenerateUpHintStillGivesAView) {
  // Looking straight down with the up hint along the view: some upright frame, no NaNs.
  Scene scene = Scene::OrthographicAlong({0, -1, 0}, {0, 1, 0}, {0, 0, 0}, 10, 100, 100);
  const Point3 screen = Project(scene, {1, 0, 1});
  EXPECT_FALSE(isnan(screen.x) || isnan(screen.y) || isnan(screen.z));
  EXPECT_FLOAT_EQ(std::hypot(screen.x - 50.0f, screen.y - 50.0f), 10.0f * sqrtf(2.0f));
  EXPECT_EQ(screen.z, 0.0f);
}

TEST(Projection, OnlyTheAnswerIsWrittenAndOnlyForKnownCodes) {
  Scene scene = Scene::Orthographic(ViewDirection::kFront, {0, 0, 0}, 1, 10, 10);
  float v[6] = {1, 2, 3, 7, 7, 7};
  MQScene_FloatValue(scene.handle(), kSceneProject, v);
  EXPECT_EQ(std::vector<float>(v, v + 6), (std::vector<float>{1, 2, 3, 6, 3, -3}));

  for (int32_t code : {0, 767, 770}) {
    SCOPED_TRACE(code);
    float untouched[6] = {1, 2, 3, 7, 7, 7};
    MQScene_FloatValue(scene.handle(), code, untouched);
    EXPECT_EQ(std::vector<float>(untouched, untouched + 6), (std::vector<float>{1, 2, 3, 7, 7, 7}));
  }
  float without_scene[6] = {1, 2, 3, 7, 7, 7};
  MQScene_FloatValue(nullptr, kSceneProject, without_scene);
  EXPECT_EQ(without_scene[3], 7.0f);
  MQScene_FloatValue(scene.handle(), kSceneProject, nullptr);  // must not crash
}

}  // namespace
