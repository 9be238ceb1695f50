// The 25 host functions with real behaviour, declared for C++ callers of the stand-in host (tests,
// benchmarks, the command line). The plug-in never includes this: it binds them by name.
#pragma once

#include "frame/host_interface.h"
#include "host/host_export.h"

#define STANDIN_DECLARE_HOST_FUNCTION(result, name, params) \
  extern "C" STANDIN_API result MQ_CALL name params;
KM_CALLED_HOST_FUNCTIONS(STANDIN_DECLARE_HOST_FUNCTION)
#undef STANDIN_DECLARE_HOST_FUNCTION
