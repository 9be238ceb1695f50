// EditableObject: which objects of a document the knife may pick from or cut.
#pragma once

#include <stdint.h>

#include "frame/host_api.h"
#include "frame/host_interface.h"
#include "frame/knife_objects.h"

// Object `index` of `document` when it is visible, not barred, and, with cur_obj_only, the
// current object; else null. Asks MQDoc_GetObject, MQObj_GetVisible and MQObj_GetIntValue(259),
// each only while the answers so far allow, and calls current_index() (the current object's
// index: a value known to the caller, or asked of the host afresh) last, only with cur_obj_only.
// document must not be null; the host must be bound.
template <typename CurrentIndex>
inline ObjectRef EditableObject(DocumentRef document, int32_t index, bool cur_obj_only,
                                CurrentIndex current_index) {
  ObjectRef object = g_host.MQDoc_GetObject(document, index);
  if (object == nullptr) return nullptr;
  const bool usable =
      KnifeMayUse([object] { return g_host.MQObj_GetVisible(object) != 0; },
                  [object] { return g_host.MQObj_GetIntValue(object, kObjectBarred) != 0; },
                  cur_obj_only, [index, &current_index] { return index == current_index(); });
  return usable ? object : nullptr;
}

// As above, with the current object's index asked of the host.
inline ObjectRef EditableObject(DocumentRef document, int32_t index, bool cur_obj_only) {
  return EditableObject(document, index, cur_obj_only,
                        [document] { return g_host.MQDoc_GetCurrentObjectIndex(document); });
}
