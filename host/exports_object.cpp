// [SECTION] MQObj_: object values, vertices and faces.
//
// These run once per vertex or face of a cut over a whole mesh: a bounds check and an array
// access each, straight on the object's flat storage. An empty or missing slot, a null handle or
// a null out pointer answers 0 and writes nothing.
#include <string.h>

#include "host/host_functions.h"
#include "host/host_instance.h"
#include "host/object.h"

using standin::g_host_state;
using standin::HostCall;
using standin::InRange;
using standin::Object;
using standin::RecordCall;
using standin::RecordCallAnswering;

namespace {

// The slot of a face with points, or null.
inline const Object::FaceSlot* LiveFace(const Object* object, int32_t face) {
  // The index is cast to unsigned only after InRange has passed it: a face of -1 would turn into
  // 4294967295 as a subscript.
  if (object == nullptr || !InRange(object->faces, face)) return nullptr;
  const Object::FaceSlot* slot = &object->faces[static_cast<uint32_t>(face)];
  // A slot in range can still be a deleted face, since Object::DeleteFace keeps the slot and sets
  // point_count to 0. Answering null for it too leaves callers one pointer to test.
  return slot->point_count > 0 ? slot : nullptr;
}

// The corners' values of one face, count > 0, between the host's arrays and a caller's (never
// the same memory). Faces of three and four points, nearly all of a mesh, copy in a fixed number
// of moves.
template <typename T>
inline void CopyCorners(const T* from, int32_t count, T* to) {
  // The constant size lets the compiler turn memcpy into a few moves; four int32_t corners are 16
  // bytes. T has to be trivially copyable for this.
  if (count == 4) {
    memcpy(to, from, 4 * sizeof(T));
  } else if (count == 3) {
    memcpy(to, from, 3 * sizeof(T));
  } else {
    // Takes faces of one or two points and those of five or more.
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
  }
}

// The static_cast picks the const overload; without it this function would call itself without
// end. Casting const away again is allowed because the object came in non-const.
inline Object::FaceSlot* LiveFace(Object* object, int32_t face) {
  return const_cast<Object::FaceSlot*>(LiveFace(static_cast<const Object*>(object), face));
}

}  // namespace

