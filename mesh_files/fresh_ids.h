// Ids for the elements a cut adds beside those a document numbers already.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

// Hands out ids no element holds: one above the largest while there is room, then the smallest
// unused ones from 0, so that an id at INT64_MAX neither overflows nor is taken twice.
class FreshIds {
 public:
  // used: the ids held; a negative entry is an element without an id when no_id_below_zero.
  FreshIds(const std::vector<int64_t>& used, bool no_id_below_zero);
  int64_t Next();

 private:
  void FromBottom();

  std::vector<int64_t> used_;  // the ids at 0 and above, sorted once the top is reached
  int64_t next_ = 0;           // the next id to hand out
  bool from_bottom_ = false;   // past INT64_MAX: filling the gaps from 0
  size_t gap_at_ = 0;          // in used_, the first id not below next_
};
