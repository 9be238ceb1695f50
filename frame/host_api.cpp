// MQInit: binds the host's functions by name into HostApi.
#include "frame/host_api.h"

#include <stddef.h>
#include <string.h>

#include "frame/exports.h"
#include "frame/system_modules.h"

HostApi g_host = {};

namespace {

struct Binding {
  const char* name;
  size_t offset;  // of the entry in HostApi
};

#define KM_BINDING(name) {#name, offsetof(HostApi, name)},
const Binding kBindings[] = {KM_HOST_FUNCTION_NAMES(KM_BINDING, KM_BINDING)};
#undef KM_BINDING

static_assert(sizeof(kBindings) / sizeof(kBindings[0]) == kHostFunctionCount,
              "one binding per host function");

}  // namespace

bool HostReady() {
#define KM_CALLED_BOUND(name) && g_host.name != nullptr
#define KM_UNUSED_IGNORED(name)
  return true KM_HOST_FUNCTION_NAMES(KM_CALLED_BOUND, KM_UNUSED_IGNORED);
#undef KM_CALLED_BOUND
#undef KM_UNUSED_IGNORED
}

int BindHostApi(const char* host_path) {
  HMODULE module = LoadLibraryA(host_path);
  if (module == nullptr) return 0;
  for (const Binding& binding : kBindings) {
    FARPROC function = GetProcAddress(module, binding.name);
    memcpy(reinterpret_cast<char*>(&g_host) + binding.offset, &function, sizeof(function));
    if (function == nullptr) {
      FreeLibrary(module);
      return 0;
    }
  }
  // The host keeps its own module loaded; this only balances the load above.
  FreeLibrary(module);
  return 1;
}

MQ_EXPORT int32_t MQ_CALL MQInit(const char* host_path) { return BindHostApi(host_path); }
