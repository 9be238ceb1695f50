// [SECTION] Scene: camera axes, the projection of codes 768 and 769, and face visibility.
//
// Everything is computed in double and rounded to float32 once per answer. Only +, -, *, / and
// sqrt are used, which IEEE rounds exactly, so the x86-64 and the i686 builds agree to the bit.
#include "host/scene.h"

#include <float.h>
#include <math.h>
#include <string.h>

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

// An object's vertex positions as its faces read them: a vertex lost from the array reads as the
// origin.
struct CornerReader {
  const Point3* positions;
  uint32_t count;

  explicit CornerReader(const Object& object)
      : positions(object.positions.data()), count(static_cast<uint32_t>(object.positions.size())) {}
  Point3 operator()(int32_t vertex) const {
    return static_cast<uint32_t>(vertex) < count ? positions[vertex] : Point3{0.0f, 0.0f, 0.0f};
  }
};

template <int Axis>
inline float Coordinate(const Point3& p) {
  return Axis == 0 ? p.x : Axis == 1 ? p.y : p.z;
}

// Facing of a face in an orthographic view along world axis Axis, toward = -forward on that axis
// (+-1): the sign of dot(normal, -forward), whose other terms are zeros, is the sign of the
// normal's Axis component times toward. That component is summed in the same operations as
// the whole normal in FacingAnyAxes. -1 when a corner has a coordinate that is not finite: the
// other components, then not finite either, would turn the dot into NaN.
template <int Axis>
__attribute__((always_inline)) inline int32_t FacingAlongAxis(const CornerReader& read,
                                                              const int32_t* corner_vertices,
                                                              const Object::FaceSlot& slot,
                                                              double toward) {
  constexpr int kA = (Axis + 1) % 3;
  constexpr int kB = (Axis + 2) % 3;
  const int32_t n = slot.point_count;
  if (n == 0) return 0;
  if (n <= 2) return 1;
  const int32_t* corners = corner_vertices + slot.first_corner;
  const Point3 first = read(corners[0]);
  const double first_a = Coordinate<kA>(first);
  const double first_b = Coordinate<kB>(first);
  // x - x is 0 for a finite x and NaN otherwise; one along kA or kB leaves the sum not finite.
  float along = Coordinate<Axis>(first) - Coordinate<Axis>(first);
  double sum = 0.0, previous_a = 0.0, previous_b = 0.0;
  for (int32_t i = 1; i < n; ++i) {
    const Point3 p = read(corners[i]);
    const double current_a = static_cast<double>(Coordinate<kA>(p)) - first_a;
    const double current_b = static_cast<double>(Coordinate<kB>(p)) - first_b;
    along += Coordinate<Axis>(p) - Coordinate<Axis>(p);
    sum += (previous_a - current_a) * (previous_b + current_b);
    previous_a = current_a;
    previous_b = current_b;
  }
  sum += (previous_a - 0.0) * (previous_b + 0.0);  // back to the first corner, at the origin
  if (!(along == 0.0f && fabs(sum) <= DBL_MAX)) return -1;
  return sum * toward > 0.0 ? 1 : 0;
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

// x and y in one 8-byte store and depth in another: the caller reads the answer back at once, as
// a Point3 (8 + 4 bytes), and a load that spans two stores waits for both to reach the cache.
inline void StoreAnswer(double screen_x, double screen_y, double depth, float* values) {
  const float screen_xy[2] = {static_cast<float>(screen_x), static_cast<float>(screen_y)};
  memcpy(values + 3, screen_xy, sizeof(screen_xy));
  values[5] = static_cast<float>(depth);
}

}  // namespace

