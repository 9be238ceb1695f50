// [SECTION] Scene: a camera and a view size, the projection of codes 768 and 769, and visibility.
#pragma once

#include <stdint.h>

#include <map>
#include <utility>

#include "frame/host_interface.h"
#include "host/host_export.h"

namespace standin {

class Object;

// Where the camera sits, looking at the centre (screen right is look x up, never mirrored):
// front on +z (+x right, +y up), back on -z (-x right), left on -x (+z right), right on +x
// (-z right), top on +y (+x right, -z up), bottom on -y (+x right, +z up).
enum class ViewDirection { kFront, kBack, kLeft, kRight, kTop, kBottom };

class STANDIN_API Scene {
 public:
  // Orthographic view along a named direction: world `center` lands on the view's centre pixel,
  // one world unit spans `pixels_per_unit` pixels. Front looks down -z with +x right, +y up.
  static Scene Orthographic(ViewDirection direction, Point3 center, float pixels_per_unit,
                            int32_t width, int32_t height);
  // Orthographic view looking along any direction (normalised here), with an up hint.
  static Scene OrthographicAlong(Point3 look, Point3 up, Point3 center, float pixels_per_unit,
                                 int32_t width, int32_t height);
  // Perspective view from `eye` looking at `target`; focal length in pixels (no trigonometry, so
  // every build rounds alike).
  static Scene Perspective(Point3 eye, Point3 target, Point3 up, float focal_pixels,
                           int32_t width, int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool perspective() const { return perspective_; }

  // World -> screen x, y (pixels, x right, y down) and depth; and its inverse.
  Point3 Project(Point3 world) const;
  Point3 Unproject(Point3 screen) const;

  // A face is visible when it faces the camera (counter-clockwise on screen); faces of one or two
  // points always are. A test may force a face's flag.
  int32_t FaceVisible(const Object& object, int32_t face) const;
  void OverrideVisible(const Object* object, int32_t face, int32_t flag);
  void ClearOverrides();

  SceneRef handle() { return reinterpret_cast<SceneRef>(this); }
  static Scene* From(SceneRef ref) { return reinterpret_cast<Scene*>(ref); }

 private:
  // Camera axes from a view direction and an up hint; a hint along the view is replaced.
  static Scene FromAxes(bool perspective, const double look[3], const double up_hint[3],
                        Point3 origin, float scale, int32_t width, int32_t height);

  // Double, rounded to float32 once per answer: both builds then answer the same bits, and
  // 769 undoes 768 to float32 precision.
  bool perspective_ = false;
  int32_t width_ = 0, height_ = 0;
  double right_[3] = {1, 0, 0}, up_[3] = {0, 1, 0}, forward_[3] = {0, 0, -1};  // camera axes
  double origin_[3] = {0, 0, 0};  // ortho: world centre; perspective: the eye
  double scale_ = 1.0;            // ortho: pixels per unit; perspective: focal length in pixels
  std::map<std::pair<const Object*, int32_t>, int32_t> overrides_;
};

// Inline: every pick and every cut projects through here, once per vertex.
inline Point3 Scene::Project(Point3 world) const {
  const double offset[3] = {world.x - origin_[0], world.y - origin_[1], world.z - origin_[2]};
  const double view_x = offset[0] * right_[0] + offset[1] * right_[1] + offset[2] * right_[2];
  const double view_y = offset[0] * up_[0] + offset[1] * up_[1] + offset[2] * up_[2];
  const double depth = offset[0] * forward_[0] + offset[1] * forward_[1] + offset[2] * forward_[2];
  const double center_x = width_ / 2.0;
  const double center_y = height_ / 2.0;
  double screen_x, screen_y;
  if (perspective_) {
    // A point level with the eye has no image: it lands at infinity.
    screen_x = center_x + scale_ * view_x / depth;
    screen_y = center_y - scale_ * view_y / depth;
  } else {
    screen_x = center_x + view_x * scale_;
    screen_y = center_y - view_y * scale_;
  }
  return Point3{static_cast<float>(screen_x), static_cast<float>(screen_y),
                static_cast<float>(depth)};
}

}  // namespace standin
