// MQScene_GetVisibleFace: one flag per face slot, from the face's facing in the scene.
#include <algorithm>
#include <vector>

#include "gtest/gtest.h"
#include "host/document.h"
#include "host/host_functions.h"
#include "host/scene.h"

namespace {

using standin::Object;
using standin::Scene;
using standin::ViewDirection;

std::vector<int32_t> VisibleFaces(Scene* scene, Object& object) {
  // One slot past the face count, to see that nothing is written beyond it.
  const int32_t count = MQObj_GetFaceCount(object.handle());
  std::vector<int32_t> flags(count + 1, -7);
  MQScene_GetVisibleFace(scene != nullptr ? scene->handle() : nullptr, object.handle(),
                         flags.data());
  EXPECT_EQ(flags.back(), -7) << "written past the face count";
  flags.pop_back();
  return flags;
}

// In the z = 0 plane:
//
//   y
//   2  3-----2        face 0: quad 0 1 2 3, counter-clockwise seen from +z
//      |     |        face 1: quad 0 3 2 1, the same quad turned over
//   0  0-----1  4     face 2: line 0 1;  face 3: point 4
//      0     2  3  x  face 4: triangle 0 1 4, all on one line (no normal)
//                     face 5: deleted (empty slot)
class Visibility : public ::testing::Test {
 protected:
  void SetUp() override {
    mesh.AddVertex({0, 0, 0});
    mesh.AddVertex({2, 0, 0});
    mesh.AddVertex({2, 2, 0});
    mesh.AddVertex({0, 2, 0});
    mesh.AddVertex({3, 0, 0});
    mesh.AddFace({0, 1, 2, 3});
    mesh.AddFace({0, 3, 2, 1});
    mesh.AddFace({0, 1});
    mesh.AddFace({4});
    mesh.AddFace({0, 1, 4});
    mesh.DeleteFace(mesh.AddFace({0, 1, 2}));
  }
  Object mesh;
};

TEST_F(Visibility, FacesTowardTheCameraLinesAndPointsAlways) {
  struct Case {
    const char* name;
    Scene scene;
    std::vector<int32_t> flags;
  };
  const Case cases[] = {
      {"front",
       Scene::Orthographic(ViewDirection::kFront, {1, 1, 0}, 10, 100, 100),
       {1, 0, 1, 1, 0, 0}},
      {"back",
       Scene::Orthographic(ViewDirection::kBack, {1, 1, 0}, 10, 100, 100),
       {0, 1, 1, 1, 0, 0}},
      // Edge-on: neither side faces the camera.
      {"top",
       Scene::Orthographic(ViewDirection::kTop, {1, 1, 0}, 10, 100, 100),
       {0, 0, 1, 1, 0, 0}},
      {"eye in front",
       Scene::Perspective({1, 1, 10}, {1, 1, 0}, {0, 1, 0}, 100, 100, 100),
       {1, 0, 1, 1, 0, 0}},
      {"eye behind",
       Scene::Perspective({1, 1, -10}, {1, 1, 0}, {0, 1, 0}, 100, 100, 100),
       {0, 1, 1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene = c.scene;
    EXPECT_EQ(VisibleFaces(&scene, mesh), c.flags);
  }
}

// A concave quad whose first three corners turn the other way: only a normal over all corners
// gets its facing right, from whichever corner it starts.
//
//   y 3 .  .  3  .  .     corners 0 1 2 turn clockwise; the quad as a whole runs
//     1 .  .  1  .  .     counter-clockwise seen from +z (1 is its reflex corner)
//     0 0  .  .  .  2
//       0     2     4  x
TEST(VisibilityOfConcaveFaces, EveryRotationOfTheCornersFacesTheSameWay) {
  Object arrow;
  arrow.AddVertex({0, 0, 0});
  arrow.AddVertex({2, 1, 0});
  arrow.AddVertex({4, 0, 0});
  arrow.AddVertex({2, 3, 0});
  for (int rotation = 0; rotation < 4; ++rotation) {
    const int32_t corners[4] = {rotation, (rotation + 1) % 4, (rotation + 2) % 4,
                                (rotation + 3) % 4};
    arrow.AddFace(4, corners);
  }
  Scene front = Scene::Orthographic(ViewDirection::kFront, {2, 1, 0}, 10, 100, 100);
  EXPECT_EQ(VisibleFaces(&front, arrow), (std::vector<int32_t>{1, 1, 1, 1}));
}

TEST(VisibilityInPerspective, FacingIsTowardTheEyeNotAlongTheView) {
  // A wall at x = 1, off to the side of an eye at the origin looking down -z. Seen in
  // perspective, the side toward the eye (normal -x) faces it; an orthographic front view sees
  // the wall edge-on.
  Object wall;
  wall.AddVertex({1, 0, -4});
  wall.AddVertex({1, 0, -6});
  wall.AddVertex({1, 1, -6});
  wall.AddVertex({1, 1, -4});
  wall.AddFace({0, 3, 2, 1});  // normal -x
  wall.AddFace({0, 1, 2, 3});  // normal +x
  Scene eye = Scene::Perspective({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, 100, 100, 100);
  Scene front = Scene::Orthographic(ViewDirection::kFront, {0, 0, 0}, 10, 100, 100);
  EXPECT_EQ(VisibleFaces(&eye, wall), (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(VisibleFaces(&front, wall), (std::vector<int32_t>{0, 0}));
}

TEST_F(Visibility, OverridesWinFaceByFaceAndObjectByObject) {
  Scene front = Scene::Orthographic(ViewDirection::kFront, {1, 1, 0}, 10, 100, 100);
  Object other;
  other.AddVertex({0, 0, 0});
  other.AddFace({0});
  front.OverrideVisible(&mesh, 0, 0);
  front.OverrideVisible(&mesh, 1, 1);
  front.OverrideVisible(&mesh, 2, 0);
  EXPECT_EQ(VisibleFaces(&front, mesh), (std::vector<int32_t>{0, 1, 0, 1, 0, 0}));
  EXPECT_EQ(VisibleFaces(&front, other), (std::vector<int32_t>{1}));
  front.ClearOverrides();
  EXPECT_EQ(VisibleFaces(&front, mesh), (std::vector<int32_t>{1, 0, 1, 1, 0, 0}));
}

TEST_F(Visibility, WritesAsManyFlagsAsTheFaceCountTold) {
  Scene front = Scene::Orthographic(ViewDirection::kFront, {1, 1, 0}, 10, 100, 100);
  mesh.reported_face_count = 3;
  EXPECT_EQ(VisibleFaces(&front, mesh), (std::vector<int32_t>{1, 0, 1}));
  mesh.reported_face_count = 8;  // slots past the real ones are empty
  EXPECT_EQ(VisibleFaces(&front, mesh), (std::vector<int32_t>{1, 0, 1, 1, 0, 0, 0, 0}));
  mesh.reported_face_count = -1;
  EXPECT_EQ(VisibleFaces(nullptr, mesh), (std::vector<int32_t>(6, 0)));

  int32_t untouched = -7;
  MQScene_GetVisibleFace(front.handle(), nullptr, &untouched);
  EXPECT_EQ(untouched, -7);
  MQScene_GetVisibleFace(front.handle(), mesh.handle(), nullptr);  // must not crash
}

TEST_F(Visibility, ARangeOfFacesAnswersItsSliceOfTheWhole) {
  // Each camera path of the host: a named view, an orbited one, a perspective one, overrides.
  Scene overridden = Scene::Orthographic(ViewDirection::kBack, {1, 1, 0}, 10, 100, 100);
  overridden.OverrideVisible(&mesh, 1, 1);
  const Scene scenes[] = {
      Scene::Orthographic(ViewDirection::kFront, {1, 1, 0}, 10, 100, 100),
      Scene::OrthographicAlong({0.3f, -0.2f, -1}, {0, 1, 0}, {1, 1, 0}, 10, 100, 100),
      Scene::Perspective({1, 1, 5}, {1, 1, 0}, {0, 1, 0}, 100, 100, 100),
      overridden,
  };
  const int32_t slots = mesh.FaceCount();
  for (const Scene& scene : scenes) {
    std::vector<int32_t> whole(slots + 2);
    scene.VisibleFlags(mesh, slots + 2, whole.data());
    for (int32_t first = 0; first <= slots + 1; ++first) {
      const int32_t count = slots + 2 - first;
      std::vector<int32_t> part(count + 1, -7);
      scene.VisibleFlags(mesh, first, count, part.data());
      EXPECT_EQ(part.back(), -7) << "written past the range";
      part.pop_back();
      EXPECT_EQ(part, std::vector<int32_t>(whole.begin() + first, whole.end())) << first;
    }
  }
}

TEST(VisibilityOfCorruptFaces, FacesNamingLostVerticesAnswerWithoutCrashing) {
  Object broken;
  broken.AddVertex({0, 0, 0});
  broken.AddVertex({1, 0, 0});
  broken.AddVertex({0, 1, 0});
  broken.AddFace({0, 1, 2});
  broken.TruncateVertices(1);
  Scene front = Scene::Orthographic(ViewDirection::kFront, {0, 0, 0}, 10, 100, 100);
  // The lost corners read as the origin: the face has no normal left.
  EXPECT_EQ(VisibleFaces(&front, broken), (std::vector<int32_t>{0}));
}

}  // namespace
