// The host interface: the records shared with the host and the signatures of the host functions
// that the plug-in calls. The stand-in host defines its functions from these same declarations.
//
// Ownership: handles are the host's and are valid for the call that hands them over (the kept
// document excepted, see the tool). Key/value lists are the caller's and last one call.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "frame/abi.h"

typedef struct MQDocumentHandle* DocumentRef;  // a document; only passed back to the host
typedef struct MQObjectHandle* ObjectRef;      // an object (a mesh) of a document
typedef struct MQSceneHandle* SceneRef;        // a view with its projection

struct Point3 {
  float x, y, z;  // world position, or screen x, y in view pixels and depth
};

struct Coord2 {
  float u, v;  // texture coordinate of one face corner
};

// One argument of an event or a request; a list ends with a pair whose key is null.
struct KeyValue {
  const char* key;  // NUL-terminated ASCII name, compared exactly
  void* value;      // int32*, a handle, or an answer slot, by key
};

// Second argument of MQ_SendMessage.
struct RequestBlock {
  uint32_t product;   // plug-in product id
  uint32_t id;        // plug-in id
  uint32_t reserved;  // always 0
  KeyValue* list;     // never null; an empty list is one pair with a null key
};

// The host's edit options, filled by request 500; each field is named after its key.
struct EditOptions {
  int32_t edit_vertex;
  int32_t edit_line;
  int32_t edit_face;
  int32_t select_rect;
  int32_t select_rope;
  int32_t snap_x;
  int32_t snap_y;
  int32_t snap_z;
  int32_t coordinate_type;
  int32_t snap_grid;
  int32_t symmetry;
  int32_t symmetry_distance;
  int32_t cur_obj_only;  // nonzero: pick and cut only the current object
};

static_assert(sizeof(Point3) == 12, "Point3 is three float32");
static_assert(sizeof(Coord2) == 8, "Coord2 is two float32");
static_assert(sizeof(DocumentRef) == kBoundaryLayout.pointer, "handles are pointer-sized");
static_assert(sizeof(KeyValue) == kBoundaryLayout.key_value, "KeyValue layout");
static_assert(offsetof(KeyValue, value) == kBoundaryLayout.pointer, "KeyValue::value follows key");
static_assert(sizeof(RequestBlock) == kBoundaryLayout.request_block, "RequestBlock layout");
static_assert(offsetof(RequestBlock, reserved) == 8, "RequestBlock: three uint32 first");
static_assert(offsetof(RequestBlock, list) == kBoundaryLayout.request_block_list,
              "RequestBlock::list offset");
static_assert(sizeof(EditOptions) == 13 * 4, "EditOptions is thirteen int32");

// Kinds of plug-in object, as GetPlugInType answers: 1 and 2 read and write files, 3 to 5 make or
// change objects, 6 is a station and 7 a command. Only the last two have classes here.
enum PlugInType : int32_t {
  kStationPlugInType = 6,
  kCommandPlugInType = 7,
};

// The state that kEventActivate passes: the tool's button raised or pressed in the host.
enum ActivationState : int32_t {
  kDeactivated = 0,
  kActivated = 1,
};

// Event codes of MQOnEvent, each named after the operation it reaches (frame/plugin_classes.h).
// Events 100 and 102 pass a pointer to one int32; all others a key/value list.
enum HostEvent : int32_t {
  kEvent1 = 1,
  kEvent2 = 2,
  kEventActivate = 100,
  kEvent101 = 101,
  kEvent102 = 102,
  kEventMessage = 103,
  kEventDraw = 110,
  kEventLeftPress = 120,
  kEventLeftDrag = 121,
  kEventLeftRelease = 122,
  kEventMouse123 = 123,
  kEventMouse124 = 124,
  kEventMouse125 = 125,
  kEventMouse126 = 126,
  kEventMouse127 = 127,
  kEventMouse128 = 128,
  kEventPointerMove = 129,
  kEventMouse130 = 130,
  kEventKey140 = 140,
  kEventKey141 = 141,
  kEventDocumentOpened = 200,
  kEvent201 = 201,
  kEvent202 = 202,
  kEvent210 = 210,
  kEvent211 = 211,
  kEvent212 = 212,
  kEvent220 = 220,
  kEvent221 = 221,
  kEvent222 = 222,
  kEvent230 = 230,
  kEvent231 = 231,
  kEvent240 = 240,
};

