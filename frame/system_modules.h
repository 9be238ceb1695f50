// The three operating-system services that bind the host: load a module, look a name up in it,
// release it. On Win32 these are the kernel's own; elsewhere a layer of ours over dlopen.
#pragma once

#if defined(_WIN32)
// Only the kernel: no GDI macros (GetObject and friends) leak into code that includes this.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOGDI
#define NOGDI
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
typedef void* HMODULE;
typedef void (*FARPROC)();

HMODULE LoadLibraryA(const char* path);                    // null when it cannot be loaded
FARPROC GetProcAddress(HMODULE module, const char* name);  // null when the name is absent
int FreeLibrary(HMODULE module);                           // nonzero on success
#endif
