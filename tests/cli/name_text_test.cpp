#include "knife_session/name_text.h"

#include <gtest/gtest.h>

#include "knife_session/object_lookup.h"
#include "knife_session/press_note.h"

namespace {

// "顔" (face) in Shift-JIS and in UTF-8.
const std::string kFaceShiftJis = "\x8A\xE7";
const std::string kFaceUtf8 = "\xE9\xA1\x94";

TEST(NameText, NamesAreShownByTheirCodePage) {
  const struct {
    std::string bytes;
    bool shift_jis;
    std::string text;
  } cases[] = {
      {"Panel", false, "Panel"},
      {"Panel", true, "Panel"},
      {kFaceUtf8, false, kFaceUtf8},
      {kFaceShiftJis, true, kFaceUtf8},
      {kFaceShiftJis + "_L", false, kFaceUtf8 + "_L"},  // no UTF-8: read as Shift-JIS
      {"\x8A", true, "\x8A"},                           // half a character: kept as it is
  };
  for (const auto& c : cases) EXPECT_EQ(NameText(c.bytes, c.shift_jis), c.text) << c.bytes;
  EXPECT_FALSE(IsUtf8("\xC0\x80"));          // overlong
  EXPECT_FALSE(IsUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_TRUE(IsUtf8("a\xF0\x9F\x99\x82"));  // past the basic plane
}

// A Shift-JIS name typed in UTF-8 on the command line names its object; its bytes still do.
TEST(NameText, AShiftJisNameIsFoundByItsText) {
  standin::Document document;
  document.AddObject("Panel");
  document.AddObject(kFaceShiftJis);
  EXPECT_EQ(FindObject(document, kFaceUtf8), 1);
  EXPECT_EQ(FindObject(document, kFaceShiftJis), 1);
  EXPECT_EQ(FindObject(document, "Panel"), 0);
  EXPECT_EQ(FindObject(document, "\xE9\xA1"), -1);
  // And the command line's notes say it as text.
  document.GetObject(1)->AddVertex({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(VertexName(document, VertexRef{1, 0}), kFaceUtf8 + ":0");
}

}  // namespace
