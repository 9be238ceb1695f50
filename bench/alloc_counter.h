// Counts what the code under measurement allocates, by replacing the global operator new and
// delete of the benchmark program. The plug-in allocates only with the non-throwing forms; the
// stand-in host and the standard library use the throwing ones, so the two are told apart.
#pragma once

#include <stdint.h>

namespace bench {

struct AllocationTally {
  uint64_t nothrow_bytes;  // requested through operator new(size, nothrow)
  uint64_t nothrow_blocks;
  uint64_t touched_bytes;  // of those blocks, resident when freed: the pages written
  uint64_t other_bytes;    // requested through the throwing forms
};

void ResetTally();
AllocationTally Tally();

}  // namespace bench
