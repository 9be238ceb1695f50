// [SECTION] Host state: what the stand-in host answers to requests, and what it recorded.
//
// One process-wide instance, reached through TheHost(). Tests reset it between cases.
#pragma once

#include <stdint.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "frame/host_interface.h"
#include "host/host_export.h"
#include "host/object.h"

namespace standin {

class Document;

// One request as MQ_SendMessage received it.
struct RecordedRequest {
  int32_t code;
  uint32_t product, id, reserved;
  bool list_was_null;
  std::vector<std::string> keys;  // in list order, without the terminating null key
  std::vector<void*> values;      // the values as sent (answer slots as the host received them)
  std::vector<int32_t> ints;      // for keys whose value points to an int32: that int32, else 0
};

// Host functions that the call log names.
enum class HostCall : int32_t {
  kGetObjectCount,
  kGetObject,
  kGetCurrentObjectIndex,
  kGetVisible,
  kGetIntValue,
  kSetIntValue,
  kSetFloatArray,
  kGetVertexCount,
  kGetVertexRefCount,
  kGetVertex,
  kAddVertex,
  kGetFaceCount,
  kGetFacePointCount,
  kGetFacePointArray,
  kGetFaceCoordinateArray,
  kGetFaceVertexColor,
  kGetFaceMaterial,
  kAddFace,
  kSetFaceMaterial,
  kSetFaceCoordinateArray,
  kSetFaceVertexColor,
  kDeleteFace,
  kSceneFloatValue,
  kGetVisibleFace,
  kSendMessage,
};

// One logged call with its key arguments (object handle, then up to three ints: an index, a
// count or code, a corner or value; unused ones 0) and its int result where it has one.
//   handle: the document, object or scene; MQ_SendMessage: the block; MQScene_GetVisibleFace:
//           the object
//   a:      object, vertex or face index
//   b:      face point count (AddFace), value type (Get/SetIntValue, SetFloatArray,
//           MQScene_FloatValue), request code, keep_vertices (DeleteFace), corner (face colour),
//           flags written (GetVisibleFace)
//   c:      value (SetIntValue), material (SetFaceMaterial), colour (SetFaceVertexColor)
//   result: the int answered; the colour for GetFaceVertexColor; 1 when MQDoc_GetObject
//           answered an object
struct LoggedCall {
  HostCall call;
  const void* handle;
  int32_t a, b, c;
  int32_t result;
};

STANDIN_API const char* HostCallName(HostCall call);

class STANDIN_API HostState {
 public:
  // Requests.
  std::vector<RecordedRequest> requests;
  std::set<int32_t> ignored_requests;  // recorded, but answered with nothing
  int32_t edit_done_count = 0;         // 301
  int32_t scene_repaint_count = 0;     // 400
  int32_t full_repaint_count = 0;      // 401
  std::vector<void*> applied_cursors;  // 603, in order
  // The document of the event being sent; request 500 reports its options (zeros when null).
  Document* event_document = nullptr;
  // Request 502 answers this cursor for an index: a non-null token per index.
  static void* CursorFor(int32_t index);

  // Drawing objects handed out by request 200 since the last BeginDraw; index = request order.
  std::vector<std::unique_ptr<Object>> guides;
  std::vector<int32_t> guide_visibility;  // "visibility" of each request 200
  void BeginDraw();                       // discards the previous draw's guide objects

  // Call log: off by default; when off, logging costs one test of a flag.
  bool log_calls = false;
  std::vector<LoggedCall> calls;
  // Which calls the log keeps, one bit per HostCall; all by default. A narrow mask keeps the
  // log of a large mesh's cut small (its edits, not its every projection).
  uint64_t logged_calls = ~uint64_t{0};
  static constexpr uint64_t Bit(HostCall call) { return uint64_t{1} << static_cast<int>(call); }
  // Whether a call is kept: tested inline by every export, so that a narrow mask costs the
  // calls it leaves out no call of their own.
  bool Logs(HostCall call) const { return log_calls && (logged_calls & Bit(call)) != 0; }

  void Reset();  // everything back to a fresh host
  // Drops the request record, the applied cursors and the call log, keeping the counts and the
  // draw's guides: a host that runs for hours calls it once it has read them, or they grow with
  // every event.
  void ForgetRecords();
  int32_t CountRequests(int32_t code) const;
};

STANDIN_API HostState& TheHost();

// Path of the stand-in host's own module, as MQInit is given it.
STANDIN_API std::string HostModulePath();

}  // namespace standin
