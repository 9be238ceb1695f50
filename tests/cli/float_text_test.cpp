// Float text reads back to the same float, through an exact reader and the OBJ loader alike.
#include "cli/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "cli/obj_reader.h"
#include "cli_test_support.h"

namespace {

// Not every value survives: negative zero loses its sign and infinity becomes 0. 0.1f must come
// out as 0.1 and not as 0.100000001, a longer spelling of the same float.
TEST(CliFloatText, ShortValuesStayShort) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0"},
               {-0.0f, "0"},
               {1.0f, "1"},
               {0.1f, "0.1"},
               {-2.5f, "-2.5"},
               {1e-7f, "1e-07"},
               {std::numeric_limits<float>::infinity(), "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FloatText(c.value), c.text);
  }
}

TEST(CliFloatText, EveryFloatReadsBackExactly) {
  // Bit patterns spread over all exponents, through strtof and through the reader of OBJ files.
  ScratchDir dir;
  std::vector<float> values;
  // The fixed seed gives the same values on every run; the unsigned arithmetic below wraps around,
  // which is well defined.
  uint32_t state = 12345u;
  std::string obj;
  while (values.size() < 3000) {
    state = state * 1664525u + 1013904223u;
    uint32_t bits = state;
    float value;
    std::memcpy(&value, &bits, 4);
    // Infinity is written as 0 and NaN never equals itself, so neither could pass the comparison
    // below.
    if (!std::isfinite(value)) continue;
    values.push_back(value);
  }
  for (float value : values) {
    std::string text = FloatText(value);
    float back = std::strtof(text.c_str(), nullptr);
    ASSERT_EQ(back, value) << text;
    obj += "v " + text + " 0 0\n";
  }
  // The reader refuses a file of bare vertices, as the empty mesh case of the end-to-end test
  // shows, so one point element is added.
  obj += "p 1\n";
  WriteText(dir.Path("floats.obj"), obj);
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObj(dir.Path("floats.obj"), document, materials, error)) << error;
  const standin::Object& object = *document.GetObject(0);
  ASSERT_EQ(object.VertexCount(), static_cast<int32_t>(values.size()));
  int mismatches = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (object.Vertex(static_cast<int32_t>(i)).x != values[i]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
