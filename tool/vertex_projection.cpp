#include "tool/vertex_projection.h"

#include "frame/host_api.h"

Point3 ProjectToScreen(SceneRef scene, const Point3& world) {
  float values[6] = {world.x, world.y, world.z, 0.0f, 0.0f, 0.0f};
  g_host.MQScene_FloatValue(scene, kSceneProject, values);
  return Point3{values[3], values[4], values[5]};
}

Point3 UnprojectFromScreen(SceneRef scene, const Point3& screen) {
  float values[6] = {screen.x, screen.y, screen.z, 0.0f, 0.0f, 0.0f};
  g_host.MQScene_FloatValue(scene, kSceneUnproject, values);
  return Point3{values[3], values[4], values[5]};
}

bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out) {
  if (document == nullptr) return false;
  ObjectRef object = g_host.MQDoc_GetObject(document, vertex.object);
  if (object == nullptr) return false;
  Point3 world = {0.0f, 0.0f, 0.0f};
  g_host.MQObj_GetVertex(object, vertex.vertex, &world);
  const Point3 screen = ProjectToScreen(scene, world);
  *out = ScreenPoint{screen.x, screen.y};
  return true;
}
