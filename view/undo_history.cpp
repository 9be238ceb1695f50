/*
 * Moves steps between two deques, newest at the back, so that a step's copies have one owner at a
 * time; whatever is added to the undo side trims its front.
 */
#include "view/undo_history.h"

void UndoHistory::Record(Step step) {
  redo_.clear();
  undo_.push_back(std::move(step));
  Trim();
}

// Needs CanUndo first: back() on an empty deque is undefined.
UndoHistory::Step UndoHistory::TakeUndo() {
  Step step = std::move(undo_.back());
  undo_.pop_back();
  return step;
}

UndoHistory::Step UndoHistory::TakeRedo() {
  Step step = std::move(redo_.back());
  redo_.pop_back();
  return step;
}

void UndoHistory::PushRedo(Step step) { redo_.push_back(std::move(step)); }
void UndoHistory::PushUndo(Step step) {
  undo_.push_back(std::move(step));
  Trim();
}

void UndoHistory::Trim() {
  // Redo steps count towards the bytes, though only undo steps are dropped.
  auto total = [this] {
    size_t bytes = 0;
    for (const Step& step : undo_) bytes += step.bytes;
    for (const Step& step : redo_) bytes += step.bytes;
    return bytes;
  };
  // The newest step always stays, however large: the last cut can be taken back.
  while (undo_.size() > 1 && (undo_.size() > max_steps_ || total() > max_bytes_)) {
    undo_.pop_front();
  }
}
