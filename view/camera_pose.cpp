/*
 * Turns a tab's camera into JSON, checks such JSON when it comes back, and rebuilds a camera from
 * it. ReadPose only fills a CameraPose; RestorePose copies its name, angles and size unchecked, so
 * it needs a pose that ReadPose accepted. Centre and scale are bounded last, because their bounds
 * come out of framing the scene.
 */
#include "view/camera_pose.h"

#include <algorithm>
#include <cmath>

#include "knife_session/view_framing.h"
#include "view/server_limits.h"

namespace {

using nlohmann::json;

constexpr double kMaxYaw = 1e6;  // orbiting adds up turns; any finite angle is a direction
// Slightly above pi/2 (1.570796), so a quarter turn rounded to float still passes.
constexpr double kMaxPitch = 1.5708;

// The range is tested on the double, before narrowing, so bounds that a float can hold keep the
// cast from overflowing. On failure out is left alone.
bool Finite(const json& value, double low, double high, float& out) {
  if (!value.is_number()) return false;
  const double number = value.get<double>();
  if (!std::isfinite(number) || number < low || number > high) return false;
  out = static_cast<float>(number);
  return true;
}

// Clamping serves as the range test: a value the clamp changes is refused, though out already
// holds the clamped number.
bool Pixels(const json& pose, const char* key, int32_t& out) {
  if (!pose.contains(key) || !pose[key].is_number_integer()) return false;
  const int64_t value = pose[key].get<int64_t>();
  out = static_cast<int32_t>(std::clamp<int64_t>(value, kMinTabViewPixels, kMaxTabViewPixels));
  return value == out;
}

}  // namespace

json PoseJson(const ViewCamera& camera) {
  return {{"named", camera.named},
          {"yaw", camera.yaw},
          {"pitch", camera.pitch},
          {"perspective", camera.perspective},
          {"width", camera.width},
          {"height", camera.height},
          {"center", {camera.center.x, camera.center.y, camera.center.z}},
          {"scale", camera.scale}};
}

bool ReadPose(const json& body, CameraPose& pose, std::string& why) {
  why = "pose is a camera as the state gives it";
  if (!body.is_object()) return false;
  const json& center = body.value("center", json());
  if (!body.contains("named") || !body["named"].is_string() || !body.contains("yaw") ||
      !body.contains("pitch") || !body.contains("scale") || !body.contains("perspective") ||
      !body["perspective"].is_boolean() || !center.is_array() || center.size() != 3) {
    return false;
  }
  pose.named = body["named"].get<std::string>();
  ViewSetup setup;
  if (!pose.named.empty() && !ParseViewName(pose.named, setup)) return false;
  pose.perspective = body["perspective"].get<bool>();
  constexpr double kHuge = 3e38;
  // The chain stops at the first bad field and leaves pose half filled, so a caller must not use
  // it after false. Scale is tested again as a float because 1e-60 passes as a double but narrows
  // to zero.
  return Finite(body["yaw"], -kMaxYaw, kMaxYaw, pose.yaw) &&
         Finite(body["pitch"], -kMaxPitch, kMaxPitch, pose.pitch) &&
         Finite(body["scale"], 0.0, kHuge, pose.scale) && pose.scale > 0.0f &&
         Finite(center[0], -kHuge, kHuge, pose.center.x) &&
         Finite(center[1], -kHuge, kHuge, pose.center.y) &&
         Finite(center[2], -kHuge, kHuge, pose.center.z) && Pixels(body, "width", pose.width) &&
         Pixels(body, "height", pose.height);
}

void RestorePose(ViewCamera& camera, const CameraPose& pose, const standin::Document& document) {
  camera = ViewCamera{};
  camera.named = pose.named;
  camera.yaw = pose.yaw;
  camera.pitch = pose.pitch;
  camera.perspective = pose.perspective;
  camera.width = pose.width;
  camera.height = pose.height;
  camera.frame_next = true;
  SceneFor(camera, document);  // sets the range zoom and pan keep to
  const float reach = kMaxPanPixels * camera.home_pixel;
  auto bound = [reach](float value, float home) {
    return std::clamp(value, home - reach, home + reach);
  };
  camera.center = {bound(pose.center.x, camera.home_center.x),
                   bound(pose.center.y, camera.home_center.y),
                   bound(pose.center.z, camera.home_center.z)};
  // With a home scale of 2 and a factor of 100, say, scale stays between 0.02 and 200.
  camera.scale = std::clamp(pose.scale, camera.home_scale / kMaxZoomFactor,
                            camera.home_scale * kMaxZoomFactor);
}
