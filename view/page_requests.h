// The page's camera and object requests, read from their JSON bodies into records before they
// reach the session, as pointer events are.
#pragma once

#include <stdint.h>

#include <nlohmann/json.hpp>
#include <string>

#include "view/camera_pose.h"
#include "view/server_limits.h"

enum class CameraOp { kOrbit, kPan, kZoom, kView, kProjection, kFrame, kSize, kRestore };
// What a frame request fits into the view.
enum class FrameTarget { kAll, kCurrentObject, kLastCut };

struct CameraRequest {
  std::string client;  // the tab whose view it is
  CameraOp op = CameraOp::kFrame;
  float dx = 0.0f, dy = 0.0f;  // orbit, pan: page pixels
  float steps = 0.0f;          // zoom: positive is closer
  bool at_pointer = false;     // zoom: about pixel (x, y) rather than the centre
  float x = 0.0f, y = 0.0f;
  FrameTarget target = FrameTarget::kAll;  // frame
  std::string view_name;                   // view: "front", "front-right-top", ...
  bool perspective = false;                // projection
  int32_t width = 0, height = 0;           // size: the tab's view in pixels
  bool frame = false;                      // size: frame the visible objects in the new size
  CameraPose pose;                         // restore: the camera as the page last showed it
};

// Which object is current and whether the knife keeps to it (the host's edit option).
struct ObjectRequest {
  std::string client;
  int32_t current = -1;       // -1: unchanged
  int32_t current_only = -1;  // -1: unchanged, else 0 or 1
  bool pick = false;          // the object under pixel (pick_x, pick_y) becomes current
  float pick_x = 0.0f, pick_y = 0.0f;
  int32_t shown_object = -1;  // this object is shown or hidden (the host's own state)
  bool shown = true;
};

// False, with why set, for a body that is no such request. A missing "client" is the empty id.
bool ReadCameraRequest(const nlohmann::json& body, CameraRequest& request, std::string& why);
bool ReadObjectRequest(const nlohmann::json& body, ObjectRequest& request, std::string& why);
// The "client" of a command's body (undo, redo, save, weld): empty when absent; false when it is
// no string or longer than kMaxClientBytes.
bool ReadClient(const nlohmann::json& body, std::string& client);
