#include "knife_session/knife_session.h"

#include "knife_session/extras_carry.h"
#include "knife_session/logged_events.h"
#include "knife_session/plugin_module.h"

namespace {

// The repaints the plug-in asked for: of the scene (400) and of every view (401).
int32_t Repaints(const standin::HostState& host) {
  return host.scene_repaint_count + host.full_repaint_count;
}

}  // namespace

bool KnifeSession::Load(const std::string& input_path, const std::string& plugin_path,
                        std::string& error, std::ostream* progress,
                        const ObjReadOptions& read_options) {
  standin::TheHost().Reset();
  threads_ = read_options.threads;
  if (!ReadMeshFile(input_path, document_, mesh_file_, error, progress, read_options)) {
    return false;
  }
  plugin_ = LoadedPlugin(
      plugin_path.empty() ? standin::ModuleBesideExecutable("kerfmark") : plugin_path, error);
  if (plugin_ == nullptr) error = "cannot load the plug-in: " + error;
  return plugin_ != nullptr;
}

void KnifeSession::Open() {
  plugin_->OpenDocument(document_);
  plugin_->Activate(document_, kActivated);
}

void KnifeSession::Close() {
  if (plugin_ == nullptr) return;
  plugin_->Activate(document_, kDeactivated);
  plugin_->Exit();  // the plug-in forgets the document
  plugin_ = nullptr;
}

void KnifeSession::ResetTool(standin::Scene& scene) {
  standin::TheHost().ForgetRecords();
  plugin_->Activate(document_, kDeactivated);
  plugin_->Activate(document_, kActivated);
  Draw(scene);
}

void KnifeSession::Draw(standin::Scene& scene) {
  hover_ = DrawFindingHover(*plugin_, document_, scene);
  guides_ = GuidesDrawn();
}

KnifeStep KnifeSession::Play(const MouseStep& step, standin::Scene& scene) {
  standin::HostState& host = standin::TheHost();
  // The session reads the host's counts, never its records of earlier events.
  host.ForgetRecords();
  const int32_t repaints = Repaints(host);
  const int32_t edits = host.edit_done_count;
  KnifeStep did;
  switch (step.action) {
    case MouseAction::kMove: plugin_->Move(document_, scene, step.x, step.y, step.buttons); break;
    case MouseAction::kPress: Press(step, scene, did); break;
    case MouseAction::kDrag: plugin_->Drag(document_, scene, step.x, step.y, step.buttons); break;
    case MouseAction::kRelease: Release(step, scene); break;
  }
  did.edited = host.edit_done_count != edits;
  did.repainted = Repaints(host) != repaints;
  if (did.repainted) {
    Draw(scene);
    // The pointer's move to the press made the same pick: the yellow point is on it.
    if (did.press_picked_vertex) gesture_.press_vertex = hover_;
    // A snapping drag asks for a repaint only when it found its vertex: the knife ends on it.
    did.snapped = step.action == MouseAction::kDrag &&
                  (step.buttons & (kRightButton | kAltKey)) != 0 && KnifeGuide(guides_) != nullptr;
    gesture_.snapped = gesture_.snapped || did.snapped;
  }
  did.press_vertex = did.press_picked_vertex ? gesture_.press_vertex : kNoVertex;
  did.hover = hover_;
  did.guides = &guides_;
  did.knife = KnifeOf(guides_);
  if (step.action == MouseAction::kRelease) did.edits = &release_edits_;
  return did;
}

void KnifeSession::Press(const MouseStep& step, standin::Scene& scene, KnifeStep& did) {
  standin::HostState& host = standin::TheHost();
  // The cut is told against the document as the press finds it, through the scene it is made
  // in (the view cannot move until the release).
  before_ = TakeSnapshot(document_, scene, threads_);
  gesture_ = GestureFacts();
  weldable_ = false;
  const int32_t repaints = host.scene_repaint_count;
  plugin_->Press(document_, scene, step.x, step.y, step.buttons);
  // The press asks for a redraw only when it found its vertex.
  did.press_picked_vertex = host.scene_repaint_count != repaints;
  gesture_.press_picked_vertex = did.press_picked_vertex;
}

void KnifeSession::Release(const MouseStep& step, standin::Scene& scene) {
  // The knife as the plug-in last drew it, before the release redraws the view.
  guides_at_release_ = guides_;
  gesture_.knife = nullptr;
  if (const Point3* knife = KnifeOf(guides_)) {
    knife_ = {knife[0], knife[1]};
    gesture_.knife = knife_.data();
  }
  release_edits_ = ReleaseRecordingEdits(*plugin_, document_, scene, step.x, step.y, step.buttons);
  release_scene_ = scene;
  weldable_ = true;
}

CutTelling KnifeSession::Finish(bool weld) { return Tell(weld && weldable_); }

CutTelling KnifeSession::Weld() { return Tell(weldable_); }

CutTelling KnifeSession::Tell(bool weld) {
  if (weld) weldable_ = false;
  CutTelling told;
  told.report = InspectAndWeld(before_, document_, release_scene_, gesture_.knife, weld,
                               release_edits_, threads_);
  CarryExtras(before_, document_, release_edits_, mesh_file_.materials);
  told.summary = SummarizeCut(before_, document_);
  told.text = CutOutcomeText(told.summary, told.report, weld, document_, release_scene_, gesture_);
  return told;
}
