#include "view/guides_json.h"

#include <cmath>

namespace {

using nlohmann::json;

// Guide points past this many pixels are drawn at it: off the view, and still a number a
// canvas draws (a point behind a perspective camera projects to about -1e30).
constexpr float kMaxGuidePixel = 1e6f;

// Where the host's projection puts a guide's world point. The knife's ends are made a hair in
// front of the eye (screen depth 1e-4), short of a perspective scene's near plane, where its
// projection answers "behind the camera": the pixel is then read along the same ray from the
// eye, at the depth of the view's centre, which a pinhole projects to the same pixel.
Point3 GuidePixel(const TabView& tab, Point3 world) {
  const standin::Scene& scene = tab.scene;
  const Point3 screen = scene.Project(world);
  if (!scene.perspective() || screen.x != standin::kBehindCamera) return screen;
  const Point3 eye = scene.Unproject({scene.width() / 2.0f, scene.height() / 2.0f, 0.0f});
  const double ray[3] = {double{world.x} - eye.x, double{world.y} - eye.y, double{world.z} - eye.z};
  const double length = std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
  const double depth = scene.Project(tab.camera.center).z;
  if (!(length > 0.0) || !std::isfinite(depth)) return screen;
  const double reach = depth / length;
  return scene.Project({static_cast<float>(eye.x + ray[0] * reach),
                        static_cast<float>(eye.y + ray[1] * reach),
                        static_cast<float>(eye.z + ray[2] * reach)});
}

}  // namespace

json GuidesJson(const std::vector<GuideShape>& shapes, const TabView& tab) {
  auto bounded = [](float v) {
    return std::isfinite(v) ? std::fmax(-kMaxGuidePixel, std::fmin(kMaxGuidePixel, v))
                            : -kMaxGuidePixel;
  };
  json guides = json::array();
  for (const GuideShape& shape : shapes) {
    json pixels = json::array();
    for (const Point3& p : shape.world_points) {
      const Point3 screen = GuidePixel(tab, p);
      pixels.push_back({bounded(screen.x), bounded(screen.y)});
    }
    guides.push_back({{"visibility", shape.visibility},
                      {"color", {shape.color[0], shape.color[1], shape.color[2]}},
                      {"color_enabled", shape.color_enabled},
                      {"pixels", pixels},
                      {"faces", shape.faces}});
  }
  return guides;
}
