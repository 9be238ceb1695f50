#include "view/camera.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxPitch = 1.5690f;  // just short of straight up: +y stays an up hint
constexpr float kOrbitRadiansPerPixel = 0.01f;
constexpr float kZoomPerStep = 1.15f;

struct NamedAngles {
  const char* name;
  float yaw, pitch;
};

constexpr float kQuarter = 1.57079632679f;
constexpr NamedAngles kNamedViews[] = {
    {"front", 0.0f, 0.0f},     {"back", 2.0f * kQuarter, 0.0f}, {"right", kQuarter, 0.0f},
    {"left", -kQuarter, 0.0f}, {"top", 0.0f, kQuarter},         {"bottom", 0.0f, -kQuarter},
};

// The part of the view's width and height left free on each side of a framed box.
constexpr float kFrameMargin = 0.08f;

// World units one pixel spans at point in scene.
float PixelSpan(const standin::Scene& scene, Point3 point) {
  const Point3 middle = scene.Project(point);
  const Point3 beside = scene.Unproject({middle.x + 1.0f, middle.y, middle.z});
  return std::hypot(beside.x - point.x, beside.y - point.y, beside.z - point.z);
}

// Zoom and pan are bounded about the view as framed now.
void MakeHome(ViewCamera& camera, const standin::Scene& scene) {
  const float pixel = PixelSpan(scene, camera.center);
  camera.home_center = camera.center;
  camera.home_scale = camera.scale;
  camera.home_pixel = std::isfinite(pixel) && pixel > 0.0f ? pixel : 1.0f;
}

}  // namespace

bool SetNamedView(ViewCamera& camera, const std::string& name) {
  ViewSetup setup;
  if (!ParseViewName(name, setup)) return false;
  camera.named = name;
  // Orbiting goes on from the named direction.
  const Point3 eye = setup.toward_eye;
  camera.yaw = std::atan2(eye.x, eye.z);
  camera.pitch = std::clamp(std::atan2(eye.y, std::hypot(eye.x, eye.z)), -kMaxPitch, kMaxPitch);
  for (const NamedAngles& view : kNamedViews) {
    if (name == view.name) camera.yaw = view.yaw, camera.pitch = view.pitch;
  }
  return true;
}

FramedView SceneFor(ViewCamera& camera, const standin::Document& document) {
  ViewSetup setup;
  if (camera.named.empty() || !ParseViewName(camera.named, setup)) {
    setup.toward_eye = TowardEye(camera);
    setup.axis_count = 2;  // any direction, not one of the named ones
  }
  setup.perspective = camera.perspective;
  setup.width = camera.width;
  setup.height = camera.height;
  if (!camera.frame_next) {
    setup.has_scale = true;
    setup.scale = camera.scale;
    setup.has_center = true;
    setup.center = camera.center;
  }
  const bool framing = camera.frame_next;
  FramedView framed = FrameView(setup, document);
  camera.center = framed.center;
  camera.scale = framed.scale;
  camera.frame_next = false;
  if (framing) MakeHome(camera, framed.scene);
  return framed;
}

void ZoomAt(ViewCamera& camera, const standin::Scene& scene, float steps, float x, float y) {
  const float before = camera.scale;
  Zoom(camera, steps);
  const float factor = camera.scale / before;
  if (!(factor > 0.0f) || !std::isfinite(factor) || factor == 1.0f) return;
  // Both projections scale the picture about the centre's pixel: a point at p goes to
  // c + factor (p - c). Panning by (1 - factor) (p - c) new pixels, which are that over factor
  // pixels of the scene before, brings the pointer's point back under it.
  const Point3 middle = scene.Project(camera.center);
  const float back = (1.0f - factor) / factor;
  Pan(camera, scene, (x - middle.x) * back, (y - middle.y) * back);
}

void SetProjection(ViewCamera& camera, const standin::Scene& scene,
                   const standin::Document& document, bool perspective) {
  const float before = PixelSpan(scene, camera.center);
  camera.perspective = perspective;
  camera.frame_next = false;
  const float after = PixelSpan(SceneFor(camera, document).scene, camera.center);
  const float ratio = after / before;
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) return;
  // A pixel's span goes as one over the scale in either projection.
  camera.scale *= ratio;
  camera.home_scale *= ratio;
}

void FrameBox(ViewCamera& camera, const standin::Document& document, Point3 low, Point3 high) {
  camera.center = {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f};
  camera.frame_next = false;
  // Projection is linear in the scale about the centre pixel: measure the box at the current
  // scale, then scale it into the view with a margin.
  const standin::Scene trial = SceneFor(camera, document).scene;
  const Point3 middle = trial.Project(camera.center);
  float reach_x = 0.0f, reach_y = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    const Point3 s = trial.Project({(corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                                    (corner & 4) ? high.z : low.z});
    reach_x = std::max(reach_x, std::fabs(s.x - middle.x));
    reach_y = std::max(reach_y, std::fabs(s.y - middle.y));
  }
  const float room = 0.5f - kFrameMargin;
  float fit = INFINITY;
  if (reach_x > 0.0f) fit = camera.width * room / reach_x;
  if (reach_y > 0.0f) fit = std::min(fit, camera.height * room / reach_y);
  // A single point is only centred.
  if (std::isfinite(fit) && fit > 0.0f) camera.scale *= fit;
  MakeHome(camera, SceneFor(camera, document).scene);
}

