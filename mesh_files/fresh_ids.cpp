#include "mesh_files/fresh_ids.h"

#include <algorithm>

FreshIds::FreshIds(const std::vector<int64_t>& used, bool no_id_below_zero) {
  int64_t largest = no_id_below_zero ? -1 : INT64_MIN;
  for (int64_t id : used) {
    if (id >= 0) used_.push_back(id);
    largest = std::max(largest, id);
  }
  next_ = used.empty() ? 0 : largest;
  if (next_ == INT64_MAX) {
    FromBottom();
  } else if (!used.empty()) {
    ++next_;
  }
}

void FreshIds::FromBottom() {
  from_bottom_ = true;
  next_ = 0;
  std::sort(used_.begin(), used_.end());
}

int64_t FreshIds::Next() {
  if (!from_bottom_) {
    const int64_t id = next_;
    if (id == INT64_MAX) {
      FromBottom();
    } else {
      ++next_;
    }
    return id;
  }
  // Fewer elements exist than numbers below the ids handed out above the largest held, so
  // counting up from 0 past the ids held finds a gap long before it reaches those.
  while (gap_at_ < used_.size() && used_[gap_at_] <= next_) {
    if (used_[gap_at_] == next_) ++next_;
    ++gap_at_;
  }
  return next_++;
}
