/*
 * Records per object and per face slot what an edit of the document would change or what is costly
 * to work out again, and counts vertices and live faces from that record. TakeSnapshot sizes each
 * object's arrays, then lets threads fill separate ranges of slots through TakeSlots, which asks
 * the scene for facing flags and averages the corner colours.
 */
#include "knife_session/mesh_snapshot.h"

#include <algorithm>
#include <cmath>

#include "mesh_files/work_threads.h"

// Each comparison adds 1 or 0, so emptied slots drop out: point counts 4, 0, 3 give 2.
int64_t ObjectState::LiveFaceCount() const {
  int64_t count = 0;
  for (int32_t n : point_counts) count += n > 0;
  return count;
}

int64_t MeshSnapshot::VertexCount() const {
  int64_t count = 0;
  for (const ObjectState& object : objects) count += object.vertex_count;
  return count;
}

int64_t MeshSnapshot::FaceCount() const {
  int64_t count = 0;
  for (const ObjectState& object : objects) count += object.LiveFaceCount();
  return count;
}

// Sums each colour byte over the corners. An empty slot gives 0, because its divisor is raised to
// 1.
uint32_t MeanCornerColor(const standin::Object& object, const standin::Object::FaceSlot& slot) {
  uint32_t sum[3] = {0, 0, 0};
  for (int32_t c = 0; c < slot.point_count; ++c) {
    const uint32_t color = object.corner_colors[slot.first_corner + c];
    for (int k = 0; k < 3; ++k) sum[k] += (color >> (8 * k)) & 0xFFu;
  }
  // The mean rounded half up, in integers: a mean off a half is at least 1/(2n) off it, so
  // nothing rounds otherwise than in floating point.
  const uint32_t n = slot.point_count > 0 ? static_cast<uint32_t>(slot.point_count) : 1;
  uint32_t rgb = 0;
  // The lowest byte is taken first and so ends up highest in the result. Two corners with 10 and
  // 11 in one byte give (2*21 + 2) / 4 = 11.
  for (int k = 0; k < 3; ++k) rgb = (rgb << 8) | (2 * sum[k] + n) / (2 * n);
  return rgb;
}

namespace {

// Face slots first..first+count-1 of object into state, whose arrays are sized.
void TakeSlots(const standin::Object& object, const standin::Scene& scene, int32_t first,
               int32_t count, ObjectState& state) {
  // The buffer belongs to this call, so parts running at once share no flags; flags[i] is for slot
  // first + i.
  std::vector<int32_t> flags(count);
  scene.VisibleFlags(object, first, count, flags.data());
  for (int32_t i = 0; i < count; ++i) {
    const int32_t f = first + i;
    const standin::Object::FaceSlot& slot = object.faces[f];
    state.point_counts[f] = slot.point_count;
    state.materials[f] = slot.material;
    state.fills[f] = slot.point_count > 0 ? MeanCornerColor(object, slot) : 0;
    state.facing[f] = flags[i] != 0;
  }
}

}  // namespace

MeshSnapshot TakeSnapshot(const standin::Document& document, const standin::Scene& scene,
                          int threads) {
  MeshSnapshot snapshot;
  snapshot.objects.resize(document.ObjectCount());
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    ObjectState& state = snapshot.objects[i];
    const standin::Object* object = document.GetObject(i);
    if (object == nullptr) {
      // The entry stays in the list, so objects[i] still matches object i of the document.
      state.visible = false;
      continue;
    }
    state.name = object->name;
    state.visible = object->visible != 0;
    state.vertex_count = object->VertexCount();
    const int32_t slots = object->FaceCount();
    // All arrays get their full size before the threads start, since the parts write by index and
    // a later resize could move the storage under them.
    state.point_counts.resize(slots);
    state.materials.resize(slots);
    state.corner_count = object->corner_vertices.size();
    state.fills.resize(slots);
    state.facing.resize(slots);
    // Every slot is told on its own, so the parts may run in any order.
    RunInParts(static_cast<size_t>(slots), threads, [&](size_t, size_t begin, size_t end) {
      TakeSlots(*object, scene, static_cast<int32_t>(begin), static_cast<int32_t>(end - begin),
                state);
    });
  }
  return snapshot;
}
