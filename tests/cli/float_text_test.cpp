// Float text reads back to the same float, through an exact reader and the OBJ loader alike.
#include "mesh_files/float_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "mesh_files/obj_reader.h"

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

// Decimals as exporters write them, a few digits each side of the point, short and long enough
// to take either reading of a number: the nearest float, as strtof reads it, in v, vt and vn.
TEST(CliFloatText, ExportersDecimalsReadAsTheNearestFloat) {
  uint32_t state = 2027u;
  auto next = [&state](uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  };
  std::vector<std::string> texts = {"0.000000", "-0.000000", "16777216",  "16777217",  "1.6777217",
                                    "0.1",      "-0.7",      "3.4028234", "0.0000001", "9.999999"};
  while (texts.size() < 6000) {
    std::string text = next(2) == 0 ? "-" : "";
    const uint32_t whole = next(9), decimals = next(11);
    text += std::to_string(next(whole == 0 ? 10 : 1000000000) % (whole == 0 ? 10 : 100000000));
    if (decimals > 0) text += ".";
    for (uint32_t d = 0; d < decimals; ++d) text += static_cast<char>('0' + next(10));
    texts.push_back(text);
  }
  std::string obj;
  for (const std::string& text : texts) {
    obj += "v " + text + " " + text + " " + text + "\nvt " + text + " " + text + "\nvn " + text +
           " " + text + " " + text + "\n";
  }
  obj += "p 1/1/1\n";
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObjBytes("decimals.obj", obj.data(), obj.size(), document, materials, error))
      << error;
  const standin::Object& object = *document.GetObject(0);
  ASSERT_EQ(object.VertexCount(), static_cast<int32_t>(texts.size()));
  for (size_t i = 0; i < texts.size(); ++i) {
    const float expected = std::strtof(texts[i].c_str(), nullptr);
    const Point3 vertex = object.Vertex(static_cast<int32_t>(i));
    ASSERT_EQ(std::memcmp(&vertex.z, &expected, 4), 0) << texts[i];
  }
  // The first texture coordinate and normal, which the point names.
  const float first = std::strtof(texts[0].c_str(), nullptr);
  EXPECT_EQ(std::signbit(object.FaceCoordinate(0, 0).v), std::signbit(first));
  ASSERT_EQ(materials.objects.size(), 1u);
  ASSERT_EQ(materials.objects[0].corner_normals.size(), 1u);
  EXPECT_EQ(std::memcmp(&materials.objects[0].corner_normals[0].y, &first, 4), 0);
}

}  // namespace
