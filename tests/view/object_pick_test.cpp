#include "view/object_pick.h"

#include <gtest/gtest.h>

namespace {

// Two overlapping squares at different depths, the far one first in the file, and a hidden one
// nearest of all: the pick is the nearer visible square where they overlap.
TEST(ObjectPick, TheNearestVisibleFaceUnderThePixelNamesTheObject) {
  standin::Document document;
  auto square = [&document](const char* name, float x, float z, bool visible) {
    standin::Object* object = document.AddObject(name);
    object->visible = visible ? 1 : 0;
    for (const Point3& p :
         {Point3{x, 0, z}, Point3{x + 2, 0, z}, Point3{x + 2, 2, z}, Point3{x, 2, z}}) {
      object->AddVertex(p);
    }
    object->AddFace({0, 1, 2, 3});
  };
  square("far", 0.0f, -1.0f, true);
  square("near", 1.0f, 1.0f, true);
  square("hidden", 0.0f, 2.0f, false);
  for (const bool perspective : {false, true}) {
    SCOPED_TRACE(testing::Message() << "perspective " << perspective);
    const standin::Scene scene =
        perspective ? standin::Scene::Perspective({1.5f, 1.0f, 20.0f}, {1.5f, 1.0f, 0.0f},
                                                  {0.0f, 1.0f, 0.0f}, 800.0f, 400, 300)
                    : standin::Scene::Orthographic(standin::ViewDirection::kFront,
                                                   {1.5f, 1.0f, 0.0f}, 50.0f, 400, 300);
    const bool far_larger = scene.Project({0, 0, -1}).z > scene.Project({0, 0, 1}).z;
    struct Case {
      Point3 world;
      int32_t object;
    };
    const Case cases[] = {
        {{0.5f, 1.0f, -1.0f}, 0},  // only the far square
        {{1.5f, 1.0f, 1.0f}, 1},   // both: the near one
        {{2.5f, 1.0f, 1.0f}, 1},   // only the near one
        {{5.0f, 1.0f, 0.0f}, -1},  // beside them all
    };
    for (const Case& c : cases) {
      const Point3 at = scene.Project(c.world);
      EXPECT_EQ(ObjectUnderPixel(document, scene, far_larger, at.x, at.y), c.object)
          << "at world x " << c.world.x;
    }
  }
}

}  // namespace
