// The host's projection of the scene (values 768 and 769) as the tool and the cut call it.
#pragma once

#include "frame/host_api.h"
#include "frame/host_interface.h"

// The six floats of MQScene_FloatValue: a point in, its image out.
struct SceneValues {
  Point3 in;
  Point3 out;  // zero unless the host answers
};
static_assert(sizeof(SceneValues) == 6 * sizeof(float), "six packed floats");

// Screen x, y (pixels) and depth of the point in `values.in` (host value 768), into `values.out`.
// Inline: picking projects every used vertex on every pointer move.
inline void ProjectInPlace(SceneRef scene, SceneValues* values) {
  g_host.MQScene_FloatValue(scene, kSceneProject, &values->in.x);
}

// Screen x, y (pixels) and depth of a world point in the scene (host value 768).
inline Point3 ProjectToScreen(SceneRef scene, const Point3& world) {
  SceneValues values = {world, {0.0f, 0.0f, 0.0f}};
  ProjectInPlace(scene, &values);
  return values.out;
}

// World point of a screen x, y and depth in the scene (host value 769).
inline Point3 UnprojectFromScreen(SceneRef scene, const Point3& screen) {
  SceneValues values = {screen, {0.0f, 0.0f, 0.0f}};
  g_host.MQScene_FloatValue(scene, kSceneUnproject, &values.in.x);
  return values.out;
}
