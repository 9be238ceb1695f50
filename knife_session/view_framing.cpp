#include "knife_session/view_framing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "frame/pick_radius.h"
#include "mesh_files/work_threads.h"

namespace {

struct NamedAxis {
  const char* name;
  standin::ViewDirection direction;
  Point3 toward_eye;
};

// Front looks down -z, so its viewer sits on +z; the others follow.
constexpr NamedAxis kAxes[] = {
    {"front", standin::ViewDirection::kFront, {0.0f, 0.0f, 1.0f}},
    {"back", standin::ViewDirection::kBack, {0.0f, 0.0f, -1.0f}},
    {"right", standin::ViewDirection::kRight, {1.0f, 0.0f, 0.0f}},
    {"left", standin::ViewDirection::kLeft, {-1.0f, 0.0f, 0.0f}},
    {"top", standin::ViewDirection::kTop, {0.0f, 1.0f, 0.0f}},
    {"bottom", standin::ViewDirection::kBottom, {0.0f, -1.0f, 0.0f}},
};

constexpr float kMarginFraction = 0.06f;                // of the smaller view side, on every side
constexpr float kMinMarginPixels = kPickRadius + 2.0f;  // border vertices within the pick radius
constexpr float kEyeDistanceRadii = 3.0f;               // perspective eye, in bounding-sphere radii
// The largest radius whose eye distance, kEyeDistanceRadii of it past the centre, stays a float.
constexpr double kLargestRadius = 3.4e38 / (kEyeDistanceRadii + 1.0);

struct Box {
  Point3 low, high;
  bool empty = true;
  void Add(Point3 p) {
    if (empty) {
      low = high = p;
      empty = false;
      return;
    }
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
  }

  // Boxes of consecutive vertices joined in order: min and max keep the first of equal values
  // (-0 before +0) as one pass over them does, so the box is the same on any threads.
  void Add(const Box& later) {
    if (later.empty) return;
    if (empty) {
      *this = later;
      return;
    }
    low = {std::min(low.x, later.low.x), std::min(low.y, later.low.y),
           std::min(low.z, later.low.z)};
    high = {std::max(high.x, later.high.x), std::max(high.y, later.high.y),
            std::max(high.z, later.high.z)};
  }
};

// The finite vertices of object, all into all and, when it is visible, into visible as well.
void BoxObject(const standin::Object& object, int threads, Box& visible, Box& all) {
  const size_t count = static_cast<size_t>(object.VertexCount());
  std::vector<Box> parts(PartCount(count));
  RunInParts(count, threads, [&](size_t part, size_t begin, size_t end) {
    for (size_t v = begin; v < end; ++v) {
      const Point3 p = object.Vertex(static_cast<int32_t>(v));
      if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) parts[part].Add(p);
    }
  });
  for (const Box& part : parts) {
    all.Add(part);
    if (object.visible) visible.Add(part);
  }
}

Box VisibleBox(const standin::Document& document, int threads) {
  Box visible, all;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr) BoxObject(*object, threads, visible, all);
  }
  if (!visible.empty) return visible;
  if (!all.empty) return all;
  Box unit;
  unit.Add(Point3{-1.0f, -1.0f, -1.0f});
  unit.Add(Point3{1.0f, 1.0f, 1.0f});
  return unit;
}

Point3 Normalised(Point3 v) {
  float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return {v.x / length, v.y / length, v.z / length};
}

standin::Scene MakeScene(const ViewSetup& setup, Point3 center, float scale, float radius) {
  Point3 toward = Normalised(setup.toward_eye);
  if (!setup.perspective) {
    if (setup.axis_count == 1) {
      return standin::Scene::Orthographic(setup.single, center, scale, setup.width, setup.height);
    }
    return standin::Scene::OrthographicAlong({-toward.x, -toward.y, -toward.z}, {0.0f, 1.0f, 0.0f},
                                             center, scale, setup.width, setup.height);
  }
  // Straight down or up, +y cannot be the up hint; the far side (-z) is up on screen then.
  Point3 up = {0.0f, 1.0f, 0.0f};
  if (setup.axis_count == 1 && setup.single == standin::ViewDirection::kTop)
    up = {0.0f, 0.0f, -1.0f};
  if (setup.axis_count == 1 && setup.single == standin::ViewDirection::kBottom)
    up = {0.0f, 0.0f, 1.0f};
  float distance = radius * kEyeDistanceRadii;
  Point3 eye = {center.x + toward.x * distance, center.y + toward.y * distance,
                center.z + toward.z * distance};
  return standin::Scene::Perspective(eye, center, up, scale, setup.width, setup.height);
}

// The box's centre (the given one, if any) and the radius of its bounding sphere.
struct Extent {
  Point3 center;
  float radius;
  // Coordinates near the largest floats overflow the box's sums: it is then measured in double,
  // and huge_radius is the true radius, which radius holds only up to kLargestRadius.
  bool huge = false;
  double huge_radius = 0.0;
};

