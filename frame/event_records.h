// Records the event dispatcher builds on its own stack for one event.
#pragma once

#include <stdint.h>

// The mouse and modifier state of one mouse or key event. Lives for one call; copy what you keep.
struct MouseState {
  int32_t pos_x;          // view pixels, x right; 0 when absent and for key events
  int32_t pos_y;          // view pixels, y down; 0 when absent and for key events
  int32_t wheel;          // wheel delta; 0 when absent and for key events
  int32_t left_button;    // 0 or 1: button_state bit 0x01
  int32_t middle_button;  // 0 or 1: bit 0x10
  int32_t right_button;   // 0 or 1: bit 0x02
  int32_t shift;          // 0 or 1: bit 0x04
  int32_t ctrl;           // 0 or 1: bit 0x08
  int32_t alt;            // 0 or 1: bit 0x20
};

// Argument of event 200 (document opened).
struct ElementRecord {
  void* xml_elem;  // the host's "xml_elem", unread; null when absent
};

// Argument of event 202 (document saved).
struct ElementSaveRecord {
  void* xml_elem;    // the host's "xml_elem", unread; null when absent
  int32_t save_uid;  // 0 on entry; nonzero makes the dispatcher report 1 through "save_uid"
};

static_assert(sizeof(MouseState) == 9 * 4, "MouseState is nine int32");
