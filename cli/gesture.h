// The knife gesture of the command line, and the mouse events that play it.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "host/document.h"
#include "host/scene.h"

struct ScreenPixel {
  int32_t x = 0;  // view pixels, right
  int32_t y = 0;  // view pixels, down
};

// One end of the gesture: a pixel, or a vertex whose projection is taken at play time.
struct GesturePoint {
  bool is_vertex = false;
  ScreenPixel pixel;         // when !is_vertex
  std::string object;        // when is_vertex: object name or index; empty = the current object
  int32_t vertex = -1;       // when is_vertex
  std::string text;          // as given, for messages
};

struct GesturePlan {
  GesturePoint from;               // the press
  std::vector<ScreenPixel> via;    // one drag each, in order
  GesturePoint to;                 // the last drag and the release
  bool shift = false;              // shift held from the press to the release
  bool snap = false;               // right button held during the drags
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

// The events of one gesture: a pointer move to the press position, the press, one drag per
// via point and one to the end, then the release there. Vertex ends are projected with scene
// and rounded to the nearest pixel. False, with error set, when a vertex end names no vertex.
bool BuildGesture(const GesturePlan& plan, const standin::Document& document,
                  const standin::Scene& scene, std::vector<MouseStep>& steps,
                  std::string& error);
