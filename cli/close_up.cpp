#include "cli/close_up.h"

#include <algorithm>
#include <vector>

namespace {

constexpr float kCloseUpBelow = 6.0f;      // new faces smaller than this get a close-up
constexpr float kCloseUpFaceSize = 28.0f;  // what the close-up magnifies them to

// The size on screen (the larger side of its box) of each new face of three or more corners.
std::vector<float> NewFaceSizes(const ScreenMesh& mesh) {
  std::vector<float> sizes;
  for (int32_t o = 0; o < mesh.after.ObjectCount(); ++o) {
    const standin::Object* object = mesh.after.GetObject(o);
    if (object == nullptr || !object->visible ||
        static_cast<size_t>(o) >= mesh.before.objects.size())
      continue;
    const std::vector<Point3>& screen = mesh.screen[o];
    for (size_t f = mesh.before.objects[o].point_counts.size(); f < object->faces.size(); ++f) {
      const standin::Object::FaceSlot& slot = object->faces[f];
      if (slot.point_count < 3) continue;
      float low_x = 1e30f, low_y = 1e30f, high_x = -1e30f, high_y = -1e30f;
      bool ok = true;
      for (int32_t c = 0; c < slot.point_count && ok; ++c) {
        const int32_t v = object->corner_vertices[slot.first_corner + c];
        ok = v >= 0 && v < static_cast<int32_t>(screen.size()) && Drawable(screen[v]);
        if (!ok) break;
        const Point3 p = screen[v];
        low_x = std::min(low_x, p.x), high_x = std::max(high_x, p.x);
        low_y = std::min(low_y, p.y), high_y = std::max(high_y, p.y);
      }
      if (ok) sizes.push_back(std::max(high_x - low_x, high_y - low_y));
    }
  }
  return sizes;
}

// Sets zoom's from point to the new vertex nearest (x, y); false when there is none to show.
bool NearestNewVertex(const ScreenMesh& mesh, float x, float y, Zoom& zoom) {
  float best = -1.0f;
  for (size_t o = 0; o < mesh.screen.size() && o < mesh.before.objects.size(); ++o) {
    for (size_t v = mesh.before.objects[o].vertex_count; v < mesh.screen[o].size(); ++v) {
      const Point3 p = mesh.screen[o][v];
      if (!Drawable(p)) continue;
      const float d = (p.x - x) * (p.x - x) + (p.y - y) * (p.y - y);
      if (best < 0.0f || d < best) {
        best = d;
        zoom.from_x = p.x;
        zoom.from_y = p.y;
      }
    }
  }
  return best >= 0.0f;
}

}  // namespace

bool FindCloseUp(const ScreenMesh& mesh, const ScreenPixel* press, int width, int height,
                 Zoom& zoom) {
  std::vector<float> sizes = NewFaceSizes(mesh);
  if (sizes.empty()) return false;
  std::nth_element(sizes.begin(), sizes.begin() + sizes.size() / 2, sizes.end());
  const float median = sizes[sizes.size() / 2];
  if (!(median < kCloseUpBelow)) return false;
  const float press_x = press ? static_cast<float>(press->x) : width * 0.5f;
  const float press_y = press ? static_cast<float>(press->y) : height * 0.5f;
  if (!NearestNewVertex(mesh, press_x, press_y, zoom)) return false;
  zoom.factor = std::min(1e4f, kCloseUpFaceSize / std::max(median, 1e-3f));
  // The new vertex sits a quarter in from the left, where a cut from the press would start.
  zoom.to_x = width * 0.25f;
  zoom.to_y = height * 0.5f;
  return true;
}
