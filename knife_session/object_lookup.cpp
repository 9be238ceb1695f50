/*
 * Resolves text to an object's index. MatchObject takes the "@" form straight to ObjectAt; for
 * other text it gathers the objects with that name, also tries the text as a number, and either
 * settles on one index or writes why it cannot. FindObject keeps just the index.
 */
#include "knife_session/object_lookup.h"

#include <charconv>
#include <vector>

#include "knife_session/name_text.h"

namespace {

// The existing object of decimal index text; -1 when text is no index of one.
int32_t ObjectAt(const standin::Document& document, const std::string& text) {
  int32_t index = -1;
  const char* end = text.data() + text.size();
  const std::from_chars_result read = std::from_chars(text.data(), end, index);
  // The whole text must be digits, after an optional minus: "12a" stops early, "+5" and " 5" do
  // not parse, and a number too large for int32_t sets ec.
  if (text.empty() || read.ec != std::errc() || read.ptr != end) return -1;
  if (index < 0 || index >= document.ObjectCount() || document.GetObject(index) == nullptr) {
    return -1;
  }
  return index;
}

// "0, 2 and 5", each as "@N" when as_index.
std::string IndexList(const std::vector<int32_t>& indices, bool as_index) {
  std::string text;
  for (size_t i = 0; i < indices.size(); ++i) {
    // The last separator differs: 0, 2, 5 as indices read "@0, @2 or @5".
    if (i > 0) text += i + 1 == indices.size() ? (as_index ? " or " : " and ") : ", ";
    text += (as_index ? "@" : "") + std::to_string(indices[i]);
  }
  return text;
}

}  // namespace

ObjectMatch MatchObject(const standin::Document& document, const std::string& text) {
  ObjectMatch match;
  if (!text.empty() && text[0] == '@') {
    // Names are not consulted here, and a bad index gives -1 with ambiguity left empty.
    match.index = ObjectAt(document, text.substr(1));
    return match;
  }
  std::vector<int32_t> named;
  for (int32_t i = 0; i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr && object->name == text) named.push_back(i);
  }
  // Text typed on the command line names a Shift-JIS name by what it reads as.
  const bool by_bytes = !named.empty();
  // by_bytes is fixed before the loop; testing named.empty() here instead would stop at the first
  // match and hide a second object of that name.
  for (int32_t i = 0; !by_bytes && i < document.ObjectCount(); ++i) {
    const standin::Object* object = document.GetObject(i);
    if (object != nullptr && NameText(object->name, false) == text) named.push_back(i);
  }
  // Looked up even when a name matched, to notice a clash: if object 3 is named "7" and object 7
  // exists, "7" is ambiguous.
  const int32_t at = ObjectAt(document, text);
  if (named.size() > 1) {
    match.ambiguity = "'" + text + "' is the name of objects " + IndexList(named, false) +
                      "; name one by its index: " + IndexList(named, true);
  } else if (named.size() == 1 && at >= 0 && at != named[0]) {
    match.ambiguity = "'" + text + "' is the name of object " + std::to_string(named[0]) +
                      " and the index of object " + std::to_string(at) +
                      "; name one by its index: " + IndexList({named[0], at}, true);
  } else {
    match.index = named.empty() ? at : named[0];
  }
  return match;
}

// An index of -1 covers both no match and an ambiguous one; only MatchObject tells them apart.
int32_t FindObject(const standin::Document& document, const std::string& text) {
  return MatchObject(document, text).index;
}
