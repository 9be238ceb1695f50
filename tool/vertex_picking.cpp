// PickVertex: the used vertex whose projection lies nearest the cursor, current object first.
#include <float.h>
#include <math.h>

#include "cut/editable_object.h"
#include "frame/host_api.h"
#include "frame/scene_values.h"
#include "tool/kerfmark.h"

VertexRef Kerfmark::PickVertex(SceneRef scene, float radius, bool cur_obj_only, int32_t x,
                               int32_t y) {
  VertexRef result = kNoVertex;
  if (document == nullptr) return result;

  float best = radius * radius;  // squared pixels
  const int32_t current = g_host.MQDoc_GetCurrentObjectIndex(document);
  const int32_t object_count = g_host.MQDoc_GetObjectCount(document);
  const double cursor_x = x;
  const double cursor_y = y;
  for (int32_t i = 0; i < object_count; ++i) {
    ObjectRef object = EditableObject(document, i, cur_obj_only, [current] { return current; });
    if (object == nullptr) continue;

    const int32_t vertex_count = g_host.MQObj_GetVertexCount(object);
    const int32_t start_here = i == start.object ? start.vertex : -1;  // never a candidate
    const bool is_current = i == current;
    for (int32_t j = 0; j < vertex_count; ++j) {
      if (g_host.MQObj_GetVertexRefCount(object, j) == 0) continue;
      if (j == start_here) continue;
      // The host writes the vertex straight into the projection's input.
      SceneValues values = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
      g_host.MQObj_GetVertex(object, j, &values.in);
      ProjectInPlace(scene, &values);
      const double dx = static_cast<double>(values.out.x) - cursor_x;
      const double dy = static_cast<double>(values.out.y) - cursor_y;
      const float distance = static_cast<float>(dx * dx + dy * dy);
      // Nearly every vertex is well beyond the best so far: distance - best, rounded, is then
      // positive, so distance > best, and the same difference as |best - distance| below.
      if (distance - best > FLT_MIN) continue;

      // Strictly nearer wins; FLT_MIN is far below the float spacing of any pixel distance. A
      // distance at or above `best` can never pass, which spares most vertices the double test.
      if (distance < best && static_cast<double>(distance) + static_cast<double>(FLT_MIN) <
                                 static_cast<double>(best)) {
        best = distance;
        result = VertexRef{i, j};
      }
      // The current object's vertex takes over an equally near one, and may sit on the radius.
      if (is_current && fabsf(best - distance) <= FLT_MIN) {
        best = distance;
        result = VertexRef{i, j};
      }
    }
  }
  return result;
}
