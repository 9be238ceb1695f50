// Objects named on the command line: by name, by index, and never one of two silently.
#include "knife_session/object_lookup.h"

#include <gtest/gtest.h>

namespace {

TEST(CliObjectLookup, ANameOrAnIndexNamesOneObjectOrIsAmbiguous) {
  // 0 "a", 1 "b", 2 "a", 3 "1", 4 "4", 5 "@0"
  standin::Document document;
  for (const char* name : {"a", "b", "a", "1", "4", "@0"}) document.AddObject(name);
  const struct Case {
    const char* text;
    int32_t index;
    const char* ambiguity;
  } cases[] = {
      {"b", 1, ""},
      {"0", 0, ""},   // no object bears that name: an index
      {"4", 4, ""},   // the name and the index of one object
      {"@1", 1, ""},  // always an index, though object 3 is named "1"
      {"@0", 0, ""},  // an index, not object 5's name
      {"@5", 5, ""},
      {"@9", -1, ""},
      {"@", -1, ""},
      {"@-1", -1, ""},
      {"c", -1, ""},
      {"6", -1, ""},
      {"a", -1, "'a' is the name of objects 0 and 2; name one by its index: @0 or @2"},
      {"1", -1,
       "'1' is the name of object 3 and the index of object 1; name one by its index: "
       "@3 or @1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ObjectMatch match = MatchObject(document, c.text);
    EXPECT_EQ(match.index, c.index);
    EXPECT_EQ(match.ambiguity, c.ambiguity);
  }
}

}  // namespace