void Scene::ProjectAnyAxes(const Scene& scene, float* values) {
  const double offset[3] = {values[0] - scene.origin_[0], values[1] - scene.origin_[1],
                            values[2] - scene.origin_[2]};
  const double* right = scene.right_;
  const double* up = scene.up_;
  const double* forward = scene.forward_;
  const double view_x = offset[0] * right[0] + offset[1] * right[1] + offset[2] * right[2];
  const double view_y = offset[0] * up[0] + offset[1] * up[1] + offset[2] * up[2];
  const double depth = offset[0] * forward[0] + offset[1] * forward[1] + offset[2] * forward[2];
  if (scene.perspective_) {
    // A point behind the camera would divide into a mirror image inside the view.
    if (!(depth > scene.near_)) {
      StoreAnswer(kBehindCamera, kBehindCamera, depth, values);
      return;
    }
    StoreAnswer(scene.center_x_ + scene.scale_ * view_x / depth,
                scene.center_y_ - scene.scale_ * view_y / depth, depth, values);
  } else {
    StoreAnswer(scene.center_x_ + view_x * scene.scale_, scene.center_y_ - view_y * scene.scale_,
                depth, values);
  }
}

// The dot products collapse. A zero axis component adds a signed zero to the other terms, which
// changes a sum only in its sign when the sum is zero: screen x and y are centre +- view * scale,
// whose zero is +0 either way, and depth keeps all three terms, regrouped (a sum of zeros and at
// most one other term is the same in any order). A coordinate that is not finite makes the depth
// so too (inf x 0 is NaN); then the general formula answers.
template <int X, int Y, int Z>
void Scene::ProjectAlong(const Scene& scene, float* values) {
  const double offset_x = values[X] - scene.origin_[X];
  const double offset_y = values[Y] - scene.origin_[Y];
  const double offset_z = values[Z] - scene.origin_[Z];
  const double* forward = scene.forward_;
  const double depth = offset_z * forward[Z] + (offset_x * forward[X] + offset_y * forward[Y]);
  // depth - depth is 0 when depth is finite, NaN when it is not.
  const double spread = depth - depth;
  if (spread != spread) return ProjectAnyAxes(scene, values);
  // signed_scale_ is the axis's +-1 times scale_, negated for y: the same products, as signs are
  // exact, and centre_y + (-v) is centre_y - v.
  StoreAnswer(scene.center_x_ + offset_x * scene.signed_scale_[0],
              scene.center_y_ + offset_y * scene.signed_scale_[1], depth, values);
}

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
  scene.center_x_ = width / 2.0;
  scene.center_y_ = height / 2.0;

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
  Scene scene = FromAxes(false, view.look, view.up, center, pixels_per_unit, width, height);
  // Each axis comes out as exactly +-1 on one world axis and zeros elsewhere.
  const double* axes[3] = {scene.right_, scene.up_, scene.forward_};
  bool unit = true;
  for (int a = 0; a < 3; ++a) {
    int found = -1;
    for (int i = 0; i < 3; ++i) {
      if (fabs(axes[a][i]) == 1.0) {
        found = i;
      } else if (axes[a][i] != 0.0) {
        unit = false;
      }
    }
    unit &= found >= 0;
    scene.axis_of_[a] = found >= 0 ? found : a;
  }
  scene.axis_aligned_ = unit;
  scene.signed_scale_[0] = scene.right_[scene.axis_of_[0]] * scene.scale_;
  scene.signed_scale_[1] = -(scene.up_[scene.axis_of_[1]] * scene.scale_);
  if (unit) {
    // Distinct components, as the axes are orthogonal: one of the six orders.
    const int32_t order = scene.axis_of_[0] * 3 + scene.axis_of_[1];
    switch (order) {
      case 0 * 3 + 1: scene.project_values_ = &ProjectAlong<0, 1, 2>; break;
      case 0 * 3 + 2: scene.project_values_ = &ProjectAlong<0, 2, 1>; break;
      case 1 * 3 + 0: scene.project_values_ = &ProjectAlong<1, 0, 2>; break;
      case 1 * 3 + 2: scene.project_values_ = &ProjectAlong<1, 2, 0>; break;
      case 2 * 3 + 0: scene.project_values_ = &ProjectAlong<2, 0, 1>; break;
      case 2 * 3 + 1: scene.project_values_ = &ProjectAlong<2, 1, 0>; break;
      default: break;
    }
  }
  return scene;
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
  Scene scene = FromAxes(true, look_axis, up_hint, eye, focal_pixels, width, height);
  scene.near_ = 1e-3 * sqrt(Dot(look_axis, look_axis));
  return scene;
}

