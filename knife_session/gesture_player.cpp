/*
 * Drives a loaded plug-in through one whole gesture and learns what it did from the host's shared
 * state. PlayGesture opens the document, activates the tool and sends the steps, redrawing after
 * the press and each drag so that GuidesDrawn has fresh guides to copy. DrawFindingHover and
 * ReleaseRecordingEdits switch the host's call log on around one event, read the calls logged
 * since, and put the log settings back.
 */
#include "knife_session/gesture_player.h"

#include "host/host_state.h"

std::vector<GuideShape> GuidesDrawn() {
  standin::HostState& host = standin::TheHost();
  std::vector<GuideShape> guides;
  for (size_t i = 0; i < host.guides.size(); ++i) {
    const standin::Object* object = host.guides[i].get();
    // Empty slots are skipped, so a guide's place in the answer may differ from its place in
    // host.guides.
    if (object == nullptr) continue;
    GuideShape guide;
    guide.visibility = i < host.guide_visibility.size() ? host.guide_visibility[i] : 0;
    for (int c = 0; c < 3; ++c) guide.color[c] = object->color[c];
    guide.color_enabled = object->color_enabled;
    for (int32_t v = 0; v < object->VertexCount(); ++v)
      guide.world_points.push_back(object->Vertex(v));
    for (int32_t f = 0; f < object->FaceCount(); ++f) {
      // Faces without points are dropped, since KnifeOf expects exactly one face, the knife's
      // edge.
      if (object->FacePointCount(f) > 0) guide.faces.push_back(object->FacePoints(f));
    }
    guides.push_back(std::move(guide));
  }
  return guides;
}

// The last match wins. The pointer leads into the storage of guides, so it is good only while that
// vector lives unchanged.
const Point3* KnifeOf(const std::vector<GuideShape>& guides) {
  // The guide of two points joined by one edge.
  const Point3* knife = nullptr;
  for (const GuideShape& guide : guides) {
    if (guide.world_points.size() == 2 && guide.faces.size() == 1 && guide.faces[0].size() == 2) {
      knife = guide.world_points.data();
    }
  }
  return knife;
}

DocumentVertex DrawFindingHover(standin::Session& session, standin::Document& document,
                                standin::Scene& scene) {
  standin::HostState& host = standin::TheHost();
  const bool was_logging = host.log_calls;
  const size_t mark = host.calls.size();
  host.log_calls = true;
  session.Draw(document, scene);
  host.log_calls = was_logging;
  // The point guide comes first: the object asked for, then its vertex.
  DocumentVertex hover = kNoDocumentVertex;
  // Starting at mark leaves out calls logged before this drawing. If the drawing fetches object 2
  // and then its vertex 7, hover becomes object 2, vertex 7 and the scan stops; a vertex fetched
  // from another object fails the handle test.
  for (size_t i = mark; i < host.calls.size() && !hover.IsSet(); ++i) {
    const standin::LoggedCall& call = host.calls[i];
    if (call.call == standin::HostCall::kGetObject && call.handle == document.handle() &&
        call.result == 1) {
      hover.object = call.a;
    } else if (call.call == standin::HostCall::kGetVertex && hover.object >= 0 &&
               call.handle == document.GetObject(hover.object)) {
      hover.vertex = call.a;
    }
  }
  // If logging was off before, the records are cut back to where they were; if it was on, this
  // drawing's calls stay in them.
  if (!was_logging) host.calls.resize(mark);
  return hover.IsSet() ? hover : kNoDocumentVertex;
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
  // The mask narrows the log to these two calls, so what lies past mark is the list of edits.
  host.logged_calls = standin::HostState::Bit(standin::HostCall::kAddFace) |
                      standin::HostState::Bit(standin::HostCall::kDeleteFace);
  session.Release(document, scene, x, y, buttons);
  host.log_calls = was_logging;
  host.logged_calls = was_logged;
  // Copied out before the resize below drops them from the host.
  std::vector<standin::LoggedCall> edits(host.calls.begin() + mark, host.calls.end());
  if (!was_logging) host.calls.resize(mark);
  return edits;
}

GestureOutcome PlayGesture(standin::Session& session, standin::Document& document,
                           standin::Scene& scene, const std::vector<MouseStep>& steps) {
  GestureOutcome outcome;
  standin::HostState& host = standin::TheHost();
  session.OpenDocument(document);
  session.Activate(document, kActivated);
  for (const MouseStep& step : steps) {
    switch (step.action) {
      case MouseAction::kMove: session.Move(document, scene, step.x, step.y, step.buttons); break;
      case MouseAction::kPress: {
        const int32_t repaints = host.scene_repaint_count;
        session.Press(document, scene, step.x, step.y, step.buttons);
        // Compared before the redraw below, so that only repaints asked for by the press count.
        outcome.press_picked_vertex = host.scene_repaint_count != repaints;
        // The pointer's move to the press made the same pick: the yellow point is on it.
        const DocumentVertex hover = DrawFindingHover(session, document, scene);
        if (outcome.press_picked_vertex) outcome.press_vertex = hover;
        outcome.guides = GuidesDrawn();
        break;
      }
      case MouseAction::kDrag:
        session.Drag(document, scene, step.x, step.y, step.buttons);
        session.Draw(document, scene);
        // Overwritten at each drag, so the last drag's guides are the ones left after the release.
        outcome.guides = GuidesDrawn();
        break;
      case MouseAction::kRelease:
        outcome.release_edits =
            ReleaseRecordingEdits(session, document, scene, step.x, step.y, step.buttons);
        break;
    }
  }
  session.Activate(document, kDeactivated);
  session.Exit();  // the plug-in forgets the document, which ends with this run
  return outcome;
}
