// Binary conventions at the host boundary: calling convention, symbol export, and the layout of
// the records the host and the plug-in share.
//
// The host calls the plug-in, and the plug-in calls the host, on the host's one thread, one call
// at a time. Nothing at this boundary is locked.
//
// The 32-bit and the 64-bit build differ here and nowhere else: integers at the boundary are
// int32 in both, while pointers and handles take the process's pointer size and alignment. The
// layouts below are written out for both sizes, so that a record laid out wrongly for either
// fails to compile.
#pragma once

#include <stddef.h>

// Calling convention of every export and of every host function. The 32-bit host uses the
// platform's C default; 64-bit Windows has a single convention. Change it here, and only here,
// to match another host.
#define MQ_CALL

// An entry point the host looks up by its plain name, undecorated in both builds. Everything
// else stays hidden.
#if defined(_WIN32)
#define MQ_EXPORT extern "C" __declspec(dllexport)
#else
#define MQ_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// Sizes and offsets, in bytes, of the records shared with the host (frame/host_interface.h).
struct BoundaryLayout {
  size_t pointer;             // a handle, a key, a value, an entry of the host function table
  size_t key_value;           // KeyValue: key, value
  size_t request_block;       // RequestBlock: product, id, reserved, list
  size_t request_block_list;  // offset of RequestBlock::list
};

constexpr BoundaryLayout kBoundaryLayout32 = {4, 8, 16, 12};
constexpr BoundaryLayout kBoundaryLayout64 = {8, 16, 24, 16};  // list aligned to 8 after 12

static_assert(sizeof(void*) == 4 || sizeof(void*) == 8, "a 32-bit or a 64-bit process");
constexpr BoundaryLayout kBoundaryLayout =
    sizeof(void*) == 4 ? kBoundaryLayout32 : kBoundaryLayout64;
