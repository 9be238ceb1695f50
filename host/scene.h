// [SECTION] Scene: a camera and a view size, the projection of codes 768 and 769, and visibility.
#pragma once

#include <stdint.h>

#include <map>
#include <utility>

#include "frame/host_interface.h"
#include "host/host_export.h"
#include "host/object.h"

namespace standin {

// Where the camera sits, looking at the centre (screen right is look x up, never mirrored):
// front on +z (+x right, +y up), back on -z (-x right), left on -x (+z right), right on +x
// (-z right), top on +y (+x right, -z up), bottom on -y (+x right, +z up).
enum class ViewDirection { kFront, kBack, kLeft, kRight, kTop, kBottom };

// Screen x and y of a point that a perspective camera cannot see: off the top left, past any
// pixel a pointer or a gesture can name.
inline constexpr float kBehindCamera = -1e30f;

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
  // every build rounds alike). Its near plane lies a thousandth of the way to the target: a point
  // not beyond it projects to (kBehindCamera, kBehindCamera), where no pointer reaches, and a face
  // with a corner not beyond it is not visible.
  static Scene Perspective(Point3 eye, Point3 target, Point3 up, float focal_pixels, int32_t width,
                           int32_t height);

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool perspective() const { return perspective_; }

  // World -> screen x, y (pixels, x right, y down) and depth; and its inverse.
  Point3 Project(Point3 world) const;
  Point3 Unproject(Point3 screen) const;
  // Project on code 768's six floats: world x, y, z in values[0..2], the answer into values[3..5].
  void ProjectValues(float* values) const;

  // A face is visible when it faces the camera (counter-clockwise on screen); faces of one or two
  // points always are, but in perspective no face with a corner short of the near plane is. A
  // test may force a face's flag.
  int32_t FaceVisible(const Object& object, int32_t face) const;
  // FaceVisible of faces 0..count-1 into flags; faces past the object's slots answer 0.
  void VisibleFlags(const Object& object, int32_t count, int32_t* flags) const;
  // The same for faces first..first+count-1 into flags[0..count-1], so that parts of a large
  // object can be told on several threads.
  void VisibleFlags(const Object& object, int32_t first, int32_t count, int32_t* flags) const;
  void OverrideVisible(const Object* object, int32_t face, int32_t flag);
  void ClearOverrides();

  SceneRef handle() { return reinterpret_cast<SceneRef>(this); }
  static Scene* From(SceneRef ref) { return reinterpret_cast<Scene*>(ref); }

 private:
  // Camera axes from a view direction and an up hint; a hint along the view is replaced.
  static Scene FromAxes(bool perspective, const double look[3], const double up_hint[3],
                        Point3 origin, float scale, int32_t width, int32_t height);

  // Code 768 on its six floats: as written for any camera, and for a named view whose right_,
  // up_ and forward_ lie along world components X, Y and Z.
  using ProjectFunction = void (*)(const Scene& scene, float* values);
  static void ProjectAnyAxes(const Scene& scene, float* values);
  template <int X, int Y, int Z>
  static void ProjectAlong(const Scene& scene, float* values);

  // The inverse and the facing test as written for any camera.
  int32_t FacingAnyAxes(const Object& object, const Object::FaceSlot& slot) const;
  // VisibleFlags of a named view looking along world axis Axis (0 x, 1 y, 2 z), no overrides.
  template <int Axis>
  void FlagsAlong(const Object& object, int32_t first, int32_t count, int32_t* flags) const;

  // Double, rounded to float32 once per answer: both builds then answer the same bits, and
  // 769 undoes 768 to float32 precision.
  bool perspective_ = false;
  int32_t width_ = 0, height_ = 0;
  double right_[3] = {1, 0, 0}, up_[3] = {0, 1, 0}, forward_[3] = {0, 0, -1};  // camera axes
  double origin_[3] = {0, 0, 0};  // ortho: world centre; perspective: the eye
  double scale_ = 1.0;            // ortho: pixels per unit; perspective: focal length in pixels
  double near_ = 0.0;             // perspective: the least depth that is seen
  double center_x_ = 0.0, center_y_ = 0.0;  // the view's centre pixel: width / 2, height / 2
  // Named views only: each axis is a unit world axis, so a view coordinate is one world
  // coordinate. The answers are the same bits as the general formula's (see ProjectAlong).
  bool axis_aligned_ = false;
  int32_t axis_of_[3] = {0, 1, 2};        // the world component along right_, up_, forward_
  double signed_scale_[2] = {1.0, -1.0};  // right_ and -up_ on that component, times scale_
  ProjectFunction project_values_ = &ProjectAnyAxes;  // 768 for this camera
  std::map<std::pair<const Object*, int32_t>, int32_t> overrides_;
};

// Inline: every pick and every cut projects through here, once per vertex; project_values_ is
// the formula for this camera.
inline void Scene::ProjectValues(float* values) const { project_values_(*this, values); }

inline Point3 Scene::Project(Point3 world) const {
  float values[6] = {world.x, world.y, world.z, 0.0f, 0.0f, 0.0f};
  ProjectValues(values);
  return Point3{values[3], values[4], values[5]};
}

}  // namespace standin
