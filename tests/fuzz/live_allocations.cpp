// The replaced global operator new and delete: each block carries a small header with its size
// and the form that made it, so that delete knows what to uncount.
//
// Not on Windows: there each DLL links its own runtime, blocks pass between DLLs and the program
// (the stand-in host's containers), and only a shared malloc underneath keeps that working; a
// header of ours would not be on their blocks. The counts stay 0 there.
#include "live_allocations.h"

#if !defined(_WIN32)

#include <stdlib.h>

#include <atomic>
#include <new>

namespace {

constexpr size_t kHeaderBytes = 16;  // keeps malloc's 16-byte alignment
constexpr uint32_t kPlainTag = 0x504C4E21u;
constexpr uint32_t kNothrowTag = 0x4E545721u;

struct Header {
  uint64_t size;
  uint32_t tag;
};
static_assert(sizeof(Header) <= kHeaderBytes, "header fits");

std::atomic<int64_t> g_nothrow_blocks{0};
std::atomic<int64_t> g_nothrow_bytes{0};
std::atomic<int64_t> g_all_bytes{0};

void* Allocate(size_t size, bool nothrow) noexcept {
  if (size > SIZE_MAX - kHeaderBytes) return nullptr;
  char* block = static_cast<char*>(malloc(size + kHeaderBytes));
  if (block == nullptr) return nullptr;
  Header* header = reinterpret_cast<Header*>(block);
  header->size = size;
  header->tag = nothrow ? kNothrowTag : kPlainTag;
  g_all_bytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  if (nothrow) {
    g_nothrow_blocks.fetch_add(1, std::memory_order_relaxed);
    g_nothrow_bytes.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed);
  }
  return block + kHeaderBytes;
}

void* AllocateOrThrow(size_t size) {
  void* block = Allocate(size, false);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  char* block = static_cast<char*>(pointer) - kHeaderBytes;
  Header* header = reinterpret_cast<Header*>(block);
  if (header->tag != kPlainTag && header->tag != kNothrowTag) abort();  // not one of ours
  g_all_bytes.fetch_sub(static_cast<int64_t>(header->size), std::memory_order_relaxed);
  if (header->tag == kNothrowTag) {
    g_nothrow_blocks.fetch_sub(1, std::memory_order_relaxed);
    g_nothrow_bytes.fetch_sub(static_cast<int64_t>(header->size), std::memory_order_relaxed);
  }
  header->tag = 0;
  free(block);
}

}  // namespace

namespace fuzz {

LiveAllocations CurrentLiveAllocations() {
  return LiveAllocations{g_nothrow_blocks.load(std::memory_order_relaxed),
                         g_nothrow_bytes.load(std::memory_order_relaxed),
                         g_all_bytes.load(std::memory_order_relaxed)};
}

}  // namespace fuzz

void* operator new(size_t size) { return AllocateOrThrow(size); }
void* operator new[](size_t size) { return AllocateOrThrow(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, true); }
void operator delete(void* pointer) noexcept { Release(pointer); }
void operator delete[](void* pointer) noexcept { Release(pointer); }
void operator delete(void* pointer, size_t) noexcept { Release(pointer); }
void operator delete[](void* pointer, size_t) noexcept { Release(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Release(pointer); }

#else

namespace fuzz {

LiveAllocations CurrentLiveAllocations() { return LiveAllocations{0, 0, 0}; }

}  // namespace fuzz

#endif
