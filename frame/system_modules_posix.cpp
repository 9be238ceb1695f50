// The module services over dlopen, dlsym and dlclose, for builds outside Windows.
#if !defined(_WIN32)

#include <dlfcn.h>
#include <string.h>

#include "frame/system_modules.h"

HMODULE LoadLibraryA(const char* path) {
  if (path == nullptr) return nullptr;
  return dlopen(path, RTLD_NOW | RTLD_LOCAL);
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  void* symbol = dlsym(module, name);
  FARPROC function;
  memcpy(&function, &symbol, sizeof(function));
  return function;
}

int FreeLibrary(HMODULE module) { return module != nullptr && dlclose(module) == 0; }

#endif
