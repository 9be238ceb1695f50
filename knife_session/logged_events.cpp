/*
 * Sends one event to the session with the host's shared call log switched on, then reads what that
 * event appended. Both functions note the log's length beforehand, so older entries are not taken
 * for new ones, and put the switch back afterwards. New entries are cut off only if logging was
 * off on entry; a caller that was logging keeps them.
 */
#include "knife_session/logged_events.h"

VertexRef DrawFindingHover(standin::Session& session, standin::Document& document,
                           standin::Scene& scene) {
  standin::HostState& host = standin::TheHost();
  const bool was_logging = host.log_calls;
  const size_t mark = host.calls.size();
  host.log_calls = true;
  session.Draw(document, scene);
  host.log_calls = was_logging;
  // The point guide comes first: the object asked for, then its vertex.
  VertexRef hover = kNoVertex;
  for (size_t i = mark; i < host.calls.size() && !hover.IsSet(); ++i) {
    const standin::LoggedCall& call = host.calls[i];
    if (call.call == standin::HostCall::kGetObject && call.handle == document.handle() &&
        call.result == 1) {
      // A later GetObject replaces this one, so a vertex is paired with the object asked for last
      // before it.
      hover.object = call.a;
    } else if (call.call == standin::HostCall::kGetVertex && hover.object >= 0 &&
               call.handle == document.GetObject(hover.object)) {
      hover.vertex = call.a;
    }
  }
  if (!was_logging) host.calls.resize(mark);
  return hover.IsSet() ? hover : kNoVertex;
}

std::vector<standin::LoggedCall> ReleaseRecordingEdits(standin::Session& session,
                                                       standin::Document& document,
                                                       standin::Scene& scene, int32_t x, int32_t y,
                                                       int32_t buttons) {
  standin::HostState& host = standin::TheHost();
  const bool was_logging = host.log_calls;
  const uint64_t was_logged = host.logged_calls;
  const size_t mark = host.calls.size();
  host.log_calls = true;
  // The mask admits just these two calls, so everything past the mark is an edit and needs no
  // filtering.
  host.logged_calls = standin::HostState::Bit(standin::HostCall::kAddFace) |
                      standin::HostState::Bit(standin::HostCall::kDeleteFace);
  session.Release(document, scene, x, y, buttons);
  host.log_calls = was_logging;
  host.logged_calls = was_logged;
  // Copied out before the resize below drops the same entries.
  std::vector<standin::LoggedCall> edits(host.calls.begin() + mark, host.calls.end());
  if (!was_logging) host.calls.resize(mark);
  return edits;
}