// 769 runs a few times a gesture, never per vertex: one formula serves every camera.
Point3 Scene::Unproject(Point3 screen) const {
  const double from_center_x = screen.x - center_x_;
  const double from_center_y = center_y_ - screen.y;
  // A perspective point asked for nearer the eye than the near plane (a guide drawn over the
  // model) is put just past that plane on the same pixel's ray: so close to the eye its world
  // coordinates would round, in single precision, off that ray, and a point at or before the
  // plane does not project at all.
  const double depth =
      perspective_ && screen.z >= 0.0f && screen.z < 2.0 * near_ ? 2.0 * near_ : screen.z;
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
  if (axis_aligned_) {
    const CornerReader read(object);
    const int32_t* corners = object.corner_vertices.data();
    const int32_t axis = axis_of_[2];
    const double toward = -forward_[axis];
    const int32_t facing = axis == 0   ? FacingAlongAxis<0>(read, corners, slot, toward)
                           : axis == 1 ? FacingAlongAxis<1>(read, corners, slot, toward)
                                       : FacingAlongAxis<2>(read, corners, slot, toward);
    if (facing >= 0) return facing;
  }
  return FacingAnyAxes(object, slot);
}

void Scene::VisibleFlags(const Object& object, int32_t count, int32_t* flags) const {
  VisibleFlags(object, 0, count, flags);
}

void Scene::VisibleFlags(const Object& object, int32_t first, int32_t count, int32_t* flags) const {
  const int32_t slots = static_cast<int32_t>(object.faces.size());
  const int32_t known =
      first < 0 || first >= slots ? 0 : (count < slots - first ? count : slots - first);
  if (!overrides_.empty()) {
    for (int32_t i = 0; i < known; ++i) flags[i] = FaceVisible(object, first + i);
  } else if (axis_aligned_) {
    switch (axis_of_[2]) {
      case 0: FlagsAlong<0>(object, first, known, flags); break;
      case 1: FlagsAlong<1>(object, first, known, flags); break;
      default: FlagsAlong<2>(object, first, known, flags); break;
    }
  } else {
    const Object::FaceSlot* slot = object.faces.data() + first;
    for (int32_t i = 0; i < known; ++i) flags[i] = FacingAnyAxes(object, slot[i]);
  }
  for (int32_t i = known; i < count; ++i) flags[i] = 0;
}

template <int Axis>
void Scene::FlagsAlong(const Object& object, int32_t first, int32_t count, int32_t* flags) const {
  const CornerReader read(object);
  const int32_t* corners = object.corner_vertices.data();
  const Object::FaceSlot* slot = object.faces.data() + first;
  const double toward = -forward_[Axis];
  for (int32_t i = 0; i < count; ++i) {
    const int32_t facing = FacingAlongAxis<Axis>(read, corners, slot[i], toward);
    flags[i] = facing >= 0 ? facing : FacingAnyAxes(object, slot[i]);
  }
}

int32_t Scene::FacingAnyAxes(const Object& object, const Object::FaceSlot& slot) const {
  if (slot.point_count == 0) return 0;
  const int32_t* corners = object.corner_vertices.data() + slot.first_corner;
  const CornerReader read(object);
  if (perspective_) {
    // A face behind the camera, or crossing its near plane, is not seen, whatever its size.
    for (int32_t i = 0; i < slot.point_count; ++i) {
      const Point3 p = read(corners[i]);
      const double depth = (p.x - origin_[0]) * forward_[0] + (p.y - origin_[1]) * forward_[1] +
                           (p.z - origin_[2]) * forward_[2];
      if (!(depth > near_)) return 0;
    }
  }
  if (slot.point_count <= 2) return 1;

  // Newell's normal, about the first corner so that far-off meshes keep their digits.
  const Point3 first = read(corners[0]);
  double normal[3] = {0.0, 0.0, 0.0};
  double previous[3] = {0.0, 0.0, 0.0};
  for (int32_t i = 1; i <= slot.point_count; ++i) {
    double current[3] = {0.0, 0.0, 0.0};
    if (i < slot.point_count) {
      const Point3 p = read(corners[i]);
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
