/*
 * Feeds one object's flags and the current-object option to the plug-in's KnifeMayUse rule.
 */
#include "knife_session/knife_objects.h"

#include "frame/knife_objects.h"

bool KnifeUsesObject(const standin::Document& document, int32_t index) {
  const standin::Object* object = document.GetObject(index);
  // The null test comes first because the lambdas dereference object.
  return object != nullptr &&
         KnifeMayUse([object] { return object->visible != 0; },
                     [object] { return object->barred != 0; }, document.options.cur_obj_only != 0,
                     [&document, index] { return index == document.current_object; });
}
