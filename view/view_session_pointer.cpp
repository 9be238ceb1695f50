// Pointer events: each checked at the door, played through the knife session in its tab's
// scene, and answered with what the page draws next.
#include <chrono>

#include "host/host_state.h"
#include "view/base64.h"
#include "view/view_session.h"

namespace {

// A tab silent this long while holding the button has gone: another tab may start a gesture.
constexpr std::chrono::seconds kOwnerTimeout{3};
constexpr int32_t kMaxPixel = 1 << 20;
constexpr int32_t kButtonBits = 0x3F;
// The change of a cut rides on the event's answer, so that the page needs no second request.
constexpr size_t kMaxInlinePatchBytes = size_t{4} << 20;

// The plug-in's own share of an answer: its event handlers and its drawing.
class PluginTime {
 public:
  using Clock = std::chrono::steady_clock;
  KnifeStep operator()(KnifeSession& knife, const MouseStep& step, standin::Scene& scene) {
    const Clock::time_point started = Clock::now();
    const KnifeStep did = knife.Play(step, scene);
    spent_ += Clock::now() - started;
    return did;
  }
  double Milliseconds() const { return std::chrono::duration<double, std::milli>(spent_).count(); }

 private:
  Clock::duration spent_{};
};

// The event's mouse step; its kind was checked at the door.
MouseStep StepOf(const PagePointer& event) {
  const MouseAction action = event.kind == "press"     ? MouseAction::kPress
                             : event.kind == "drag"    ? MouseAction::kDrag
                             : event.kind == "release" ? MouseAction::kRelease
                                                       : MouseAction::kMove;
  return {action, event.x, event.y, event.buttons};
}

}  // namespace

// Why the event cannot be played now, or status 200; reset is set when a gesture left behind
// by a silent tab is to be given up first.
PageAnswer ViewSession::RefuseEvent(const PagePointer& event, bool& reset) {
  reset = false;
  if (event.client.empty() || event.client.size() > kMaxClientBytes) {
    return Refuse(400, "bad client id");
  }
  // Compared both ways: std::abs of INT32_MIN overflows and would pass.
  auto on_screen = [](int32_t pixel) { return pixel >= -kMaxPixel && pixel <= kMaxPixel; };
  if (!on_screen(event.x) || !on_screen(event.y) || (event.buttons & ~kButtonBits) != 0) {
    return Refuse(400, "position or buttons out of range");
  }
  const bool press = event.kind == "press", drag = event.kind == "drag";
  const bool release = event.kind == "release", move = event.kind == "move";
  if (!press && !drag && !release && !move) return Refuse(400, "unknown event kind");
  auto last = last_sequence_.find(event.client);
  if (last != last_sequence_.end() && event.sequence <= last->second) {
    return Refuse(409, "event out of order");
  }
  const bool owner = GestureOpen() && gesture_owner_ == event.client;
  const bool owner_gone = std::chrono::steady_clock::now() - owner_seen_ >= kOwnerTimeout;
  if (press && GestureOpen()) {
    if (!owner && !owner_gone) return Refuse(409, "another tab holds a gesture");
    reset = true;  // a gesture whose release never came
  } else if ((drag || release) && !owner) {
    return Refuse(409, "no gesture in progress for this tab");
  } else if (move && GestureOpen()) {
    if (owner || !owner_gone) return Refuse(409, "a gesture is in progress");
    reset = true;
  }
  return PageAnswer{};
}

PageAnswer ViewSession::Pointer(const PagePointer& event) {
  bool reset = false;
  PageAnswer refused = RefuseEvent(event, reset);
  if (refused.status != 200) return refused;
  TabView& tab = Tab(event.client);
  if (tab.view_unknown) {
    PageAnswer unknown = Refuse(409, "the server let this tab's view go: send it again");
    unknown.body["view_unknown"] = true;
    return unknown;
  }
  if (reset) ResetTool(tab);
  if (last_sequence_.size() > 1024 && last_sequence_.count(event.client) == 0) {
    last_sequence_.clear();
  }
  last_sequence_[event.client] = event.sequence;

  const MouseStep step = StepOf(event);
  PluginTime plugin;
  // The cut's step in the history is told from the document as the press finds it.
  if (step.action == MouseAction::kPress) SettleBaseline();
  const KnifeStep did = plugin(knife_, step, tab.scene);
  owner_seen_ = std::chrono::steady_clock::now();
  bool repainted = did.repainted;
  if (step.action == MouseAction::kPress) {
    press_missed_ = !did.press_picked_vertex;
    gesture_owner_ = event.client;
    weldable_ = false;
    replay_gesture_.press_x = event.x;
    replay_gesture_.press_y = event.y;
  }
  if (did.snapped) snap_target_ = tab.scene.Project(did.knife[1]);
  if (step.action == MouseAction::kRelease) {
    gesture_owner_.clear();
    // What `kerfmark cut` prints for the same gesture: its summary line and its report. What
    // the file held beside the host follows the faces the cut made, before the page is sent
    // them.
    ShowTelling(knife_.Finish(false));
  }
  // The modeller answers the plug-in's requests once the event is handled: an edit notice
  // records the edit, a repaint draws the view, which asks the plug-in for its guides again.
  if (did.edited) AfterEdit();
  if (step.action == MouseAction::kRelease) {
    weldable_ = did.edited;
    NoteReplay(event, tab.camera, knife_.gesture().snapped);
    // The button is up where the pointer is: the plug-in's point follows it from there, as after
    // the host's next mouse move, rather than staying on the press vertex.
    const MouseStep up = {MouseAction::kMove, event.x, event.y,
                          event.buttons & ~standin::kLeftButton};
    repainted = plugin(knife_, up, tab.scene).repainted || repainted;
    if (did.edited) cut_box_ = CutBox(knife_.before(), document_);
  }
  if (repainted) NoteHover(tab);
  return PointerAnswer(event, did.edited, plugin.Milliseconds());
}

PageAnswer ViewSession::PointerAnswer(const PagePointer& event, bool edited, double plugin_ms) {
  PageAnswer answer = Answer(event.client);
  answer.body["plugin_ms"] = plugin_ms;
  // A tab with a socket open takes the change from the push that follows, as binary.
  if (edited && !last_patch_.empty() && event.patch_pushed) {
    answer.body["patch_pushed"] = true;
  } else if (edited && !last_patch_.empty() && last_patch_.size() <= kMaxInlinePatchBytes) {
    answer.body["patch"] = Base64(last_patch_);
  }
  return answer;
}

void ViewSession::NoteReplay(const PagePointer& release, const ViewCamera& camera, bool snapped) {
  replay_gesture_.release_x = release.x;
  replay_gesture_.release_y = release.y;
  replay_gesture_.shift = (release.buttons & standin::kShiftKey) != 0;
  replay_gesture_.snap = snapped;
  replay_gesture_.weld = false;
  replay_gesture_.current_object = document_.current_object;
  replay_gesture_.current_only = document_.options.cur_obj_only != 0;
  replay_camera_ = camera;
  replay_ = ReplayLine(files_.input_path, files_.output_path, camera, replay_gesture_);
}
