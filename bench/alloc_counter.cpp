// Large blocks come straight from mmap (the threshold is pinned below, so malloc never recycles
// them from its heap), so their pages are resident only once written: mincore at free time tells
// how many bytes of a block the code touched, at page granularity.
#include "alloc_counter.h"

#include <malloc.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace bench {

namespace {

constexpr size_t kTrackedMinimum = 256 * 1024;
constexpr int kMaxTracked = 64;

struct TrackedBlock {
  void* pointer;
  size_t size;
};

AllocationTally g_tally;
TrackedBlock g_tracked[kMaxTracked];
int g_tracked_count = 0;
unsigned char g_residency[1 << 20];  // one byte per page: 4 GiB of blocks at a time

[[maybe_unused]] const bool kThresholdPinned =
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kTrackedMinimum)) != 0;

uint64_t ResidentBytes(void* pointer, size_t size) {
  const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  uintptr_t begin = reinterpret_cast<uintptr_t>(pointer) & ~(page - 1);
  const uintptr_t end = reinterpret_cast<uintptr_t>(pointer) + size;
  uint64_t resident = 0;
  while (begin < end) {
    const uintptr_t chunk_end =
        end - begin > sizeof(g_residency) * page ? begin + sizeof(g_residency) * page : end;
    const size_t pages = (chunk_end - begin + page - 1) / page;
    if (mincore(reinterpret_cast<void*>(begin), chunk_end - begin, g_residency) != 0) break;
    for (size_t i = 0; i < pages; ++i) resident += g_residency[i] & 1u;
    begin = chunk_end;
  }
  return resident * page;
}

void Release(void* pointer) {
  if (pointer == nullptr) return;
  for (int i = 0; i < g_tracked_count; ++i) {
    if (g_tracked[i].pointer != pointer) continue;
    g_tally.touched_bytes += ResidentBytes(pointer, g_tracked[i].size);
    g_tracked[i] = g_tracked[--g_tracked_count];
    break;
  }
  free(pointer);
}

}  // namespace

void ResetTally() { g_tally = AllocationTally{}; }
AllocationTally Tally() { return g_tally; }

}  // namespace bench

void* operator new(size_t size) {
  bench::g_tally.other_bytes += size;
  void* pointer = malloc(size != 0 ? size : 1);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  bench::g_tally.nothrow_bytes += size;
  ++bench::g_tally.nothrow_blocks;
  void* pointer = malloc(size != 0 ? size : 1);
  if (pointer != nullptr && size >= bench::kTrackedMinimum &&
      bench::g_tracked_count < bench::kMaxTracked) {
    bench::g_tracked[bench::g_tracked_count++] = bench::TrackedBlock{pointer, size};
  }
  return pointer;
}

void operator delete(void* pointer) noexcept { bench::Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { bench::Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { bench::Release(pointer); }
