// [SECTION] Host state: the request record, the draw's guide objects and the call log.
#include "host/host_state.h"

#include <iterator>

#include "host/host_instance.h"

namespace standin {

// Holds the single HostState that the host functions use, and the code that fills its call log. A
// host function tests log_calls itself and then calls RecordCall, which drops calls whose bit is
// clear in logged_calls, so an entry needs both the flag and the bit. TheHost hands out the same
// instance, so a setting changed through it counts from the next host call.
HostState g_host_state;

HostState& TheHost() { return g_host_state; }

namespace {

// Indexed by HostCall.
constexpr const char* kHostCallNames[] = {
    "MQDoc_GetObjectCount",
    "MQDoc_GetObject",
    "MQDoc_GetCurrentObjectIndex",
    "MQObj_GetVisible",
    "MQObj_GetIntValue",
    "MQObj_SetIntValue",
    "MQObj_SetFloatArray",
    "MQObj_GetVertexCount",
    "MQObj_GetVertexRefCount",
    "MQObj_GetVertex",
    "MQObj_AddVertex",
    "MQObj_GetFaceCount",
    "MQObj_GetFacePointCount",
    "MQObj_GetFacePointArray",
    "MQObj_GetFaceCoordinateArray",
    "MQObj_GetFaceVertexColor",
    "MQObj_GetFaceMaterial",
    "MQObj_AddFace",
    "MQObj_SetFaceMaterial",
    "MQObj_SetFaceCoordinateArray",
    "MQObj_SetFaceVertexColor",
    "MQObj_DeleteFace",
    "MQScene_FloatValue",
    "MQScene_GetVisibleFace",
    "MQ_SendMessage",
};
// This compares the counts only, not the order: a new HostCall needs its name at the same position
// in the table.
static_assert(std::size(kHostCallNames) == static_cast<size_t>(HostCall::kSendMessage) + 1,
              "one name per HostCall");

}  // namespace

// A value outside the enum answers "?"; a negative one becomes a huge size_t and fails the same
// test.
const char* HostCallName(HostCall call) {
  const size_t index = static_cast<size_t>(call);
  return index < std::size(kHostCallNames) ? kHostCallNames[index] : "?";
}

void RecordCall(HostCall call, const void* handle, int32_t a, int32_t b, int32_t c,
                int32_t result) noexcept {
  // Each call owns the bit at its enum value: kGetVisible is 3, so its mask is 8.
  if ((g_host_state.logged_calls & HostState::Bit(call)) == 0) return;
  try {
    g_host_state.calls.push_back(LoggedCall{call, handle, a, b, c, result});
  } catch (...) {
    // Out of memory: the log loses this entry, the plug-in's call still succeeds.
  }
}

// Out of line, or the getters that tail-call it would grow a frame again once it is inlined.
__attribute__((noinline)) int32_t RecordCallAnswering(HostCall call, const void* handle, int32_t a,
                                                      int32_t b, int32_t c,
                                                      int32_t result) noexcept {
  RecordCall(call, handle, a, b, c, result);
  return result;
}

// The token is for comparing, not for dereferencing: index 5 gives 0x1005.
void* HostState::CursorFor(int32_t index) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(0x1000 + static_cast<intptr_t>(index)));
}

// The guides are owned here, so clearing destroys them and pointers from the previous draw dangle.
// Both vectors are emptied together because they share one index.
void HostState::BeginDraw() {
  guides.clear();
  guide_visibility.clear();
}

// Resets field by field, so a field added to HostState needs its line here too. Guide objects are
// destroyed as in BeginDraw.
void HostState::Reset() {
  requests.clear();
  ignored_requests.clear();
  edit_done_count = 0;
  scene_repaint_count = 0;
  full_repaint_count = 0;
  applied_cursors.clear();
  event_document = nullptr;
  guides.clear();
  guide_visibility.clear();
  log_calls = false;
  calls.clear();
  logged_calls = ~uint64_t{0};
}

void HostState::ForgetRecords() {
  // Swapped out, not cleared: a long run's capacity goes too.
  std::vector<RecordedRequest>().swap(requests);
  std::vector<void*>().swap(applied_cursors);
  std::vector<LoggedCall>().swap(calls);
}

int32_t HostState::CountRequests(int32_t code) const {
  int32_t count = 0;
  for (const RecordedRequest& request : requests) count += request.code == code ? 1 : 0;
  return count;
}

}  // namespace standin
