// [SECTION] Modules: loading a dynamic library, finding its exports, and module paths.
#pragma once

#include <string>

#include "host/host_export.h"

namespace standin {

#if defined(_WIN32)
constexpr const char* kModuleSuffix = ".dll";
#else
constexpr const char* kModuleSuffix = ".so";
#endif

// Loads a module by path, resolving everything now and keeping its symbols to itself. Null on
// failure, with the system's reason in *error when error is not null.
STANDIN_API void* OpenModule(const std::string& path, std::string* error = nullptr);
STANDIN_API void* ModuleSymbol(void* module, const char* name);  // null when absent
STANDIN_API void CloseModule(void* module);                      // null is fine

// Path of the module that holds `address` (a function or object of that module); empty when the
// system cannot tell.
STANDIN_API std::string ModulePathOf(const void* address);

// Path of the running program.
STANDIN_API std::string ExecutablePath();

}  // namespace standin
