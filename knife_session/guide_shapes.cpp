/*
 * Copies the host's drawing objects into plain guides and finds the knife among them by its shape.
 * GuidesDrawn takes the copy; KnifeGuide and KnifeOf search it and answer with pointers into it,
 * so the vector must outlive them unchanged.
 */
#include "knife_session/guide_shapes.h"

#include "host/host_state.h"

std::vector<GuideShape> GuidesDrawn() {
  standin::HostState& host = standin::TheHost();
  std::vector<GuideShape> guides;
  for (size_t i = 0; i < host.guides.size(); ++i) {
    const standin::Object* object = host.guides[i].get();
    if (object == nullptr) continue;
    GuideShape guide;
    // The visibility list may be shorter than the guides; a guide past its end gets 0.
    guide.visibility = i < host.guide_visibility.size() ? host.guide_visibility[i] : 0;
    for (int c = 0; c < 3; ++c) guide.color[c] = object->color[c];
    guide.color_enabled = object->color_enabled;
    for (int32_t v = 0; v < object->VertexCount(); ++v)
      guide.world_points.push_back(object->Vertex(v));
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      // Faces without points are left out, so they do not upset KnifeGuide's test for exactly one
      // face.
      if (object->FacePointCount(f) > 0) guide.faces.push_back(object->FacePoints(f));
    }
    guides.push_back(std::move(guide));
  }
  return guides;
}

const GuideShape* KnifeGuide(const std::vector<GuideShape>& guides) {
  const GuideShape* knife = nullptr;
  for (const GuideShape& guide : guides) {
    if (guide.world_points.size() == 2 && guide.faces.size() == 1 && guide.faces[0].size() == 2) {
      knife = &guide;
    }
  }
  return knife;
}

const Point3* KnifeOf(const std::vector<GuideShape>& guides) {
  const GuideShape* knife = KnifeGuide(guides);
  return knife != nullptr ? knife->world_points.data() : nullptr;
}
