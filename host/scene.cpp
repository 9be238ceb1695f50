// [SECTION] Scene: camera axes, the projection of codes 768 and 769, and face visibility.
//
// Everything is computed in double and rounded to float32 once per answer. Only +, -, *, / and
// sqrt are used, which IEEE rounds exactly, so the x86-64 and the i686 builds agree to the bit.
#include "host/scene.h"

#include <math.h>

#include "host/object.h"

namespace standin {

namespace {

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// False for the zero vector, which is left as it is.
bool Normalise(double v[3]) {
  const double length = sqrt(Dot(v, v));
  if (!(length > 0.0)) return false;
  for (int i = 0; i < 3; ++i) v[i] /= length;
  return true;
}

struct NamedView {
  double look[3];
  double up[3];
};

// Indexed by ViewDirection. Right is look x up: front +x, back -x, left (from -x) +z,
// right (from +x) -z, top and bottom +x.
constexpr NamedView kNamedViews[] = {
    {{0, 0, -1}, {0, 1, 0}},   // front
    {{0, 0, 1}, {0, 1, 0}},    // back
    {{1, 0, 0}, {0, 1, 0}},    // left
    {{-1, 0, 0}, {0, 1, 0}},   // right
    {{0, -1, 0}, {0, 0, -1}},  // top
    {{0, 1, 0}, {0, 0, 1}},    // bottom
};

}  // namespace

Scene Scene::FromAxes(bool perspective, const double look[3], const double up_hint[3],
                      Point3 origin, float scale, int32_t width, int32_t height) {
  Scene scene;
  scene.perspective_ = perspective;
  scene.width_ = width;
  scene.height_ = height;
  scene.origin_[0] = origin.x;
  scene.origin_[1] = origin.y;
  scene.origin_[2] = origin.z;
  scene.scale_ = scale;

  double forward[3] = {look[0], look[1], look[2]};
  if (!Normalise(forward)) {
    forward[0] = 0.0;
    forward[1] = 0.0;
    forward[2] = -1.0;
  }
  double right[3];
  Cross(forward, up_hint, right);
  if (!Normalise(right)) {
    // The hint lies along the view: take the world axis the view is least aligned with.
    double fallback[3] = {0.0, 0.0, 0.0};
    int least = 0;
    for (int i = 1; i < 3; ++i) {
      if (fabs(forward[i]) < fabs(forward[least])) least = i;
    }
    fallback[least] = 1.0;
    Cross(forward, fallback, right);
    Normalise(right);
  }
  double up[3];
  Cross(right, forward, up);
  for (int i = 0; i < 3; ++i) {
    scene.forward_[i] = forward[i];
    scene.right_[i] = right[i];
    scene.up_[i] = up[i];
  }
  return scene;
}

Scene Scene::Orthographic(ViewDirection direction, Point3 center, float pixels_per_unit,
                          int32_t width, int32_t height) {
  const NamedView& view = kNamedViews[static_cast<int>(direction)];
  return FromAxes(false, view.look, view.up, center, pixels_per_unit, width, height);
}

Scene Scene::OrthographicAlong(Point3 look, Point3 up, Point3 center, float pixels_per_unit,
                               int32_t width, int32_t height) {
  const double look_axis[3] = {look.x, look.y, look.z};
  const double up_hint[3] = {up.x, up.y, up.z};
  return FromAxes(false, look_axis, up_hint, center, pixels_per_unit, width, height);
}

Scene Scene::Perspective(Point3 eye, Point3 target, Point3 up, float focal_pixels, int32_t width,
                         int32_t height) {
  const double look_axis[3] = {static_cast<double>(target.x) - eye.x,
                               static_cast<double>(target.y) - eye.y,
                               static_cast<double>(target.z) - eye.z};
  const double up_hint[3] = {up.x, up.y, up.z};
  return FromAxes(true, look_axis, up_hint, eye, focal_pixels, width, height);
}

Point3 Scene::Unproject(Point3 screen) const {
  const double from_center_x = screen.x - width_ / 2.0;
  const double from_center_y = height_ / 2.0 - screen.y;
  const double depth = screen.z;
  double view_x, view_y;
  if (perspective_) {
    view_x = from_center_x * depth / scale_;
    view_y = from_center_y * depth / scale_;
  } else {
    view_x = from_center_x / scale_;
    view_y = from_center_y / scale_;
  }
  double world[3];
  for (int i = 0; i < 3; ++i) {
    world[i] = origin_[i] + view_x * right_[i] + view_y * up_[i] + depth * forward_[i];
  }
  return Point3{static_cast<float>(world[0]), static_cast<float>(world[1]),
                static_cast<float>(world[2])};
}

int32_t Scene::FaceVisible(const Object& object, int32_t face) const {
  if (!overrides_.empty()) {
    const auto found = overrides_.find(std::make_pair(&object, face));
    if (found != overrides_.end()) return found->second;
  }
  if (static_cast<uint32_t>(face) >= object.faces.size()) return 0;
  const Object::FaceSlot& slot = object.faces[face];
  if (slot.point_count == 0) return 0;
  if (slot.point_count <= 2) return 1;

  // Newell's normal, about the first corner so that far-off meshes keep their digits.
  const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
  const Point3 first = object.Vertex(corners[0]);
  double normal[3] = {0.0, 0.0, 0.0};
  double previous[3] = {0.0, 0.0, 0.0};
  for (int32_t i = 1; i <= slot.point_count; ++i) {
    double current[3] = {0.0, 0.0, 0.0};
    if (i < slot.point_count) {
      const Point3 p = object.Vertex(corners[i]);
      current[0] = static_cast<double>(p.x) - first.x;
      current[1] = static_cast<double>(p.y) - first.y;
      current[2] = static_cast<double>(p.z) - first.z;
    }
    normal[0] += (previous[1] - current[1]) * (previous[2] + current[2]);
    normal[1] += (previous[2] - current[2]) * (previous[0] + current[0]);
    normal[2] += (previous[0] - current[0]) * (previous[1] + current[1]);
    for (int k = 0; k < 3; ++k) previous[k] = current[k];
  }
  if (normal[0] == 0.0 && normal[1] == 0.0 && normal[2] == 0.0) return 0;

  double toward_camera[3];
  if (perspective_) {
    toward_camera[0] = origin_[0] - first.x;
    toward_camera[1] = origin_[1] - first.y;
    toward_camera[2] = origin_[2] - first.z;
  } else {
    toward_camera[0] = -forward_[0];
    toward_camera[1] = -forward_[1];
    toward_camera[2] = -forward_[2];
  }
  return Dot(normal, toward_camera) > 0.0 ? 1 : 0;
}

void Scene::OverrideVisible(const Object* object, int32_t face, int32_t flag) {
  overrides_[std::make_pair(object, face)] = flag;
}

void Scene::ClearOverrides() { overrides_.clear(); }

}  // namespace standin
