// The guides the plug-in drew in the host's view: its yellow point and its cyan knife, as the
// host's drawing objects hold them.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/host_interface.h"

// One drawing object the plug-in asked for while drawing the view.
struct GuideShape {
  int32_t visibility = 0;  // as requested
  float color[3] = {1.0f, 1.0f, 1.0f};
  int32_t color_enabled = 0;
  std::vector<Point3> world_points;  // its vertices, world space
  std::vector<std::vector<int32_t>> faces;
};

// The drawing objects the plug-in asked for in its last drawing of the view.
std::vector<GuideShape> GuidesDrawn();

// The knife among them as the plug-in drew it (the guide of two points joined by one edge), or
// null when it drew none; the last such guide when several are. The answer points into guides.
const GuideShape* KnifeGuide(const std::vector<GuideShape>& guides);
// That guide's two world points, or null.
const Point3* KnifeOf(const std::vector<GuideShape>& guides);
