// HandleDraw: the yellow point on the hover vertex and the cyan cut segment, built afresh from
// the host's temporary drawing objects in every redraw of a view.
#include "frame/host_api.h"
#include "frame/scene_values.h"
#include "tool/kerfmark.h"
#include "tool/vertex_projection.h"

namespace {

constexpr int32_t kPointGuideVisibility = 1;
constexpr int32_t kSegmentGuideVisibility = 2;
constexpr float kPointGuideColor[3] = {1.0f, 1.0f, 0.0f};    // yellow
constexpr float kSegmentGuideColor[3] = {0.0f, 1.0f, 1.0f};  // cyan
// Just in front of the near plane, so the segment is drawn over the model.
constexpr float kSegmentDepth = 0.0001f;

void ColorGuide(ObjectRef guide, const float* rgb) {
  g_host.MQObj_SetFloatArray(guide, kObjectColor, rgb);
  g_host.MQObj_SetIntValue(guide, kObjectColor, 1);
}

}  // namespace

void Kerfmark::HandleDraw(DocumentRef event_document, SceneRef scene, int32_t, int32_t) {
  if (!active || event_document == nullptr) return;

  if (hover.IsSet()) {
    ObjectRef object = g_host.MQDoc_GetObject(event_document, hover.object);
    if (object == nullptr) return;  // the hovered object is gone: no guide at all this time
    Point3 position = {0.0f, 0.0f, 0.0f};
    g_host.MQObj_GetVertex(object, hover.vertex, &position);
    // A host that hands out no drawing object skips this guide only.
    if (ObjectRef guide = RequestGuideObject(event_document, kPointGuideVisibility)) {
      ColorGuide(guide, kPointGuideColor);
      const int32_t vertex = g_host.MQObj_AddVertex(guide, &position);
      g_host.MQObj_AddFace(guide, 1, &vertex);
    }
  }

  if (start.IsSet()) {
    const Point3 from = UnprojectFromScreen(scene, {start_point.x, start_point.y, kSegmentDepth});
    const Point3 to = UnprojectFromScreen(scene, {end_point.x, end_point.y, kSegmentDepth});
    if (ObjectRef guide = RequestGuideObject(event_document, kSegmentGuideVisibility)) {
      ColorGuide(guide, kSegmentGuideColor);
      int32_t vertices[2];
      vertices[0] = g_host.MQObj_AddVertex(guide, &from);
      vertices[1] = g_host.MQObj_AddVertex(guide, &to);
      g_host.MQObj_AddFace(guide, 2, vertices);
    }
  }
}
