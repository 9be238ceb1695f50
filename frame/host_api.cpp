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

bool g_host_bound = false;

// A called host function that answers a value-initialised result and writes nothing.
template <typename Function>
struct SilentFunction;
template <typename Result, typename... Parameters>
struct SilentFunction<Result(MQ_CALL*)(Parameters...)> {
  static Result MQ_CALL Answer(Parameters...) { return Result(); }
};

int BindEntries(const char* host_path) {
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

}  // namespace

bool HostReady() {
#define KM_CALLED_BOUND(name) &&g_host.name != nullptr
#define KM_UNUSED_IGNORED(name)
  return true KM_HOST_FUNCTION_NAMES(KM_CALLED_BOUND, KM_UNUSED_IGNORED);
#undef KM_CALLED_BOUND
#undef KM_UNUSED_IGNORED
}

bool HostBound() { return g_host_bound; }

int BindHostApi(const char* host_path) {
  const int bound = BindEntries(host_path);
  // A failed binding may still leave every called entry set (a name missing that is never
  // called, or the entries of an earlier binding kept): the events then call the host as before.
  g_host_bound = HostReady();
  return bound;
}

SilentHost::SilentHost() : bound_(g_host) {
#define KM_SILENCE(result, name, parameters) g_host.name = &SilentFunction<name##_fn>::Answer;
  KM_CALLED_HOST_FUNCTIONS(KM_SILENCE)
#undef KM_SILENCE
}

SilentHost::~SilentHost() { g_host = bound_; }

MQ_EXPORT int32_t MQ_CALL MQInit(const char* host_path) { return BindHostApi(host_path); }
