// [SECTION] Modules: the system's dynamic loader, on Windows and on Linux.
#include "host/module.h"

#include "host/host_state.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>
#endif

#include <vector>

namespace standin {

#if defined(_WIN32)

// Wraps the system loader behind untyped handles, with one set of definitions for Windows and one
// for other systems. A handle from OpenModule serves ModuleSymbol and ends with CloseModule, after
// which symbols found through it may no longer be valid. The path functions answer an empty string
// on failure, and HostModulePath finds its own module by passing its own address to ModulePathOf.
void* OpenModule(const std::string& path, std::string* error) {
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr && error != nullptr) {
    *error = "LoadLibraryA failed with error " + std::to_string(GetLastError());
  }
  return reinterpret_cast<void*>(module);
}

void* ModuleSymbol(void* module, const char* name) {
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void CloseModule(void* module) {
  if (module != nullptr) FreeLibrary(static_cast<HMODULE>(module));
}

namespace {

// The file name of a module (null: the program), however long.
std::string ModuleFileName(HMODULE module) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        GetModuleFileNameA(module, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::string();
    // A length equal to the buffer size means the name was cut, so only a shorter one is accepted.
    if (length < buffer.size()) return std::string(buffer.data(), length);
    // Ends the doubling: from 260 the buffer grows through 520 and 1040 up to 33280, and then
    // gives up.
    if (buffer.size() >= 32768) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string ModulePathOf(const void* address) {
  HMODULE module = nullptr;
  // The first flag makes the call read its argument as an address, not a name. The second leaves
  // the reference count alone, so there is no handle to free here.
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          static_cast<LPCSTR>(address), &module)) {
    return std::string();
  }
  return ModuleFileName(module);
}

std::string ExecutablePath() { return ModuleFileName(nullptr); }

#else

void* OpenModule(const std::string& path, std::string* error) {
  void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr && error != nullptr) {
    // Reading dlerror also clears it, so the message is fetched once and kept.
    const char* reason = dlerror();
    *error = reason != nullptr ? reason : "dlopen failed";
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) {
  if (module == nullptr) return nullptr;
  return dlsym(module, name);
}

void CloseModule(void* module) {
  if (module != nullptr) dlclose(module);
}

std::string ModulePathOf(const void* address) {
  Dl_info info;
  // dladdr reports failure with 0, unlike many C library calls.
  if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return std::string();
  // Absolute, so the plug-in loads this very module whatever its working directory.
  char resolved[PATH_MAX];
  // When the path cannot be resolved, the loader's own name for the module is answered instead.
  if (realpath(info.dli_fname, resolved) != nullptr) return resolved;
  return info.dli_fname;
}

std::string ExecutablePath() {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return std::string();
    // readlink adds no terminating null and cuts silently. A result that fills all 256 bytes may
    // be incomplete and is read again with 512; otherwise the length bounds the string.
    if (static_cast<size_t>(length) < buffer.size()) return std::string(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

#endif

std::string HostModulePath() {
  return ModulePathOf(reinterpret_cast<const void*>(&HostModulePath));
}

}  // namespace standin
