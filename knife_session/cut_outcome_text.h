// What `kerfmark cut` says of a gesture's outcome on standard error, after its notes on the
// press: the cut report when something was cut or welded, else why nothing was cut, and the
// objects a weld put back as they were. The view page shows the same lines.
#pragma once

#include <string>

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"
#include "host/document.h"
#include "host/scene.h"
#include "knife_session/cut_report.h"
#include "knife_session/cut_summary.h"

struct GestureFacts {
  bool press_picked_vertex = false;
  VertexRef press_vertex = kNoVertex;  // when it picked one
  const Point3* knife = nullptr;  // the segment's two ends as the plug-in drew them; may be null
  bool snapped = false;           // the end was snapped to a vertex
};

// document and scene as the gesture (and the weld, when welded) left them.
std::string CutOutcomeText(const CutSummary& summary, const CutReport& report, bool welded,
                           const standin::Document& document, const standin::Scene& scene,
                           const GestureFacts& gesture);
