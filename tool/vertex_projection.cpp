/*
 * Resolves a vertex reference to its object, reads the world position from the host and projects
 * that through the scene to pixels.
 */
#include "tool/vertex_projection.h"

#include "frame/host_api.h"
#include "frame/scene_values.h"

bool ProjectDocumentVertex(DocumentRef document, SceneRef scene, VertexRef vertex,
                           ScreenPoint* out) {
  if (document == nullptr) return false;
  ObjectRef object = g_host.MQDoc_GetObject(document, vertex.object);
  if (object == nullptr) return false;
  // If the host writes no position, the world origin is what gets projected.
  Point3 world = {0.0f, 0.0f, 0.0f};
  g_host.MQObj_GetVertex(object, vertex.vertex, &world);
  const Point3 screen = ProjectToScreen(scene, world);
  *out = ScreenPoint{screen.x, screen.y};
  return true;
}
