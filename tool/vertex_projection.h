// Screen positions of world points and of document vertices, through the host's projection.
#pragma once

#include "frame/host_api.h"
#include "frame/host_interface.h"
#include "tool/vertex_ref.h"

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
  float values[6] = {screen.x, screen.y, screen.z, 0.0f, 0.0f, 0.0f};
  g_host.MQScene_FloatValue(scene, kSceneUnproject, values);
  return Point3{values[3], values[4], values[5]};
}

// Projects vertex `vertex` of `document`; false, and nothing written, when the document is null
// or has no object at vertex.object (the host is never handed a null handle).
bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out);
