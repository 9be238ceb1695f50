// Edits and their history: the copy of the document as last edited, the undo steps an edit
// makes and undo and redo swap back, the objects shown and hidden, and the weld of the last cut.
#include "view/view_session.h"

namespace {

std::unique_ptr<standin::Object> CopyOf(const standin::Object* object) {
  return object != nullptr ? std::make_unique<standin::Object>(*object) : nullptr;
}

}  // namespace

void ViewSession::SettleBaseline() {
  for (int32_t slot : stale_baseline_) baseline_[slot] = CopyOf(document_.GetObject(slot));
  stale_baseline_.clear();
}

void ViewSession::AfterEdit() {
  SettleBaseline();
  UndoHistory::Step step;
  std::vector<ObjectPatch> patches;
  for (int32_t i = 0; i < document_.ObjectCount(); ++i) {
    const standin::Object* now = document_.GetObject(i);
    const standin::Object* before =
        i < static_cast<int32_t>(baseline_.size()) ? baseline_[i].get() : nullptr;
    if (now == nullptr || before == nullptr) continue;
    ObjectPatch patch;
    patch.object = i;
    patch.from_scratch = false;
    patch.vertex_from = before->VertexCount();
    patch.slot_from = before->FaceCount();
    // A cut appends vertices and faces and empties slots; anything else is sent whole.
    bool shrank =
        now->VertexCount() < before->VertexCount() || now->FaceCount() < before->FaceCount();
    bool changed = shrank || now->VertexCount() != before->VertexCount() ||
                   now->FaceCount() != before->FaceCount();
    for (int32_t f = 0; !shrank && f < before->FaceCount(); ++f) {
      const int32_t was = before->FacePointCount(f), is = now->FacePointCount(f);
      if (was == is) continue;
      changed = true;
      if (is == 0) {
        patch.removed_slots.push_back(f);
      } else {
        shrank = true;
      }
    }
    if (!changed) continue;
    if (shrank) patch = ObjectPatch{i, true, 0, 0, {}};
    patches.push_back(std::move(patch));
    step.bytes += before->StorageBytes();
    step.objects.emplace_back(i, std::move(baseline_[i]));
    stale_baseline_.push_back(i);
  }
  if (step.objects.empty()) return;
  history_.Record(std::move(step));
  ++revision_;
  saved_note_.clear();
  last_patch_ = EncodeMesh(document_, patches, true, revision_, material_colors_, SmoothNormals());
}

// Shown or hidden is the host's state of the object, saved with it, but no step of the undo
// history: the page takes the object afresh.
void ViewSession::SetShown(int32_t slot, bool shown) {
  standin::Object* object = document_.GetObject(slot);
  if ((object->visible != 0) == shown) return;
  object->visible = shown ? 1 : 0;
  SettleBaseline();
  if (baseline_[slot] != nullptr) baseline_[slot]->visible = object->visible;
  ++revision_;
  saved_note_.clear();
  weldable_ = false;
  last_patch_ = EncodeMesh(document_, {ObjectPatch{slot, true, 0, 0, {}}}, true, revision_,
                           material_colors_, SmoothNormals());
  tabs_.ReframeAll(document_);
}

void ViewSession::RestoreFrom(UndoHistory::Step& step, const standin::Scene& scene) {
  SettleBaseline();
  const MeshSnapshot before = TakeSnapshot(document_, scene);
  step.bytes = 0;
  for (auto& [slot, copy] : step.objects) {
    standin::Object* object = document_.GetObject(slot);
    if (object == nullptr || copy == nullptr) continue;
    const int32_t visible = object->visible;  // not part of the history
    std::swap(*object, *copy);                // the step now holds the state it replaced
    object->visible = visible;
    step.bytes += copy->StorageBytes();
    stale_baseline_.push_back(slot);
  }
  summary_ = SummaryLine(SummarizeCut(before, document_));
  report_.clear();  // it told of the cut, not of the mesh now shown
  replay_.clear();
  cut_box_ = WorldBox{};
  saved_note_.clear();
  weldable_ = false;
  ++revision_;
  last_patch_.clear();
}

PageAnswer ViewSession::Travel(HistoryWay way, const std::string& client) {
  const bool back = way == HistoryWay::kUndo;
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!(back ? history_.CanUndo() : history_.CanRedo())) {
    return Refuse(409, back ? "nothing to undo" : "nothing to redo");
  }
  UndoHistory::Step step = back ? history_.TakeUndo() : history_.TakeRedo();
  TabView& tab = Tab(client);
  RestoreFrom(step, tab.scene);
  summary_ = (back ? "undo: " : "redo: ") + summary_;
  if (back) {
    history_.PushRedo(std::move(step));
  } else {
    history_.PushUndo(std::move(step));
  }
  ResetTool(tab);  // the hover vertex may be gone
  return Answer(client);
}

PageAnswer ViewSession::Undo(const std::string& client) {
  return Travel(HistoryWay::kUndo, client);
}

PageAnswer ViewSession::Redo(const std::string& client) {
  return Travel(HistoryWay::kRedo, client);
}

PageAnswer ViewSession::Weld(const std::string& client) {
  if (GestureOpen()) return Refuse(409, "a gesture is in progress");
  if (!weldable_) return Refuse(409, "weld follows a cut: cut first");
  ShowTelling(knife_.Weld());
  weldable_ = false;
  replay_gesture_.weld = true;
  replay_ = ReplayLine(files_.input_path, files_.output_path, replay_camera_, replay_gesture_);
  AfterEdit();
  ResetTool(Tab(client));  // the hover vertex may be gone
  return Answer(client);
}
