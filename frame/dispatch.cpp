// MQOnEvent: reads an event's arguments by key and calls one operation of the plug-in object.
#include <string.h>

#include "frame/event_arguments.h"
#include "frame/exports.h"
#include "frame/host_api.h"
#include "frame/plugin_classes.h"

// The scan stops only at a pair whose key is null, so a non-null list must end with one. Keys are
// compared as text because the host's strings and the literals used here have different addresses.
void* FindEventArgument(const char* key, const KeyValue* list) {
  if (list == nullptr) return nullptr;
  for (const KeyValue* pair = list; pair->key != nullptr; ++pair) {
    if (strcmp(pair->key, key) == 0) return pair->value;
  }
  return nullptr;
}

namespace {

// The list holds a pointer to the integer, not the integer itself. The fallback covers an absent
// key and a null value alike; a stored 0 is returned as 0, whatever the fallback.
int32_t IntArgument(const KeyValue* list, const char* key, int32_t fallback) {
  const int32_t* value = static_cast<const int32_t*>(FindEventArgument(key, list));
  return value ? *value : fallback;
}

// Unlike the integers, the scene is the pair's value itself, so it is cast and not read through.
// It is null when the key is absent, and is handed to the handlers that way.
SceneRef SceneArgument(const KeyValue* list) {
  return static_cast<SceneRef>(FindEventArgument("scene", list));
}

// Without with_position the three position fields keep the zeros of the initialiser, even if the
// list carries those keys.
MouseState ReadMouseState(const KeyValue* list, bool with_position) {
  MouseState mouse = {};
  if (with_position) {
    mouse.pos_x = IntArgument(list, "mouse_pos_x", 0);
    mouse.pos_y = IntArgument(list, "mouse_pos_y", 0);
    mouse.wheel = IntArgument(list, "mouse_wheel", 0);
  }
  const int32_t buttons = IntArgument(list, "button_state", 0);
  // Comparing with 0 turns each masked bit into exactly 0 or 1: a button_state of 0x24 gives shift
  // 1 and alt 1, not 4 and 32.
  mouse.left_button = (buttons & kLeftButton) != 0;
  mouse.middle_button = (buttons & kMiddleButton) != 0;
  mouse.right_button = (buttons & kRightButton) != 0;
  mouse.shift = (buttons & kShiftKey) != 0;
  mouse.ctrl = (buttons & kCtrlKey) != 0;
  mouse.alt = (buttons & kAltKey) != 0;
  return mouse;
}

int32_t DispatchMouseEvent(MQCommandPlugin* command, DocumentRef document, int32_t event,
                           const KeyValue* list) {
  SceneRef scene = SceneArgument(list);
  MouseState mouse = ReadMouseState(list, /*with_position=*/true);
  switch (event) {
    case kEventLeftPress: return command->HandleLeftPress(document, scene, &mouse);
    case kEventLeftDrag: return command->HandleLeftDrag(document, scene, &mouse);
    case kEventLeftRelease: return command->HandleLeftRelease(document, scene, &mouse);
    case kEventMouse123: return command->HandleMouseEvent123(document, scene, &mouse);
    case kEventMouse124: return command->HandleMouseEvent124(document, scene, &mouse);
    case kEventMouse125: return command->HandleMouseEvent125(document, scene, &mouse);
    case kEventMouse126: return command->HandleMouseEvent126(document, scene, &mouse);
    case kEventMouse127: return command->HandleMouseEvent127(document, scene, &mouse);
    case kEventMouse128: return command->HandleMouseEvent128(document, scene, &mouse);
    case kEventPointerMove: return command->HandlePointerMove(document, scene, &mouse);
    // The caller's range check leaves kEventMouse130 for this branch. If that range grows without
    // a new case above, the added events land here too.
    default: return command->HandleMouseEvent130(document, scene, &mouse);
  }
}

int32_t DispatchKeyEvent(MQCommandPlugin* command, DocumentRef document, int32_t event,
                         const KeyValue* list) {
  SceneRef scene = SceneArgument(list);
  const int32_t key = IntArgument(list, "key", 0);
  MouseState mouse = ReadMouseState(list, /*with_position=*/false);
  // Only the two key events get this far, so whatever is not 140 is taken as 141.
  return event == kEventKey140 ? command->HandleKeyEvent140(document, scene, key, &mouse)
                               : command->HandleKeyEvent141(document, scene, key, &mouse);
}

// Answers the handler's own result where it has one, 1 after a handler without a result, and 0
// when nothing handled the event.
int32_t Dispatch(DocumentRef document, int32_t event, void* option) {
  MQStationPlugin* plugin = ThePlugin();
  if (plugin == nullptr) return 0;
  // Both pointers view the same option; the event code decides which one may be read, so a case
  // must use only the one that fits its event.
  const KeyValue* list = static_cast<const KeyValue*>(option);
  // Events 100 and 102 pass a pointer to one int32 instead of a list.
  const int32_t* value = static_cast<const int32_t*>(option);

  switch (event) {
    case kEvent1: return plugin->HandleEvent1();
    case kEvent2: plugin->HandleEvent2(); return 1;
    case kEventActivate: return value ? plugin->HandleActivate(document, *value) : 0;
    case kEvent101: return plugin->HandleEvent101(document);
    case kEvent102:
      if (value == nullptr) return 0;
      plugin->HandleEvent102(document, *value);
      return 1;
    case kEventMessage: {
      const int32_t result = plugin->HandleMessage(
          document, IntArgument(list, "src_product", 0), IntArgument(list, "src_id", 0),
          FindEventArgument("description", list), FindEventArgument("message", list));
      // The handler's answer travels through the "result" slot, while the event itself answers 1
      // even when the host supplied no slot.
      if (int32_t* slot = static_cast<int32_t*>(FindEventArgument("result", list))) *slot = result;
      return 1;
    }
    case kEventDraw:
      // A missing width or height becomes 1, so absence never looks like an empty view; a 0 sent
      // by the host still passes through.
      plugin->HandleDraw(document, SceneArgument(list), IntArgument(list, "width", 1),
                         IntArgument(list, "height", 1));
      return 1;
    case kEventDocumentOpened: {
      ElementRecord element = {FindEventArgument("xml_elem", list)};
      plugin->HandleDocumentOpened(document, FindEventArgument("filename", list), &element);
      return 1;
    }
    case kEvent201: plugin->HandleEvent201(document); return 1;
    case kEvent202: {
      ElementSaveRecord element = {FindEventArgument("xml_elem", list), 0};
      plugin->HandleEvent202(document, FindEventArgument("filename", list), &element);
      int32_t* slot = static_cast<int32_t*>(FindEventArgument("save_uid", list));
      // Any nonzero save_uid is reported as 1, so a handler that stores 7 yields 1. With 0 the
      // host's slot is left as it was.
      if (element.save_uid != 0 && slot != nullptr) *slot = 1;
      return 1;
    }
    case kEvent210: return plugin->HandleEvent210(document, IntArgument(list, "state", 0));
    case kEvent211: return plugin->HandleEvent211(document, IntArgument(list, "state", 0));
    case kEvent212:
      plugin->HandleEvent212(document, IntArgument(list, "state", 0), IntArgument(list, "size", 0));
      return 1;
    case kEvent220: plugin->HandleEvent220(document); return 1;
    case kEvent221: plugin->HandleEvent221(document); return 1;
    case kEvent222: plugin->HandleEvent222(document); return 1;
    case kEvent230: plugin->HandleEvent230(document); return 1;
    case kEvent231: plugin->HandleEvent231(document); return 1;
    case kEvent240: plugin->HandleEvent240(document, SceneArgument(list)); return 1;
    default: break;
  }

  // This test relies on the mouse event codes forming one unbroken run between the two ends.
  const bool mouse_event = event >= kEventLeftPress && event <= kEventMouse130;
  const bool key_event = event == kEventKey140 || event == kEventKey141;
  if (!mouse_event && !key_event) return 0;
  // Mouse and key handlers exist only on the command class; for a plug-in object of another class
  // the cast gives null and the event answers 0.
  MQCommandPlugin* command = dynamic_cast<MQCommandPlugin*>(plugin);
  if (command == nullptr) return 0;
  return mouse_event ? DispatchMouseEvent(command, document, event, list)
                     : DispatchKeyEvent(command, document, event, list);
}

}  // namespace

MQ_EXPORT int32_t MQ_CALL MQOnEvent(DocumentRef document, int32_t event, void* option) {
  // The handlers allocate only without throwing; this keeps any exception out of the host.
  try {
    if (HostBound()) return Dispatch(document, event, option);
    // Before MQInit, or after one that left a called function unbound, the event still reaches
    // the object, but the host it sees answers nothing: no host function runs, and the event
    // answers, and leaves the tool, as if the host had found nothing.
    const SilentHost silent;
    // The result is computed before silent is destroyed, so the whole event runs on the silenced
    // table. If a handler throws, unwinding restores the table before the catch below runs.
    return Dispatch(document, event, option);
  } catch (...) {
    return 0;
  }
}
