// Why a gesture cut nothing, in one line for standard error.
#pragma once

#include <string>

#include "frame/host_interface.h"
#include "frame/vertex_ref.h"
#include "host/document.h"
#include "host/scene.h"

// document is as the gesture left it, unchanged; knife is the segment's two ends as the plug-in
// drew them (world points), start the vertex the press picked; snapped: the end was snapped to
// a vertex. The line names the first that applies: start and end on one face, a knife of no
// length, vertices of faces it may cut passed through (on the knife on screen, away from its
// ends), faces it may cut crossed only where their edges meet its ends, only faces of more than
// four corners, only faces of locked objects, only faces that face away or are hidden, nothing
// at all.
std::string NothingCutNote(const standin::Document& document, const standin::Scene& scene,
                           const Point3* knife, VertexRef start, bool snapped);

// The line for a press at pixel x, y that found no vertex to start on: on a locked object's
// vertex, or not within reach of any.
std::string PressMissedNote(const standin::Document& document, const standin::Scene& scene,
                            int32_t x, int32_t y);
