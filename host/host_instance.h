// The one HostState of the module, reached directly by the host functions: the call-log test
// then costs a load and a branch, not a call. Internal to host/.
#pragma once

#include "host/host_state.h"

namespace standin {

extern HostState g_host_state;

// Appends to the call log; never throws (the plug-in is the caller).
void RecordCall(HostCall call, const void* handle, int32_t a, int32_t b, int32_t c,
                int32_t result) noexcept;
// RecordCall, then answers `result`: a getter logs in a tail call and keeps no frame of its own.
int32_t RecordCallAnswering(HostCall call, const void* handle, int32_t a, int32_t b, int32_t c,
                            int32_t result) noexcept;

}  // namespace standin
