// Screen positions of world points and of document vertices, through the host's projection.
#pragma once

#include "frame/host_api.h"
#include "frame/host_interface.h"
#include "tool/vertex_ref.h"

// Screen x, y (pixels) and depth of a world point in the scene (host value 768). Inline: picking
// projects every used vertex on every pointer move.
inline Point3 ProjectToScreen(SceneRef scene, const Point3& world) {
  float values[6] = {world.x, world.y, world.z, 0.0f, 0.0f, 0.0f};
  g_host.MQScene_FloatValue(scene, kSceneProject, values);
  return Point3{values[3], values[4], values[5]};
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
