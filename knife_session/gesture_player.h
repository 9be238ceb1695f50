// Plays a gesture through a loaded plug-in, as the host sends it, and keeps what the plug-in
// drew while the button was held.
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/host_interface.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/scene.h"
#include "host/session.h"
#include "knife_session/document_vertex.h"
#include "knife_session/gesture.h"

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

// The knife among them as the plug-in drew it: its two world points, or null when it drew none.
const Point3* KnifeOf(const std::vector<GuideShape>& guides);

struct GestureOutcome {
  std::vector<GuideShape> guides;    // from the last redraw before the release
  bool press_picked_vertex = false;  // the press asked for a redraw: it found a vertex
  DocumentVertex press_vertex;       // the vertex the press picked, when it picked one
  std::vector<standin::LoggedCall> release_edits;  // the plug-in's edits in the release
};

// Sends the release and answers the faces the plug-in added and deleted while handling it, as
// the host logged them (AddFace and DeleteFace calls, in order).
std::vector<standin::LoggedCall> ReleaseRecordingEdits(standin::Session& session,
                                                       standin::Document& document,
                                                       standin::Scene& scene, int32_t x, int32_t y,
                                                       int32_t buttons);

// Draws the view and answers the vertex the plug-in put its yellow point on (the pick under
// the pointer), read from the host calls that drawing made; kNoDocumentVertex when it drew none.
DocumentVertex DrawFindingHover(standin::Session& session, standin::Document& document,
                                standin::Scene& scene);

// Opens document in the plug-in, activates the tool, plays steps (redrawing the view after the
// press and after every drag), then deactivates it and ends
// the plug-in's hold on the document.
GestureOutcome PlayGesture(standin::Session& session, standin::Document& document,
                           standin::Scene& scene, const std::vector<MouseStep>& steps);
