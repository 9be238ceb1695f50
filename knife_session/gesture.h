// The knife gesture of the command line, and the mouse events that play it.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/scene.h"

struct ScreenPixel {
  int32_t x = 0;  // view pixels, right
  int32_t y = 0;  // view pixels, down
};

// One end of the gesture: a pixel, a vertex or a world point, the last two projected through
// the view at play time.
struct GesturePoint {
  bool is_vertex = false;
  bool is_world = false;
  ScreenPixel pixel;                  // when neither
  Point3 world = {0.0f, 0.0f, 0.0f};  // when is_world
  std::string object;   // when is_vertex: object name or index; empty = the current object
  int32_t vertex = -1;  // when is_vertex
  std::string text;     // as given, for messages
};

struct GesturePlan {
  GesturePoint from;             // the press
  std::vector<ScreenPixel> via;  // one drag each, in order
  // World points to drag through, each with the count of pixel vias given before it.
  std::vector<std::pair<size_t, Point3>> via_points;
  GesturePoint to;     // the last drag and the release
  bool shift = false;  // shift held from the press to the release
  bool snap = false;   // right button held during the drags
};

enum class MouseAction { kMove, kPress, kDrag, kRelease };

struct MouseStep {
  MouseAction action;
  int32_t x, y;     // view pixels
  int32_t buttons;  // ButtonState bits
};

// Reads "X,Y" (integers, optionally signed). False when text is not two integers.
bool ParsePixel(const std::string& text, ScreenPixel& pixel);
// Reads "[OBJECT:]INDEX"; the object part is everything before the last colon.
bool ParseVertexPoint(const std::string& text, GesturePoint& point);
// Reads "X,Y,Z" (finite numbers) as a world point.
bool ParseWorldPoint(const std::string& text, Point3& point);
// Whether the plan names any point in world space (the summary then names the pixels).
bool UsesWorldPoints(const GesturePlan& plan);
// "press 400,300, via 420,310, release 512,300": the pixels of the steps.
std::string GesturePixelsText(const std::vector<MouseStep>& steps);

// The events of one gesture: a pointer move to the press position, the press, one drag per
// via point and one to the end, then the release there. Vertex ends and world points are
// projected with scene and rounded to the nearest pixel. False, with error set, when a vertex
// end names no vertex or a point does not project into the view (it lies behind the camera).
bool BuildGesture(const GesturePlan& plan, const standin::Document& document,
                  const standin::Scene& scene, std::vector<MouseStep>& steps, std::string& error);
