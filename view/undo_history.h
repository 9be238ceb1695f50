// Undo and redo of whole edits: each step keeps copies of the objects an edit changed, so that
// its other side can be swapped back in. Bounded in steps and in bytes; the oldest go first.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "host/object.h"

class UndoHistory {
 public:
  struct Step {
    std::vector<std::pair<int32_t, std::unique_ptr<standin::Object>>> objects;  // slot, copy
    size_t bytes = 0;  // what its copies keep, as the host says (Object::StorageBytes)
  };

  UndoHistory(size_t max_steps, size_t max_bytes) : max_steps_(max_steps), max_bytes_(max_bytes) {}

  // A new edit: its step goes on the undo side and the redo side is dropped.
  void Record(Step step);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }
  // Take the step to apply; after swapping its copies with the document, hand it to the other
  // side with PushRedo / PushUndo.
  Step TakeUndo();
  Step TakeRedo();
  void PushRedo(Step step);
  void PushUndo(Step step);

 private:
  void Trim();
  size_t max_steps_, max_bytes_;
  std::deque<Step> undo_, redo_;
};
