// The page's camera: where the user looks from, kept as the host scene the plug-in projects
// through, and the matrix that makes the page's pixels the scene's pixels.
#pragma once

#include <stdint.h>

#include <array>
#include <string>

#include "host/document.h"
#include "host/scene.h"
#include "knife_session/view_framing.h"

struct ViewCamera {
  std::string named = "front";  // a view name as the command line reads it; empty after an orbit
  float yaw = 0.0f;             // radians about +y; 0 looks from +z (front)
  float pitch = 0.0f;           // radians above the horizon, within +-kMaxPitch
  bool perspective = false;
  bool frame_next = true;  // the next scene is framed on the visible objects
  Point3 center = {0.0f, 0.0f, 0.0f};
  float scale = 1.0f;  // ortho: pixels per unit; perspective: focal length in pixels
  int32_t width = 800, height = 600;
  // As the last framing left it: zoom and pan stay within a range of it, so that the scene and
  // its matrix stay finite however far the user goes.
  Point3 home_center = {0.0f, 0.0f, 0.0f};
  float home_scale = 1.0f;
  float home_pixel = 1.0f;  // world units one pixel spans at the centre
};

// Builds the scene for camera and, when it was framed, keeps the centre and scale framing chose,
// so that orbit, pan and zoom go on from what the user sees.
FramedView SceneFor(ViewCamera& camera, const standin::Document& document);

// Camera moves, in the page's pixels. False for a name that is no view (the command line's
// names: "front", ..., and joined ones such as "front-right-top").
bool SetNamedView(ViewCamera& camera, const std::string& name);
// The unit direction from the model toward the viewer (the page lights faces from there).
Point3 TowardEye(const ViewCamera& camera);
void Orbit(ViewCamera& camera, float dx_pixels, float dy_pixels);
void Pan(ViewCamera& camera, const standin::Scene& scene, float dx_pixels, float dy_pixels);
void Zoom(ViewCamera& camera, float steps);  // positive: closer
// Zooms so that the point under pixel (x, y) of scene (the camera's scene now) stays under it:
// exact in an orthographic view, and in a perspective one for points at the centre's depth.
void ZoomAt(ViewCamera& camera, const standin::Scene& scene, float steps, float x, float y);
// Switches the projection keeping what the user sees the same size: the world span of a pixel
// at the centre is the same in the new scene as in scene (the camera's scene now).
void SetProjection(ViewCamera& camera, const standin::Scene& scene,
                   const standin::Document& document, bool perspective);
// Frames box (its low and high corners) instead of the visible objects; the view turns about its
// middle from then on.
void FrameBox(ViewCamera& camera, const standin::Document& document, Point3 low, Point3 high);
// How far zoom and pan may go from the framed view: scale by this factor either way, the centre
// this many framed pixels from the framed centre.
inline constexpr float kMaxZoomFactor = 1e4f;
inline constexpr float kMaxPanPixels = 1e6f;

// Column-major 4x4 for WebGL from world to clip space: a world point lands on the pixel centre
// of the scene's projection (x + 0.5, y + 0.5 with y down), and depth runs from near to far over
// the depth range given (the scene's own depth of the nearest and farthest visible points).
std::array<double, 16> ClipMatrix(const standin::Scene& scene, float depth_near, float depth_far);
