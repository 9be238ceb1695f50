// [SECTION] MQ_SendMessage: the requests the plug-in sends, recorded and answered.
#include <stddef.h>
#include <string.h>

#include <memory>
#include <utility>

#include "host/document.h"
#include "host/host_functions.h"
#include "host/host_instance.h"

using standin::Document;
using standin::g_host_state;
using standin::HostCall;
using standin::HostState;
using standin::RecordedRequest;

namespace {

// Receives the plug-in's requests, keeps a record of each and then answers by code. Answers travel
// back through the caller's own key/value list: a guide object or cursor is stored in the "result"
// pair itself, while edit options are copied through the pointers that the pairs carry. The
// remaining requests only raise counters or append to a list in the shared host state. Recording
// comes first, so a request that is ignored or has no list still leaves a trace.
struct OptionKey {
  const char* key;
  size_t offset;  // of the field in EditOptions
};

// Request 500 answers through every pair whose key names an option, in whatever order it comes.
constexpr OptionKey kOptionKeys[] = {
    {"edit_vertex", offsetof(EditOptions, edit_vertex)},
    {"edit_line", offsetof(EditOptions, edit_line)},
    {"edit_face", offsetof(EditOptions, edit_face)},
    {"select_rect", offsetof(EditOptions, select_rect)},
    {"select_rope", offsetof(EditOptions, select_rope)},
    {"snap_x", offsetof(EditOptions, snap_x)},
    {"snap_y", offsetof(EditOptions, snap_y)},
    {"snap_z", offsetof(EditOptions, snap_z)},
    {"coordinate_type", offsetof(EditOptions, coordinate_type)},
    {"snap_grid", offsetof(EditOptions, snap_grid)},
    {"symmetry", offsetof(EditOptions, symmetry)},
    {"symmetry_distance", offsetof(EditOptions, symmetry_distance)},
    {"cur_obj_only", offsetof(EditOptions, cur_obj_only)},
};

// Linear search by exact name. Null means the key is no option, which both callers use as a test;
// the key itself must not be null.
const OptionKey* FindOptionKey(const char* key) {
  for (const OptionKey& option : kOptionKeys) {
    if (strcmp(option.key, key) == 0) return &option;
  }
  return nullptr;
}

// Keys whose value points to an int32 the plug-in owns; the record keeps that int32 as sent.
bool IsIntKey(const char* key) {
  return strcmp(key, "visibility") == 0 || strcmp(key, "instant") == 0 ||
         strcmp(key, "index") == 0 || FindOptionKey(key) != nullptr;
}

// The returned pair lies in the caller's list, so writing its value is how an answer is delivered.
// With duplicate keys the first one wins.
KeyValue* FindPair(KeyValue* list, const char* key) {
  for (KeyValue* pair = list; pair->key != nullptr; ++pair) {
    if (strcmp(pair->key, key) == 0) return pair;
  }
  return nullptr;
}

// A missing key and a null value both read as 0.
int32_t IntOf(KeyValue* list, const char* key) {
  const KeyValue* pair = FindPair(list, key);
  return pair != nullptr && pair->value != nullptr ? *static_cast<const int32_t*>(pair->value) : 0;
}

void Record(HostState& host, int32_t code, const RequestBlock* block) {
  RecordedRequest request{};
  request.code = code;
  request.list_was_null = block == nullptr || block->list == nullptr;
  if (block != nullptr) {
    request.product = block->product;
    request.id = block->id;
    request.reserved = block->reserved;
  }
  if (!request.list_was_null) {
    for (const KeyValue* pair = block->list; pair->key != nullptr; ++pair) {
      request.keys.emplace_back(pair->key);
      // This is the raw pointer, which may lead into the sender's stack, so the number itself is
      // kept separately in ints.
      request.values.push_back(pair->value);
      // Handles do not point to an int32, so they are recorded as 0 instead of being dereferenced.
      // Options are recorded before they are answered, so those from FetchEditOptions show the
      // zeros it preset.
      request.ints.push_back(pair->value != nullptr && IsIntKey(pair->key)
                                 ? *static_cast<const int32_t*>(pair->value)
                                 : 0);
    }
  }
  host.requests.push_back(std::move(request));
}

void AnswerGuideObject(HostState& host, KeyValue* list) {
  // The host state owns the guide, and the plug-in gets only a handle. Its visibility is pushed
  // along with it to keep the two lists in step.
  host.guides.push_back(std::make_unique<standin::Object>("guide"));
  host.guide_visibility.push_back(IntOf(list, "visibility"));
  KeyValue* result = FindPair(list, "result");
  if (result != nullptr) result->value = host.guides.back()->handle();
}

void AnswerEditOptions(const HostState& host, KeyValue* list) {
  static const EditOptions kNoOptions = {};
  // Without an event document every option is answered as 0.
  const EditOptions& options =
      host.event_document != nullptr ? host.event_document->options : kNoOptions;
  const char* base = reinterpret_cast<const char*>(&options);
  for (KeyValue* pair = list; pair->key != nullptr; ++pair) {
    const OptionKey* option = FindOptionKey(pair->key);
    if (option != nullptr && pair->value != nullptr) {
      // The key, not the pair's position, picks the field: snap_x is the sixth int32 of
      // EditOptions, so offset 20 is copied, although FetchEditOptions lists it ninth.
      memcpy(pair->value, base + option->offset, sizeof(int32_t));
    }
  }
}

int32_t Answer(HostState& host, int32_t code, KeyValue* list) {
  switch (code) {
    case kRequestGuideObject: AnswerGuideObject(host, list); return 1;
    case kRequestEditDone: ++host.edit_done_count; return 1;
    case kRequestSceneRepaint: ++host.scene_repaint_count; return 1;
    case kRequestFullRepaint: ++host.full_repaint_count; return 1;
    case kRequestEditOptions: AnswerEditOptions(host, list); return 1;
    case kRequestCursor: {
      KeyValue* result = FindPair(list, "result");
      if (result != nullptr) result->value = HostState::CursorFor(IntOf(list, "index"));
      return 1;
    }
    case kRequestApplyCursor: {
      const KeyValue* cursor = FindPair(list, "cursor");
      host.applied_cursors.push_back(cursor != nullptr ? cursor->value : nullptr);
      return 1;
    }
    default: return 0;
  }
}

}  // namespace

// 1 when the request was answered; the plug-in does not read it.
MQ_EXPORT int32_t MQ_CALL MQ_SendMessage(int32_t code, RequestBlock* block) {
  HostState& host = g_host_state;
  if (host.Logs(HostCall::kSendMessage)) {
    standin::RecordCall(HostCall::kSendMessage, block, 0, code, 0, 0);
  }
  try {
    Record(host, code, block);
    if (block == nullptr || block->list == nullptr) return 0;
    if (host.ignored_requests.count(code) != 0) return 0;
    return Answer(host, code, block->list);
  } catch (...) {
    // Out of memory: answered with nothing, as a host that could not serve it.
    return 0;
  }
}
