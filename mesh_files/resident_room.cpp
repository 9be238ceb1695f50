#include "mesh_files/resident_room.h"

#include <stdint.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "mesh_files/work_threads.h"

namespace obj_read {
namespace {

// The whole pages inside [begin, end), when there are any.
bool WholePages(const void* begin, const void* end, uintptr_t& from, uintptr_t& to) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  from = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  to = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
  return to > from;
}

}  // namespace

void Populate(void* begin, void* end, int threads) {
  constexpr uintptr_t kWorthIt = uintptr_t{1} << 20;  // below, the calls cost more than they save
  uintptr_t from, to;
  if (!WholePages(begin, end, from, to) || to - from < kWorthIt) return;
#ifdef MADV_POPULATE_WRITE
  // The kernel readies fresh pages under a lock: past a few threads faulting at once, they
  // only wait for each other.
  constexpr size_t kFaulting = 3;
  const uintptr_t pieces = std::min<uintptr_t>(kFaulting, (to - from) / kWorthIt);
  const uintptr_t step = ((to - from) / pieces + kWorthIt - 1) & ~(kWorthIt - 1);
  RunInParallel(pieces, threads, [&](size_t i) {
    const uintptr_t at = from + i * step;
    if (at < to) madvise(reinterpret_cast<void*>(at), std::min(step, to - at), MADV_POPULATE_WRITE);
  });
#else
  (void)threads;
#endif
}

}  // namespace obj_read
