// The three operating-system services that bind the host: load a module, look a name up in it,
// release it. On Win32 these are the kernel's own; elsewhere a layer of ours over dlopen.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
typedef void* HMODULE;
typedef void (*FARPROC)();

HMODULE LoadLibraryA(const char* path);                // null when it cannot be loaded
FARPROC GetProcAddress(HMODULE module, const char* name);  // null when the name is absent
int FreeLibrary(HMODULE module);                       // nonzero on success
#endif