Point3 TowardEye(const ViewCamera& camera) {
  const float pitch = std::clamp(camera.pitch, -kMaxPitch, kMaxPitch);
  return {std::sin(camera.yaw) * std::cos(pitch), std::sin(pitch),
          std::cos(camera.yaw) * std::cos(pitch)};
}

void Orbit(ViewCamera& camera, float dx_pixels, float dy_pixels) {
  camera.named.clear();
  camera.yaw -= dx_pixels * kOrbitRadiansPerPixel;
  camera.pitch =
      std::clamp(camera.pitch + dy_pixels * kOrbitRadiansPerPixel, -kMaxPitch, kMaxPitch);
}

void Pan(ViewCamera& camera, const standin::Scene& scene, float dx_pixels, float dy_pixels) {
  // The centre moves so that the point under the pointer follows it: in the plane through the
  // centre that faces the viewer.
  const Point3 middle = scene.Project(camera.center);
  const Point3 moved = scene.Unproject({middle.x - dx_pixels, middle.y - dy_pixels, middle.z});
  const float reach = kMaxPanPixels * camera.home_pixel;
  auto bound = [reach](float value, float home) {
    return std::isfinite(value) ? std::clamp(value, home - reach, home + reach) : home;
  };
  camera.center = {bound(moved.x, camera.home_center.x), bound(moved.y, camera.home_center.y),
                   bound(moved.z, camera.home_center.z)};
}

void Zoom(ViewCamera& camera, float steps) {
  camera.scale *= std::pow(kZoomPerStep, std::clamp(steps, -20.0f, 20.0f));
  camera.scale = std::clamp(camera.scale, camera.home_scale / kMaxZoomFactor,
                            camera.home_scale * kMaxZoomFactor);
}

std::array<double, 16> ClipMatrix(const standin::Scene& scene, float depth_near, float depth_far) {
  // Screen x and y times w, depth and w are affine in the world point (w is the depth in a
  // perspective view, 1 otherwise): read each off the scene's own projection at four points.
  const bool perspective = scene.perspective();
  const float cx = scene.width() / 2.0f, cy = scene.height() / 2.0f;
  auto rows_at = [&](Point3 p, double out[4]) {
    const Point3 s = scene.Project(p);
    const double w = perspective ? s.z : 1.0;
    out[0] = s.x * w;
    out[1] = s.y * w;
    out[2] = s.z;
    out[3] = w;
  };
  const Point3 base = scene.Unproject({cx, cy, (depth_near + depth_far) * 0.5f});
  const double reach = std::max(1e-3, std::fabs(static_cast<double>(depth_far) - depth_near));
  double at_base[4];
  rows_at(base, at_base);
  double affine[4][4];  // [row][x, y, z, constant]
  for (int axis = 0; axis < 3; ++axis) {
    Point3 p = base;
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) += static_cast<float>(reach);
    const double step = (axis == 0 ? p.x - base.x : axis == 1 ? p.y - base.y : p.z - base.z);
    double at_p[4];
    rows_at(p, at_p);
    for (int row = 0; row < 4; ++row) affine[row][axis] = (at_p[row] - at_base[row]) / step;
  }
  for (int row = 0; row < 4; ++row) {
    affine[row][3] =
        at_base[row] - affine[row][0] * base.x - affine[row][1] * base.y - affine[row][2] * base.z;
  }
  // Pixel centres: window x = screen x + 0.5; NDC y points up while screen y points down.
  const double width = scene.width(), height = scene.height();
  double n = depth_near, f = depth_far;
  if (!(f > n)) f = n + 1.0;
  double clip[4][4];
  for (int k = 0; k < 4; ++k) {
    const double sx = affine[0][k], sy = affine[1][k], d = affine[2][k], w = affine[3][k];
    clip[0][k] = 2.0 / width * (sx + 0.5 * w) - w;
    clip[1][k] = w - 2.0 / height * (sy + 0.5 * w);
    if (perspective) {
      // w is the depth itself here, so the constant goes on the constant column.
      clip[2][k] = (f + n) / (f - n) * d - (k == 3 ? 2.0 * f * n / (f - n) : 0.0);
    } else {
      clip[2][k] = 2.0 / (f - n) * d - (f + n) / (f - n) * w;
    }
    clip[3][k] = w;
  }
  std::array<double, 16> column_major{};
  for (int row = 0; row < 4; ++row) {
    for (int k = 0; k < 4; ++k) column_major[k * 4 + row] = clip[row][k];
  }
  return column_major;
}