// Request codes of MQ_SendMessage.
enum HostRequest : int32_t {
  kRequestGuideObject = 200,
  kRequestEditDone = 301,
  kRequestSceneRepaint = 400,
  kRequestFullRepaint = 401,
  kRequestEditOptions = 500,
  kRequestCursor = 502,
  kRequestApplyCursor = 603,
};

// Bits of the "button_state" argument of mouse and key events; higher bits mean nothing.
enum ButtonState : int32_t {
  kLeftButton = 0x01,
  kRightButton = 0x02,
  kShiftKey = 0x04,
  kCtrlKey = 0x08,
  kMiddleButton = 0x10,
  kAltKey = 0x20,
};

// Value types of MQObj_GetIntValue / SetIntValue / SetFloatArray and MQScene_FloatValue.
enum HostValue : int32_t {
  kObjectBarred = 259,    // MQObj_GetIntValue: nonzero means neither picked nor cut
  kObjectColor = 513,     // SetFloatArray: r, g, b; SetIntValue 1: use that colour
  kSceneProject = 768,    // v[0..2] world in, v[3..5] screen x, y, depth out
  kSceneUnproject = 769,  // v[0..2] screen x, y, depth in, v[3..5] world out
};

// The host functions the plug-in calls: X(result, name, parameters).
#define KM_CALLED_HOST_FUNCTIONS(X)                                                                \
  X(int32_t, MQ_SendMessage, (int32_t code, RequestBlock * block))                                 \
  X(int32_t, MQDoc_GetObjectCount, (DocumentRef doc))                                              \
  X(ObjectRef, MQDoc_GetObject, (DocumentRef doc, int32_t index))                                  \
  X(int32_t, MQDoc_GetCurrentObjectIndex, (DocumentRef doc))                                       \
  X(int32_t, MQObj_GetVisible, (ObjectRef obj))                                                    \
  X(int32_t, MQObj_GetIntValue, (ObjectRef obj, int32_t type))                                     \
  X(void, MQObj_SetIntValue, (ObjectRef obj, int32_t type, int32_t value))                         \
  X(void, MQObj_SetFloatArray, (ObjectRef obj, int32_t type, const float* values))                 \
  X(int32_t, MQObj_GetVertexCount, (ObjectRef obj))                                                \
  X(int32_t, MQObj_GetVertexRefCount, (ObjectRef obj, int32_t vertex))                             \
  X(void, MQObj_GetVertex, (ObjectRef obj, int32_t vertex, Point3 * out))                          \
  X(int32_t, MQObj_AddVertex, (ObjectRef obj, const Point3* position))                             \
  X(int32_t, MQObj_GetFaceCount, (ObjectRef obj))                                                  \
  X(int32_t, MQObj_GetFacePointCount, (ObjectRef obj, int32_t face))                               \
  X(void, MQObj_GetFacePointArray, (ObjectRef obj, int32_t face, int32_t * out))                   \
  X(void, MQObj_GetFaceCoordinateArray, (ObjectRef obj, int32_t face, Coord2 * out))               \
  X(uint32_t, MQObj_GetFaceVertexColor, (ObjectRef obj, int32_t face, int32_t corner))             \
  X(int32_t, MQObj_GetFaceMaterial, (ObjectRef obj, int32_t face))                                 \
  X(int32_t, MQObj_AddFace, (ObjectRef obj, int32_t count, const int32_t* vertices))               \
  X(void, MQObj_SetFaceMaterial, (ObjectRef obj, int32_t face, int32_t material))                  \
  X(void, MQObj_SetFaceCoordinateArray, (ObjectRef obj, int32_t face, const Coord2* uvs))          \
  X(void, MQObj_SetFaceVertexColor, (ObjectRef obj, int32_t face, int32_t corner, uint32_t color)) \
  X(int32_t, MQObj_DeleteFace, (ObjectRef obj, int32_t face, int32_t keep_vertices))               \
  X(void, MQScene_FloatValue, (SceneRef scene, int32_t type, float* values))                       \
  X(void, MQScene_GetVisibleFace, (SceneRef scene, ObjectRef obj, int32_t * flags))

// Function pointer types, one per called host function: MQDoc_GetObject_fn and so on.
#define KM_DECLARE_HOST_FN_TYPE(result, name, params) typedef result(MQ_CALL* name##_fn) params;
KM_CALLED_HOST_FUNCTIONS(KM_DECLARE_HOST_FN_TYPE)
#undef KM_DECLARE_HOST_FN_TYPE

// Host functions that are bound but never called.
typedef void(MQ_CALL* HostUnusedFn)();
