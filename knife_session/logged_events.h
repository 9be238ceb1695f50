// Two events the knife session sends with the host's call log on, to read what the plug-in
// did while handling them: the drawing (which vertex it put its point on) and the release (the
// faces it added and deleted).
#pragma once

#include <stdint.h>

#include <vector>

#include "frame/vertex_ref.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/scene.h"
#include "host/session.h"

// Draws the view and answers the vertex the plug-in put its yellow point on (the pick under
// the pointer), read from the host calls that drawing made; kNoVertex when it drew none.
VertexRef DrawFindingHover(standin::Session& session, standin::Document& document,
                           standin::Scene& scene);

// Sends the release and answers the faces the plug-in added and deleted while handling it, as
// the host logged them (AddFace and DeleteFace calls, in order).
std::vector<standin::LoggedCall> ReleaseRecordingEdits(standin::Session& session,
                                                       standin::Document& document,
                                                       standin::Scene& scene, int32_t x, int32_t y,
                                                       int32_t buttons);
