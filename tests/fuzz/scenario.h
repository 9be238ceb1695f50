// Scenario: what one fuzz input decodes to. Two documents and two views the host holds, and the
// steps the host takes: events sent to the plug-in, with their argument lists as written, and
// edits the host makes to its own documents between events.
#pragma once

#include <stdint.h>

#include <memory>
#include <vector>

#include "host/document.h"
#include "host/scene.h"

namespace fuzz {

enum class StepKind : uint8_t {
  kEvent,           // MQOnEvent
  kHostEdit,        // the host changes a document between events
  kIgnoreRequests,  // from now on the host answers the requests in the mask with nothing
};

// What a list argument's value is: the host passes int32s by pointer and handles directly.
enum class ArgumentKind : uint8_t {
  kInt,         // pointer to an int32 holding `value`
  kMainScene,   // the first view's handle
  kOtherScene,  // the second view's handle
  kNull,        // a null value: reads as an absent key
  kOpaque,      // a pointer the plug-in only passes on (file name, xml element)
  kAnswerSlot,  // pointer to an int32 the plug-in may write ("result", "save_uid")
};

struct EventArgument {
  const char* key;  // static string; may differ from a real key only in letter case
  ArgumentKind kind;
  int32_t value;
};

enum class OptionKind : uint8_t {
  kNull,  // a null option argument
  kInt,   // pointer to one int32 (events 100 and 102)
  kList,  // a key/value list of `arguments`, ended by a null key
};

enum class HostEdit : uint8_t {
  kClearSlot,  // the object is deleted; its slot stays, empty
  kToggleVisible,
  kToggleBarred,
  kTruncateVertices,  // faces keep naming the vertices that went
  kDeleteFace,
  kReportFaceCount,  // MQObj_GetFaceCount answers `value` (-1: the real count)
  kSetCurrentObject,
  kToggleCurObjOnly,
  kAddObject,  // a new object with one quad, or an empty slot when value is 0
  kMoveVertex,
};

constexpr int kMainDocument = 0;
constexpr int kOtherDocument = 1;
constexpr int kNullDocument = 2;

struct Step {
  StepKind kind = StepKind::kEvent;

  // kEvent
  int32_t code = 0;
  int document = kMainDocument;
  OptionKind option = OptionKind::kList;
  int32_t option_int = 0;
  std::vector<EventArgument> arguments;

  // kHostEdit: which document, object and item (vertex or face) the edit reaches.
  HostEdit edit = HostEdit::kClearSlot;
  int edit_document = kMainDocument;
  int32_t object = 0;
  int32_t item = 0;
  int32_t value = 0;
  Point3 position = {0.0f, 0.0f, 0.0f};

  // kIgnoreRequests: bit i stands for kIgnorableRequests[i].
  uint32_t ignore_mask = 0;
};

constexpr int32_t kIgnorableRequests[] = {200, 301, 400, 401, 500, 502, 603};

struct Scenario {
  std::unique_ptr<standin::Document> documents[2];  // main, other
  standin::Scene scenes[2];                         // main, other
  std::vector<Step> steps;

  standin::Document* DocumentAt(int which) const {
    return which == kMainDocument || which == kOtherDocument ? documents[which].get() : nullptr;
  }
};

}  // namespace fuzz
