// [SECTION] Document: object slots, the current object and the edit options.
#include "host/document.h"

namespace standin {

// Keeps objects in slots addressed by index; clearing one empties its slot without shifting the
// others, so the remaining indices stay valid.
Document::Document() : options() {}

Document::~Document() = default;

Object* Document::AddObject(const std::string& name) {
  slots_.push_back(std::make_unique<Object>(name));
  return slots_.back().get();
}

void Document::AddEmptySlot() { slots_.push_back(nullptr); }

void Document::ClearSlot(int32_t index) {
  // As unsigned, -1 becomes 4294967295, so one comparison rejects negative and too-large indices.
  if (static_cast<uint32_t>(index) < slots_.size()) slots_[index].reset();
}

int32_t Document::ObjectCount() const { return static_cast<int32_t>(slots_.size()); }

Object* Document::GetObject(int32_t index) const {
  if (static_cast<uint32_t>(index) >= slots_.size()) return nullptr;
  return slots_[index].get();
}

}  // namespace standin
