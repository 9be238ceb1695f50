// [SECTION] The 115 host functions the plug-in binds but never calls, and the check that the 25
// it calls are defined with the plug-in's own signatures.
#include <type_traits>

#include "frame/host_api.h"
#include "host/host_functions.h"

// Only their names matter: they exist so that binding by name finds all 140.
#define STANDIN_SKIP_CALLED(name)
#define STANDIN_DEFINE_UNUSED(name) \
  MQ_EXPORT int32_t MQ_CALL name() { return 0; }
KM_HOST_FUNCTION_NAMES(STANDIN_SKIP_CALLED, STANDIN_DEFINE_UNUSED)
#undef STANDIN_DEFINE_UNUSED

#define STANDIN_CHECK_CALLED(name)                               \
  static_assert(std::is_same<decltype(&name), name##_fn>::value, \
                #name " must have the type the plug-in calls it through");
KM_HOST_FUNCTION_NAMES(STANDIN_CHECK_CALLED, STANDIN_SKIP_CALLED)
#undef STANDIN_CHECK_CALLED

#define STANDIN_COUNT(name) +1
static_assert(0 KM_HOST_FUNCTION_NAMES(STANDIN_COUNT, STANDIN_COUNT) == kHostFunctionCount,
              "every host function name is defined");
static_assert(0 KM_HOST_FUNCTION_NAMES(STANDIN_COUNT, STANDIN_SKIP_CALLED) == 25,
              "25 host functions have real behaviour");
#undef STANDIN_COUNT
#undef STANDIN_SKIP_CALLED
