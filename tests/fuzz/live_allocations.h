// Live blocks of the program's operator new, so that a test can see whether the plug-in keeps
// anything between host events. The plug-in allocates only with the non-throwing operator new;
// the program replaces every global operator new and delete (live_allocations.cpp, compiled into
// each program that uses this header), and an ELF module resolves them to the program's.
#pragma once

#include <stdint.h>

namespace fuzz {

struct LiveAllocations {
  int64_t nothrow_blocks;  // from operator new(size, nothrow) and new[](size, nothrow)
  int64_t nothrow_bytes;
  int64_t all_bytes;  // every form of operator new
};

LiveAllocations CurrentLiveAllocations();

// False where the plug-in module brings its own allocator (a Windows DLL links its runtime in):
// nothing is counted there.
constexpr bool kModuleAllocationsCounted =
#if defined(_WIN32)
    false;
#else
    true;
#endif

// Why a test whose point is the plug-in's allocations is skipped where they are not counted.
constexpr const char* kModuleAllocationsUncounted =
    "the plug-in module links its own allocator here, so its blocks are not counted";

}  // namespace fuzz
