/*
 * Fills the per-object tables of projected vertices and face flags. Both are sized for the full
 * object count first, so a null or hidden object leaves empty entries at its index and the other
 * objects keep their numbers.
 */
#include "cli/screen_mesh.h"

ScreenMesh::ScreenMesh(const MeshSnapshot& before_cut, const standin::Document& after_cut,
                       const FramedView& framed)
    : before(before_cut), after(after_cut), view(framed) {
  screen.resize(after.ObjectCount());
  after_facing.resize(after.ObjectCount());
  for (int32_t o = 0; o < after.ObjectCount(); ++o) {
    const standin::Object* object = after.GetObject(o);
    if (object == nullptr || !object->visible) continue;
    screen[o].resize(object->positions.size());
    for (size_t v = 0; v < object->positions.size(); ++v) {
      screen[o][v] = view.scene.Project(object->positions[v]);
    }
    std::vector<int32_t> flags(object->faces.size());
    view.scene.VisibleFlags(*object, object->FaceCount(), flags.data());
    after_facing[o].assign(flags.begin(), flags.end());
  }
}
