/*
 * Turns JSON bodies into CameraRequest and ObjectRequest records, checking types and ranges on the
 * way. ReadCameraRequest reads the client, then the operation, then the fields that operation
 * needs; ReadObjectRequest reads optional fields that may be combined. The helpers fill the
 * caller's record as they go and often set why before testing. After false the record may
 * therefore be partly filled, and after true why may still hold text.
 */
#include "view/page_requests.h"

#include <cmath>
#include <utility>

namespace {

using nlohmann::json;

// Pixel moves and zoom steps beyond these are no gesture a page sends.
constexpr double kMaxMovePixels = 1e5;
constexpr double kMaxZoomSteps = 100;

// The contains test must come first, because operator[] on a const json needs the key to exist; it
// is also false for a body that is no object. out is written before the range test, so callers
// pass locals and copy them only on true.
bool Number(const json& body, const char* key, double low, double high, double& out) {
  if (!body.contains(key) || !body[key].is_number()) return false;
  out = body[key].get<double>();
  return std::isfinite(out) && out >= low && out <= high;
}

struct OpName {
  const char* name;
  CameraOp op;
};
// The exact, case-sensitive spellings of "op"; a CameraOp without a row here cannot be requested.
constexpr OpName kOps[] = {
    {"orbit", CameraOp::kOrbit},
    {"pan", CameraOp::kPan},
    {"zoom", CameraOp::kZoom},
    {"view", CameraOp::kView},
    {"projection", CameraOp::kProjection},
    {"frame", CameraOp::kFrame},
    {"size", CameraOp::kSize},
    {"restore", CameraOp::kRestore},
};

bool ReadOp(const json& body, CameraOp& op) {
  if (!body.contains("op") || !body["op"].is_string()) return false;
  const std::string name = body["op"].get<std::string>();
  for (const OpName& known : kOps) {
    if (name == known.name) {
      op = known.op;
      return true;
    }
  }
  return false;
}

bool ReadFrameTarget(const json& body, FrameTarget& target, std::string& why) {
  // With no target the caller's value stays, which is kAll in a fresh CameraRequest.
  if (!body.contains("target")) return true;
  const json& name = body["target"];
  why = "target is all, object or cut";
  // Needed before the loop, since get<std::string> throws on any other JSON type.
  if (!name.is_string()) return false;
  constexpr std::pair<const char*, FrameTarget> kTargets[] = {
      {"all", FrameTarget::kAll},
      {"object", FrameTarget::kCurrentObject},
      {"cut", FrameTarget::kLastCut},
  };
  for (const auto& [known, value] : kTargets) {
    if (name.get<std::string>() == known) {
      target = value;
      return true;
    }
  }
  return false;
}

// The fields of each operation; false with why set when one is missing or out of range.
bool ReadOperands(const json& body, CameraRequest& request, std::string& why) {
  double a = 0.0, b = 0.0;
  // ReadOp must have set op by now, as it decides which fields are looked at.
  switch (request.op) {
    case CameraOp::kOrbit:
    case CameraOp::kPan:
      why = "dx and dy are needed";
      if (!Number(body, "dx", -kMaxMovePixels, kMaxMovePixels, a) ||
          !Number(body, "dy", -kMaxMovePixels, kMaxMovePixels, b)) {
        return false;
      }
      request.dx = static_cast<float>(a);
      request.dy = static_cast<float>(b);
      return true;
    case CameraOp::kZoom:
      why = "steps is needed";
      if (!Number(body, "steps", -kMaxZoomSteps, kMaxZoomSteps, a)) return false;
      request.steps = static_cast<float>(a);
      // With neither x nor y, at_pointer stays false. One without the other is refused, because
      // both are read below.
      if (!body.contains("x") && !body.contains("y")) return true;
      why = "x and y are pixels";
      if (!Number(body, "x", -kMaxMovePixels, kMaxMovePixels, a) ||
          !Number(body, "y", -kMaxMovePixels, kMaxMovePixels, b)) {
        return false;
      }
      request.at_pointer = true;
      request.x = static_cast<float>(a);
      request.y = static_cast<float>(b);
      return true;
    case CameraOp::kView:
      why = "unknown view";
      if (!body.contains("name") || !body["name"].is_string()) return false;
      request.view_name = body["name"].get<std::string>();
      return true;
    case CameraOp::kProjection:
      why = "perspective is needed";
      if (!body.contains("perspective") || !body["perspective"].is_boolean()) return false;
      request.perspective = body["perspective"].get<bool>();
      return true;
    case CameraOp::kFrame: return ReadFrameTarget(body, request.target, why);
    case CameraOp::kSize:
      why = "width and height " + std::to_string(kMinTabViewPixels) + ".." +
            std::to_string(kMaxTabViewPixels) + " are needed";
      if (!Number(body, "width", kMinTabViewPixels, kMaxTabViewPixels, a) ||
          !Number(body, "height", kMinTabViewPixels, kMaxTabViewPixels, b)) {
        return false;
      }
      // Checked before value() is called below, which throws when the key is there with a type
      // that does not convert.
      if (body.contains("frame") && !body["frame"].is_boolean()) {
        why = "frame is true or false";
        return false;
      }
      // The cast drops a fraction: 800.9 becomes 800.
      request.width = static_cast<int32_t>(a);
      request.height = static_cast<int32_t>(b);
      request.frame = body.value("frame", false);
      return true;
    // A missing pose reaches ReadPose as JSON null, and the verdict comes from there. value()
    // throws on anything but an object; ReadOp has already found a key in the body, so it is one.
    case CameraOp::kRestore: return ReadPose(body.value("pose", json()), request.pose, why);
  }
  return false;
}

// "pick": [x, y], the pointer's pixel.
bool ReadPick(const json& body, ObjectRequest& request, std::string& why) {
  if (!body.contains("pick")) return true;
  const json& pick = body["pick"];
  why = "pick is [x, y] in pixels";
  if (!pick.is_array() || pick.size() != 2 || !pick[0].is_number() || !pick[1].is_number()) {
    return false;
  }
  const double x = pick[0].get<double>(), y = pick[1].get<double>();
  // Negated <= rather than >, so that NaN is refused too.
  if (!(std::fabs(x) <= kMaxMovePixels) || !(std::fabs(y) <= kMaxMovePixels)) return false;
  request.pick = true;
  request.pick_x = static_cast<float>(x);
  request.pick_y = static_cast<float>(y);
  return true;
}

// "object": index with "visible": true or false.
bool ReadShown(const json& body, ObjectRequest& request, std::string& why) {
  // Neither field means nothing to show or hide; one without the other is refused.
  if (!body.contains("object") && !body.contains("visible")) return true;
  why = "object is an object index and visible true or false";
  if (!body.contains("object") || !body["object"].is_number_integer() ||
      !body.contains("visible") || !body["visible"].is_boolean()) {
    return false;
  }
  // An unsigned number above the int64_t range turns negative here and fails the next test. The
  // upper bound there keeps the cast to int32_t exact.
  const int64_t object = body["object"].get<int64_t>();
  if (object < 0 || object > INT32_MAX) return false;
  request.shown_object = static_cast<int32_t>(object);
  request.shown = body["visible"].get<bool>();
  return true;
}

}  // namespace

