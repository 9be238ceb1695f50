// In perspective the camera sees nothing short of its near plane: such points project out of
// every pointer's reach, and faces with such a corner are not visible.
#include <gtest/gtest.h>

#include "frame/host_api.h"
#include "host/object.h"
#include "host/scene.h"

namespace {

using standin::Object;
using standin::Scene;

TEST(NearPlane, FacesBehindOrAcrossItAreNotVisible) {
  // Eye at the origin looking down -z, target 10 away: the near plane is at depth 0.01.
  Scene eye = Scene::Perspective({0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 100, 100, 100);
  Object mesh;
  const Point3 corners[] = {
      {-1, -1, -5},      {1, -1, -5},
      {1, 1, -5},        {-1, 1, -5},  // ahead, facing the eye
      {-1, -1, 5},       {-1, 1, 5},
      {1, 1, 5},         {1, -1, 5},  // behind, wound to face the eye if mirrored
      {-1, -1, -5},      {1, -1, 5},
      {1, 1, -5},  // crossing the eye plane
      {-1, -1, -0.005f}, {1, -1, -0.005f},
      {0, 1, -0.005f},  // ahead of the eye, short of the near plane
  };
  for (Point3 p : corners) mesh.AddVertex(p);
  mesh.AddFace({0, 1, 2, 3});
  mesh.AddFace({4, 5, 6, 7});
  mesh.AddFace({8, 9, 10});
  mesh.AddFace({11, 12, 13});
  mesh.AddFace({4, 6});  // a line behind
  mesh.AddFace({0, 2});  // a line ahead
  std::vector<int32_t> flags(mesh.FaceCount());
  eye.VisibleFlags(mesh, mesh.FaceCount(), flags.data());
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 0, 0, 0, 0, 1}));
  for (int32_t f = 0; f < mesh.FaceCount(); ++f) EXPECT_EQ(eye.FaceVisible(mesh, f), flags[f]) << f;
}

TEST(NearPlane, PointsShortOfItProjectOutOfReach) {
  Scene eye = Scene::Perspective({0, 0, 0}, {0, 0, -10}, {0, 1, 0}, 100, 100, 100);
  for (Point3 p : {Point3{0, 0, 5}, Point3{1, 2, 0}, Point3{0, 0, -0.005f}}) {
    const Point3 screen = eye.Project(p);
    EXPECT_EQ(screen.x, standin::kBehindCamera);
    EXPECT_EQ(screen.y, standin::kBehindCamera);
  }
  // Ahead of it, the usual division by depth.
  const Point3 ahead = eye.Project({1, 0, -5});
  EXPECT_FLOAT_EQ(ahead.x, 70.0f);
  EXPECT_FLOAT_EQ(ahead.y, 50.0f);
  // Orthographic views have no near plane.
  Scene front = Scene::Orthographic(standin::ViewDirection::kFront, {0, 0, 0}, 10, 100, 100);
  EXPECT_FLOAT_EQ(front.Project({1, 0, 50}).x, 60.0f);
}

}  // namespace
