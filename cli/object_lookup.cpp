/*
 * Tries exact names over the whole document, then decoded names, and only then a number, so an
 * object named "2" wins over index 2.
 */
#include "cli/object_lookup.h"

#include <charconv>

#include "cli/name_text.h"

int32_t FindObject(const standin::Document& document, const std::string& text) {
  const int32_t count = document.ObjectCount();
  for (int32_t i = 0; i < count; ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr && object->name == text) return i;
  }
  // A name typed as text matches a Shift-JIS name's bytes.
  for (int32_t i = 0; i < count; ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr && NameText(object->name, false) == text) return i;
  }
  int32_t index = -1;
  const char* end = text.data() + text.size();
  std::from_chars_result read = std::from_chars(text.data(), end, index);
  // The number must use up the whole text: "3x" stops at the x and names nothing, and an overflow
  // sets ec.
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return -1;
  if (index < 0 || index >= count || document.GetObject(index) == nullptr) return -1;
  return index;
}