bool ReadClient(const json& body, std::string& client) {
  client.clear();
  if (!body.contains("client")) return true;
  if (!body["client"].is_string()) return false;
  client = body["client"].get<std::string>();
  // The limit counts bytes, not characters. A text that is too long is refused but stays in
  // client.
  return client.size() <= kMaxClientBytes;
}

bool ReadCameraRequest(const json& body, CameraRequest& request, std::string& why) {
  if (!ReadClient(body, request.client)) {
    why = "client is a string of at most " + std::to_string(kMaxClientBytes) + " bytes";
    return false;
  }
  if (!ReadOp(body, request.op)) {
    // An "op" that is present but no string is also reported as unknown.
    why = body.contains("op") ? "unknown camera operation" : "no camera operation";
    return false;
  }
  return ReadOperands(body, request, why);
}

bool ReadObjectRequest(const json& body, ObjectRequest& request, std::string& why) {
  if (!ReadClient(body, request.client)) {
    why = "client is a string of at most " + std::to_string(kMaxClientBytes) + " bytes";
    return false;
  }
  if (body.contains("current")) {
    // A number written as 2.0 is a float in JSON terms and is refused, like a negative one.
    if (!body["current"].is_number_integer() || body["current"].get<int64_t>() < 0 ||
        body["current"].get<int64_t>() > INT32_MAX) {
      why = "current is an object index";
      return false;
    }
    request.current = static_cast<int32_t>(body["current"].get<int64_t>());
  }
  if (body.contains("current_only")) {
    if (!body["current_only"].is_boolean()) {
      why = "current_only is true or false";
      return false;
    }
    // Stored as 1 or 0, which leaves -1 to mean that the key was absent.
    request.current_only = body["current_only"].get<bool>() ? 1 : 0;
  }
  // Both may come in one body; && stops at the first failure, so why describes that one.
  return ReadPick(body, request, why) && ReadShown(body, request, why);
}
