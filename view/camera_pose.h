// A tab's camera as its page last showed it, handed to the page in every state and sent back
// when the server has let the tab's view go (it keeps a bounded number), so that the view is
// made again as the person still sees it before any event is played in it.
#pragma once

#include <stdint.h>

#include <nlohmann/json.hpp>
#include <string>

#include "host/document.h"
#include "view/camera.h"

struct CameraPose {
  std::string named;  // a view name, or empty after an orbit
  float yaw = 0.0f, pitch = 0.0f;
  bool perspective = false;
  int32_t width = 800, height = 600;
  Point3 center = {0.0f, 0.0f, 0.0f};
  float scale = 1.0f;
};

nlohmann::json PoseJson(const ViewCamera& camera);
// False, with why set, for anything that is no pose: a field missing, not finite or out of the
// ranges the camera keeps.
bool ReadPose(const nlohmann::json& body, CameraPose& pose, std::string& why);
// The camera framed for the pose's direction, size and projection, then moved to its centre
// and scale within the range that framing allows, as pan and zoom keep them.
void RestorePose(ViewCamera& camera, const CameraPose& pose, const standin::Document& document);