MQ_EXPORT int32_t MQ_CALL MQObj_GetVisible(ObjectRef obj) {
  const Object* object = Object::From(obj);
  const int32_t visible = object != nullptr ? object->visible : 0;
  if (g_host_state.Logs(HostCall::kGetVisible)) {
    RecordCall(HostCall::kGetVisible, obj, 0, 0, 0, visible);
  }
  return visible;
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetIntValue(ObjectRef obj, int32_t type) {
  const Object* object = Object::From(obj);
  int32_t value = 0;
  if (object != nullptr) {
    if (type == kObjectBarred) value = object->barred;
    if (type == kObjectColor) value = object->color_enabled;
  }
  if (g_host_state.Logs(HostCall::kGetIntValue)) {
    RecordCall(HostCall::kGetIntValue, obj, 0, type, 0, value);
  }
  return value;
}

MQ_EXPORT void MQ_CALL MQObj_SetIntValue(ObjectRef obj, int32_t type, int32_t value) {
  Object* object = Object::From(obj);
  if (object != nullptr) {
    if (type == kObjectBarred) object->barred = value;
    if (type == kObjectColor) object->color_enabled = value;
  }
  if (g_host_state.Logs(HostCall::kSetIntValue)) {
    RecordCall(HostCall::kSetIntValue, obj, 0, type, value, 0);
  }
}

MQ_EXPORT void MQ_CALL MQObj_SetFloatArray(ObjectRef obj, int32_t type, const float* values) {
  Object* object = Object::From(obj);
  if (object != nullptr && values != nullptr && type == kObjectColor) {
    for (int i = 0; i < 3; ++i) object->color[i] = values[i];
  }
  if (g_host_state.Logs(HostCall::kSetFloatArray)) {
    RecordCall(HostCall::kSetFloatArray, obj, 0, type, 0, 0);
  }
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetVertexCount(ObjectRef obj) {
  const Object* object = Object::From(obj);
  const int32_t count = object != nullptr ? static_cast<int32_t>(object->positions.size()) : 0;
  if (g_host_state.Logs(HostCall::kGetVertexCount)) {
    RecordCall(HostCall::kGetVertexCount, obj, 0, 0, 0, count);
  }
  return count;
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetVertexRefCount(ObjectRef obj, int32_t vertex) {
  const Object* object = Object::From(obj);
  int32_t count = 0;
  if (object != nullptr && InRange(object->ref_counts, vertex)) {
    count = object->ref_counts[static_cast<uint32_t>(vertex)];
  }
  if (g_host_state.Logs(HostCall::kGetVertexRefCount)) {
    return RecordCallAnswering(HostCall::kGetVertexRefCount, obj, vertex, 0, 0, count);
  }
  return count;
}

MQ_EXPORT void MQ_CALL MQObj_GetVertex(ObjectRef obj, int32_t vertex, Point3* out) {
  const Object* object = Object::From(obj);
  if (object != nullptr && out != nullptr && InRange(object->positions, vertex)) {
    *out = object->positions[static_cast<uint32_t>(vertex)];
  }
  if (g_host_state.Logs(HostCall::kGetVertex)) {
    RecordCall(HostCall::kGetVertex, obj, vertex, 0, 0, 0);
  }
}

MQ_EXPORT int32_t MQ_CALL MQObj_AddVertex(ObjectRef obj, const Point3* position) {
  Object* object = Object::From(obj);
  const int32_t vertex =
      object != nullptr && position != nullptr ? object->AddVertex(*position) : -1;
  if (g_host_state.Logs(HostCall::kAddVertex)) {
    RecordCall(HostCall::kAddVertex, obj, 0, 0, 0, vertex);
  }
  return vertex;
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetFaceCount(ObjectRef obj) {
  const Object* object = Object::From(obj);
  const int32_t count = object != nullptr ? object->ReportedFaceCount() : 0;
  if (g_host_state.Logs(HostCall::kGetFaceCount)) {
    RecordCall(HostCall::kGetFaceCount, obj, 0, 0, 0, count);
  }
  return count;
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetFacePointCount(ObjectRef obj, int32_t face) {
  const Object::FaceSlot* slot = LiveFace(Object::From(obj), face);
  const int32_t count = slot != nullptr ? slot->point_count : 0;
  if (g_host_state.Logs(HostCall::kGetFacePointCount)) {
    return RecordCallAnswering(HostCall::kGetFacePointCount, obj, face, 0, 0, count);
  }
  return count;
}

MQ_EXPORT void MQ_CALL MQObj_GetFacePointArray(ObjectRef obj, int32_t face, int32_t* out) {
  const Object* object = Object::From(obj);
  const Object::FaceSlot* slot = LiveFace(object, face);
  if (slot != nullptr && out != nullptr) {
    CopyCorners(object->corner_vertices.data() + slot->first_corner, slot->point_count, out);
  }
  if (g_host_state.Logs(HostCall::kGetFacePointArray)) {
    RecordCall(HostCall::kGetFacePointArray, obj, face, 0, 0, 0);
  }
}

MQ_EXPORT void MQ_CALL MQObj_GetFaceCoordinateArray(ObjectRef obj, int32_t face, Coord2* out) {
  const Object* object = Object::From(obj);
  const Object::FaceSlot* slot = LiveFace(object, face);
  if (slot != nullptr && out != nullptr) {
    CopyCorners(object->corner_uvs.data() + slot->first_corner, slot->point_count, out);
  }
  if (g_host_state.Logs(HostCall::kGetFaceCoordinateArray)) {
    RecordCall(HostCall::kGetFaceCoordinateArray, obj, face, 0, 0, 0);
  }
}

MQ_EXPORT uint32_t MQ_CALL MQObj_GetFaceVertexColor(ObjectRef obj, int32_t face, int32_t corner) {
  const Object* object = Object::From(obj);
  const Object::FaceSlot* slot = LiveFace(object, face);
  uint32_t color = 0;
  if (slot != nullptr && static_cast<uint32_t>(corner) < static_cast<uint32_t>(slot->point_count)) {
    color = object->corner_colors[slot->first_corner + corner];
  }
  if (g_host_state.Logs(HostCall::kGetFaceVertexColor)) {
    return static_cast<uint32_t>(RecordCallAnswering(HostCall::kGetFaceVertexColor, obj, face,
                                                     corner, 0, static_cast<int32_t>(color)));
  }
  return color;
}

MQ_EXPORT int32_t MQ_CALL MQObj_GetFaceMaterial(ObjectRef obj, int32_t face) {
  const Object::FaceSlot* slot = LiveFace(Object::From(obj), face);
  const int32_t material = slot != nullptr ? slot->material : 0;
  if (g_host_state.Logs(HostCall::kGetFaceMaterial)) {
    return RecordCallAnswering(HostCall::kGetFaceMaterial, obj, face, 0, 0, material);
  }
  return material;
}

MQ_EXPORT int32_t MQ_CALL MQObj_AddFace(ObjectRef obj, int32_t count, const int32_t* vertices) {
  Object* object = Object::From(obj);
  const int32_t face = object != nullptr ? object->AddFace(count, vertices) : -1;
  if (g_host_state.Logs(HostCall::kAddFace)) RecordCall(HostCall::kAddFace, obj, 0, count, 0, face);
  return face;
}

MQ_EXPORT void MQ_CALL MQObj_SetFaceMaterial(ObjectRef obj, int32_t face, int32_t material) {
  Object::FaceSlot* slot = LiveFace(Object::From(obj), face);
  if (slot != nullptr) slot->material = material;
  if (g_host_state.Logs(HostCall::kSetFaceMaterial)) {
    RecordCall(HostCall::kSetFaceMaterial, obj, face, 0, material, 0);
  }
}

MQ_EXPORT void MQ_CALL MQObj_SetFaceCoordinateArray(ObjectRef obj, int32_t face,
                                                    const Coord2* uvs) {
  Object* object = Object::From(obj);
  const Object::FaceSlot* slot = LiveFace(object, face);
  if (slot != nullptr && uvs != nullptr) {
    CopyCorners(uvs, slot->point_count, object->corner_uvs.data() + slot->first_corner);
  }
  if (g_host_state.Logs(HostCall::kSetFaceCoordinateArray)) {
    RecordCall(HostCall::kSetFaceCoordinateArray, obj, face, 0, 0, 0);
  }
}

MQ_EXPORT void MQ_CALL MQObj_SetFaceVertexColor(ObjectRef obj, int32_t face, int32_t corner,
                                                uint32_t color) {
  Object* object = Object::From(obj);
  const Object::FaceSlot* slot = LiveFace(object, face);
  if (slot != nullptr && static_cast<uint32_t>(corner) < static_cast<uint32_t>(slot->point_count)) {
    object->corner_colors[slot->first_corner + corner] = color;
  }
  if (g_host_state.Logs(HostCall::kSetFaceVertexColor)) {
    RecordCall(HostCall::kSetFaceVertexColor, obj, face, corner, static_cast<int32_t>(color), 0);
  }
}

MQ_EXPORT int32_t MQ_CALL MQObj_DeleteFace(ObjectRef obj, int32_t face, int32_t keep_vertices) {
  // Vertices always stay: a vertex slot never empties in this host, so keep_vertices changes
  // nothing.
  Object* object = Object::From(obj);
  const int32_t deleted = object != nullptr && object->DeleteFace(face) ? 1 : 0;
  if (g_host_state.Logs(HostCall::kDeleteFace)) {
    RecordCall(HostCall::kDeleteFace, obj, face, keep_vertices, 0, deleted);
  }
  return deleted;
}
