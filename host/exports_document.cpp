// [SECTION] MQDoc_: object slots and the current object.
#include "host/document.h"
#include "host/host_functions.h"
#include "host/host_instance.h"

using standin::Document;
using standin::g_host_state;
using standin::HostCall;
using standin::RecordCall;

MQ_EXPORT int32_t MQ_CALL MQDoc_GetObjectCount(DocumentRef doc) {
  const Document* document = Document::From(doc);
  const int32_t count = document != nullptr ? document->ObjectCount() : 0;
  if (g_host_state.Logs(HostCall::kGetObjectCount)) {
    RecordCall(HostCall::kGetObjectCount, doc, 0, 0, 0, count);
  }
  return count;
}

MQ_EXPORT ObjectRef MQ_CALL MQDoc_GetObject(DocumentRef doc, int32_t index) {
  const Document* document = Document::From(doc);
  standin::Object* object = document != nullptr ? document->GetObject(index) : nullptr;
  if (g_host_state.Logs(HostCall::kGetObject)) {
    RecordCall(HostCall::kGetObject, doc, index, 0, 0, object != nullptr ? 1 : 0);
  }
  return object != nullptr ? object->handle() : nullptr;
}

MQ_EXPORT int32_t MQ_CALL MQDoc_GetCurrentObjectIndex(DocumentRef doc) {
  const Document* document = Document::From(doc);
  const int32_t index = document != nullptr ? document->current_object : 0;
  if (g_host_state.Logs(HostCall::kGetCurrentObjectIndex)) {
    RecordCall(HostCall::kGetCurrentObjectIndex, doc, 0, 0, 0, index);
  }
  return index;
}
