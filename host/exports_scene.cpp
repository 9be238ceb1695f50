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

namespace {

// Every call but an unlogged 768 with a scene and values; out of line, so that 768 is checks and a
// jump to the scene's projection.
__attribute__((noinline)) void FloatValueInGeneral(SceneRef scene, int32_t type, float* values) {
  const Scene* view = Scene::From(scene);
  if (view != nullptr && values != nullptr) {
    if (type == kSceneProject) {
      view->ProjectValues(values);
    } else if (type == kSceneUnproject) {
      const Point3 world = view->Unproject(Point3{values[0], values[1], values[2]});
      values[3] = world.x;
      values[4] = world.y;
      values[5] = world.z;
    }
  }
  if (g_host_state.Logs(HostCall::kSceneFloatValue)) {
    RecordCall(HostCall::kSceneFloatValue, scene, 0, type, 0, 0);
  }
}

}  // namespace

MQ_EXPORT void MQ_CALL MQScene_FloatValue(SceneRef scene, int32_t type, float* values) {
  const Scene* view = Scene::From(scene);
  if (type != kSceneProject || view == nullptr || values == nullptr ||
      g_host_state.Logs(HostCall::kSceneFloatValue)) {
    return FloatValueInGeneral(scene, type, values);
  }
  view->ProjectValues(values);
}

MQ_EXPORT void MQ_CALL MQScene_GetVisibleFace(SceneRef scene, ObjectRef obj, int32_t* flags) {
  // One flag per face slot the caller was told of by MQObj_GetFaceCount; a scene that is not
  // there sees nothing.
  const Scene* view = Scene::From(scene);
  const Object* object = Object::From(obj);
  int32_t written = 0;
  if (object != nullptr && flags != nullptr) {
    written = object->ReportedFaceCount();
    if (view != nullptr) {
      view->VisibleFlags(*object, written, flags);
    } else {
      for (int32_t face = 0; face < written; ++face) flags[face] = 0;
    }
  }
  if (g_host_state.Logs(HostCall::kGetVisibleFace)) {
    RecordCall(HostCall::kGetVisibleFace, obj, 0, written, 0, 0);
  }
}
