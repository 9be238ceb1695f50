// The page's camera: where the user looks from, kept as the host scene the plug-in projects
// through, and the matrix that makes the page's pixels the scene's pixels.
#pragma once

#include <stdint.h>

#include <array>
#include <string>

#include "cli/view_framing.h"
#include "host/document.h"
#include "host/scene.h"

struct ViewCamera {
  std::string named = "front";  // one of the six named views, or empty after an orbit
  float yaw = 0.0f;             // radians about +y; 0 looks from +z (front)
  float pitch = 0.0f;           // radians above the horizon, within +-kMaxPitch
  bool perspective = false;
  bool frame_next = true;  // the next scene is framed on the visible objects
  Point3 center = {0.0f, 0.0f, 0.0f};
  float scale = 1.0f;  // ortho: pixels per unit; perspective: focal length in pixels
  int32_t width = 800, height = 600;
};

// Builds the scene for camera and, when it was framed, keeps the centre and scale framing chose,
// so that orbit, pan and zoom go on from what the user sees.
FramedView SceneFor(ViewCamera& camera, const standin::Document& document);

// Camera moves, in the page's pixels. False for a name that is no view.
bool SetNamedView(ViewCamera& camera, const std::string& name);
void Orbit(ViewCamera& camera, float dx_pixels, float dy_pixels);
void Pan(ViewCamera& camera, const standin::Scene& scene, float dx_pixels, float dy_pixels);
void Zoom(ViewCamera& camera, float steps);  // positive: closer

// Column-major 4x4 for WebGL from world to clip space: a world point lands on the pixel centre
// of the scene's projection (x + 0.5, y + 0.5 with y down), and depth runs from near to far over
// the depth range given (the scene's own depth of the nearest and farthest visible points).
std::array<double, 16> ClipMatrix(const standin::Scene& scene, float depth_near, float depth_far);
