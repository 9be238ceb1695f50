// The view a cut is played in: a named direction, orthographic or perspective, framed on the
// visible objects unless a scale or centre is given.
#pragma once

#include <stdint.h>

#include <string>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/scene.h"

// A view's side in pixels, as the cut command's --size gives it.
constexpr int32_t kMinViewSide = 16, kMaxViewSide = 16384;

struct ViewSetup {
  Point3 toward_eye = {0.0f, 0.0f, 1.0f};  // from the model toward the viewer, not normalised
  int32_t axis_count = 1;                  // named directions combined: 1 to 3
  standin::ViewDirection single = standin::ViewDirection::kFront;  // when axis_count is 1
  bool perspective = false;
  int32_t width = 800, height = 600;  // pixels
  bool has_scale = false;
  float scale = 0.0f;  // orthographic: pixels per world unit; perspective: focal length, pixels
  bool has_center = false;
  Point3 center = {0.0f, 0.0f, 0.0f};  // world point on the view's centre
  int threads = 0;                     // for the box of the vertices; 0: every core
};

struct FramedView {
  standin::Scene scene;
  bool far_has_larger_depth = true;    // how the scene's screen depth orders near and far
  Point3 center = {0.0f, 0.0f, 0.0f};  // world point on the view's centre
  float scale = 1.0f;                  // as ViewSetup::scale: what framing chose, or the given
  std::string unframed;                // why the mesh cannot be viewed so; empty when it can
};

// Reads "front", "top", ... or a combination joined by '-' ("front-right-top"). False for an
// unknown name, a repeated or opposite pair, or more than three parts.
bool ParseViewName(const std::string& name, ViewSetup& setup);

// The scene for setup. Framing fits the bounding box of the visible objects (all objects when
// none is visible) into the view with a margin; a given scale or centre replaces its part. Any
// finite coordinates are framed; only a perspective eye that would stand past the largest float
// cannot be placed, and unframed says so.
FramedView FrameView(const ViewSetup& setup, const standin::Document& document);