Extent Measure(const ViewSetup& setup, const Box& box) {
  Extent extent;
  extent.center = setup.has_center
                      ? setup.center
                      : Point3{(box.low.x + box.high.x) * 0.5f, (box.low.y + box.high.y) * 0.5f,
                               (box.low.z + box.high.z) * 0.5f};
  const Point3 half = {(box.high.x - box.low.x) * 0.5f, (box.high.y - box.low.y) * 0.5f,
                       (box.high.z - box.low.z) * 0.5f};
  extent.radius = std::sqrt(half.x * half.x + half.y * half.y + half.z * half.z);
  const Point3 center = extent.center;
  extent.huge = !std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z) ||
                !std::isfinite(extent.radius);
  if (extent.huge) {
    const double low[3] = {box.low.x, box.low.y, box.low.z};
    const double high[3] = {box.high.x, box.high.y, box.high.z};
    double middle[3], squares = 0.0;
    for (int k = 0; k < 3; ++k) {
      middle[k] = (low[k] + high[k]) * 0.5;
      squares += (high[k] - low[k]) * 0.5 * ((high[k] - low[k]) * 0.5);
    }
    if (!setup.has_center) {
      extent.center = {static_cast<float>(middle[0]), static_cast<float>(middle[1]),
                       static_cast<float>(middle[2])};
    }
    extent.huge_radius = std::sqrt(squares);
    extent.radius = static_cast<float>(std::min<double>(extent.huge_radius, kLargestRadius));
  }
  if (!(extent.radius > 0.0f)) extent.radius = 1.0f;
  return extent;
}

// The scale at which the farthest box corner meets the margin. Projection is linear in the scale
// about the centre pixel: it projects once at a trial scale (scaled down for a huge box, so that
// it stays finite), then scales that.
float FittingScale(const ViewSetup& setup, const Box& box, const Extent& extent) {
  float trial_scale = static_cast<float>(std::min(setup.width, setup.height));
  if (extent.huge) trial_scale = static_cast<float>(trial_scale / extent.huge_radius);
  standin::Scene trial = MakeScene(setup, extent.center, trial_scale, extent.radius);
  Point3 middle = trial.Project(extent.center);
  float reach_x = 0.0f, reach_y = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    Point3 p = {(corner & 1) ? box.high.x : box.low.x, (corner & 2) ? box.high.y : box.low.y,
                (corner & 4) ? box.high.z : box.low.z};
    Point3 s = trial.Project(p);
    reach_x = std::max(reach_x, std::fabs(s.x - middle.x));
    reach_y = std::max(reach_y, std::fabs(s.y - middle.y));
  }
  float margin = std::max(
      kMinMarginPixels, kMarginFraction * static_cast<float>(std::min(setup.width, setup.height)));
  float room_x = std::max(1.0f, setup.width * 0.5f - margin);
  float room_y = std::max(1.0f, setup.height * 0.5f - margin);
  float fit = 0.0f;
  if (reach_x > 0.0f) fit = room_x / reach_x;
  if (reach_y > 0.0f) fit = fit > 0.0f ? std::min(fit, room_y / reach_y) : room_y / reach_y;
  if (!(fit > 0.0f) || !std::isfinite(fit)) fit = 1.0f;
  return trial_scale * fit;
}

// Which way the scene's depth grows does not depend on where it is probed: near the centre, at a
// distance the centre's precision still tells apart.
bool FarHasLargerDepth(const standin::Scene& scene, const ViewSetup& setup, const Extent& extent) {
  const Point3 toward = Normalised(setup.toward_eye);
  const Point3 center = extent.center;
  const float probe = extent.huge ? std::max(std::fabs(center.x),
                                             std::max(std::fabs(center.y), std::fabs(center.z))) *
                                            1e-3f +
                                        extent.radius * 1e-3f
                                  : extent.radius;
  const Point3 farther = {center.x - toward.x * probe, center.y - toward.y * probe,
                          center.z - toward.z * probe};
  return scene.Project(farther).z > scene.Project(center).z;
}

}  // namespace

bool ParseViewName(const std::string& name, ViewSetup& setup) {
  std::vector<int> used;
  std::stringstream parts(name);
  std::string part;
  Point3 sum = {0.0f, 0.0f, 0.0f};
  while (std::getline(parts, part, '-')) {
    int found = -1;
    for (int i = 0; i < 6; ++i) {
      if (part == kAxes[i].name) found = i;
    }
    if (found < 0) return false;
    for (int other : used) {
      if (other / 2 == found / 2) return false;  // repeated, or opposite of one already named
    }
    used.push_back(found);
    sum = {sum.x + kAxes[found].toward_eye.x, sum.y + kAxes[found].toward_eye.y,
           sum.z + kAxes[found].toward_eye.z};
  }
  if (used.empty() || used.size() > 3 || name.back() == '-') return false;
  setup.toward_eye = sum;
  setup.axis_count = static_cast<int32_t>(used.size());
  setup.single = kAxes[used[0]].direction;
  return true;
}

FramedView FrameView(const ViewSetup& setup, const standin::Document& document) {
  const Box box = VisibleBox(document, setup.threads);
  const Extent extent = Measure(setup, box);
  const float scale = setup.has_scale ? setup.scale : FittingScale(setup, box, extent);
  FramedView framed{MakeScene(setup, extent.center, scale, extent.radius), true, extent.center,
                    scale, std::string()};
  if (setup.perspective && extent.huge_radius > kLargestRadius) {
    char across[32];
    std::snprintf(across, sizeof(across), "%.3g", 2.0 * extent.huge_radius);
    framed.unframed = std::string("the mesh is ") + across +
                      " units across, too far for a perspective eye to stand back from in single "
                      "precision (an orthographic view frames it)";
  }
  framed.far_has_larger_depth = FarHasLargerDepth(framed.scene, setup, extent);
  return framed;
}
