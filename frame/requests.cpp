// Host requests: each builds its argument block on the stack and sends it with MQ_SendMessage.
#include <string.h>

#include "frame/host_api.h"
#include "frame/plugin_classes.h"

namespace {

// Sends one request; product and id come from GetPlugInID afresh every time.
void Send(MQStationPlugin* plugin, int32_t code, KeyValue* list) {
  RequestBlock block;
  plugin->GetPlugInID(&block.product, &block.id);
  block.reserved = 0;
  block.list = list;
  // The block and the caller's list live on the stack and last only for this call. The return
  // value is dropped: callers read answers from their own list or record, preset to null or zero,
  // so an unanswered request reads as an empty one.
  g_host.MQ_SendMessage(code, &block);
}

}  // namespace

ObjectRef MQStationPlugin::RequestGuideObject(DocumentRef document, int32_t visibility) {
  int32_t instant = 1;
  // The handle goes in as the value itself, the integers by address, so both int32 must stay alive
  // until the send returns.
  KeyValue list[] = {
      {"document", document}, {"visibility", &visibility}, {"instant", &instant},
      {"result", nullptr},    {nullptr, nullptr},
  };
  Send(this, kRequestGuideObject, list);
  // Index 3 is the "result" pair, so this index must follow any reordering of the list.
  return static_cast<ObjectRef>(list[3].value);
}

void MQStationPlugin::NotifyEditDone() {
  // The terminating pair alone makes an empty list; the list pointer itself must not be null.
  KeyValue list[] = {{nullptr, nullptr}};
  Send(this, kRequestEditDone, list);
}

void MQStationPlugin::RequestSceneRepaint(SceneRef scene) {
  KeyValue list[] = {{"scene", scene}, {nullptr, nullptr}};
  Send(this, kRequestSceneRepaint, list);
}

void MQStationPlugin::RequestFullRepaint() {
  KeyValue list[] = {{nullptr, nullptr}};
  Send(this, kRequestFullRepaint, list);
}

void MQStationPlugin::FetchEditOptions(EditOptions* out) {
  // The pairs below point straight into the caller's record, so an option the host skips keeps
  // this 0.
  memset(out, 0, sizeof(*out));
  // The host's key order, not the record's.
  KeyValue list[] = {
      {"edit_vertex", &out->edit_vertex},
      {"edit_line", &out->edit_line},
      {"edit_face", &out->edit_face},
      {"select_rect", &out->select_rect},
      {"select_rope", &out->select_rope},
      {"symmetry", &out->symmetry},
      {"symmetry_distance", &out->symmetry_distance},
      {"cur_obj_only", &out->cur_obj_only},
      {"snap_x", &out->snap_x},
      {"snap_y", &out->snap_y},
      {"snap_z", &out->snap_z},
      {"coordinate_type", &out->coordinate_type},
      {"snap_grid", &out->snap_grid},
      {nullptr, nullptr},
  };
  Send(this, kRequestEditOptions, list);
}

void* MQStationPlugin::FetchCursor(int32_t index) {
  KeyValue list[] = {{"index", &index}, {"result", nullptr}, {nullptr, nullptr}};
  Send(this, kRequestCursor, list);
  return list[1].value;
}

void MQStationPlugin::ApplyCursor(void* cursor) {
  KeyValue list[] = {{"cursor", cursor}, {nullptr, nullptr}};
  Send(this, kRequestApplyCursor, list);
}
