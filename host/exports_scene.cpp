// [SECTION] MQScene_: projection and visible faces.
#include "host/host_functions.h"
#include "host/host_instance.h"
#include "host/object.h"
#include "host/scene.h"

using standin::g_host_state;
using standin::HostCall;
using standin::Object;
using standin::RecordCall;
using standin::Scene;

MQ_EXPORT void MQ_CALL MQScene_FloatValue(SceneRef scene, int32_t type, float* values) {
  const Scene* view = Scene::From(scene);
  if (view != nullptr && values != nullptr) {
    if (type == kSceneProject) {
      const Point3 screen = view->Project(Point3{values[0], values[1], values[2]});
      values[3] = screen.x;
      values[4] = screen.y;
      values[5] = screen.z;
    } else if (type == kSceneUnproject) {
      const Point3 world = view->Unproject(Point3{values[0], values[1], values[2]});
      values[3] = world.x;
      values[4] = world.y;
      values[5] = world.z;
    }
  }
  if (g_host_state.log_calls) RecordCall(HostCall::kSceneFloatValue, scene, 0, type, 0, 0);
}

MQ_EXPORT void MQ_CALL MQScene_GetVisibleFace(SceneRef scene, ObjectRef obj, int32_t* flags) {
  // One flag per face slot the caller was told of by MQObj_GetFaceCount; a scene that is not
  // there sees nothing.
  const Scene* view = Scene::From(scene);
  const Object* object = Object::From(obj);
  int32_t written = 0;
  if (object != nullptr && flags != nullptr) {
    const int32_t slots = static_cast<int32_t>(object->faces.size());
    written = object->reported_face_count >= 0 ? object->reported_face_count : slots;
    for (int32_t face = 0; face < written; ++face) {
      flags[face] = view != nullptr && face < slots ? view->FaceVisible(*object, face) : 0;
    }
  }
  if (g_host_state.log_calls) RecordCall(HostCall::kGetVisibleFace, obj, 0, written, 0, 0);
}
