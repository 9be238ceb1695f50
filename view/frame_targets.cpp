/*
 * Gathers points into world boxes for framing. A box starts inverted and infinite and stays empty
 * until a finite point is added, so a missing object or a cut that added nothing simply yields an
 * empty box.
 */
#include "view/frame_targets.h"

#include <cmath>

void WorldBox::Add(Point3 p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return;
  low = {std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
  high = {std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
}

WorldBox CurrentObjectBox(const standin::Document& document) {
  WorldBox box;
  if (const standin::Object* object = document.GetObject(document.current_object)) {
    for (const Point3& p : object->positions) box.Add(p);
  }
  return box;
}

WorldBox CutBox(const MeshSnapshot& before, const standin::Document& document) {
  WorldBox box;
  const int32_t known = static_cast<int32_t>(before.objects.size());
  for (int32_t i = 0; i < document.ObjectCount() && i < known; ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) continue;
    const ObjectState& was = before.objects[i];
    // New vertices lie past the old count: with 8 before and 12 now, 8 to 11 are added. The face
    // loop also brings in old vertices that new faces use.
    for (int32_t v = was.vertex_count; v < object->VertexCount(); ++v) box.Add(object->Vertex(v));
    for (int32_t f = static_cast<int32_t>(was.point_counts.size()); f < object->FaceCount(); ++f) {
      for (int32_t v : object->FacePoints(f)) box.Add(object->Vertex(v));
    }
  }
  return box;
}
