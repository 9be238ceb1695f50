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
  constexpr uintptr_t kStep = uintptr_t{32} << 20;
  RunInParallel((to - from + kStep - 1) / kStep, threads, [&](size_t i) {
    const uintptr_t at = from + i * kStep;
    madvise(reinterpret_cast<void*>(at), std::min(kStep, to - at), MADV_POPULATE_WRITE);
  });
#else
  (void)threads;
#endif
}

}  // namespace obj_read
