// The floats a cut makes through the loaded module, bit for bit: every build of the module (the
// Linux one and both Windows DLLs) must give these same values on these same cases, so any
// difference in how a build rounds (fused, reordered or x87 float operations) fails here.
#include <stdint.h>
#include <string.h>

#include <cmath>
#include <ios>
#include <string>

#include "tool_fixture.h"

namespace tooltest {
namespace {

uint32_t Bits(float value) {
  uint32_t bits;
  memcpy(&bits, &value, sizeof(bits));
  return bits;
}

struct NewVertex {
  uint32_t x, y, z;  // the position's bits
  uint32_t u, v;     // the bits of the texture coordinate its first corner carries
};

struct ExactCase {
  const char* name;
  bool perspective;
  NewVertex expected[3];  // the cut's vertices, in the order the cut adds them
};

class ExactValues : public ToolTest, public ::testing::WithParamInterface<ExactCase> {};

// Three quads from world (20, 80) to (140, 120), texture u across, v up; in perspective the strip
// is seen from above and to the right, so that depth varies along the cut. The knife runs from
// vertex 0 to past the far end of the top edge, crossing the three vertical edges.
TEST_P(ExactValues, CutVerticesHaveTheseBits) {
  const ExactCase& c = GetParam();
  if (c.perspective) {
    scene = standin::Scene::Perspective({210.0f, 230.0f, 260.0f}, {80.0f, 100.0f, 0.0f},
                                        {0.0f, 1.0f, 0.0f}, 300.0f, 200, 200);
  }
  standin::Object* strip = AddStrip(document, "strip", 3);
  for (int face = 0; face < 3; ++face) {
    const Coord2 uvs[4] = {{face / 3.0f, 0.0f},
                           {(face + 1) / 3.0f, 0.0f},
                           {(face + 1) / 3.0f, 1.0f},
                           {face / 3.0f, 1.0f}};
    strip->SetFaceCoordinates(face, uvs);
  }
  const Point3 from = scene.Project(strip->Vertex(0));
  const Point3 past = scene.Project({150.0f, 110.0f, 0.0f});
  const int x0 = static_cast<int>(std::lround(from.x)), y0 = static_cast<int>(std::lround(from.y));
  session().Activate(document, kActivated);
  Gesture(x0, y0, {{static_cast<int>(past.x), static_cast<int>(past.y)}});
  ASSERT_EQ(strip->VertexCount(), 8 + 3);

  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const int32_t vertex = 8 + k;
    const Point3 p = strip->Vertex(vertex);
    Coord2 uv = {NAN, NAN};
    for (int32_t face = 0; face < strip->FaceCount() && std::isnan(uv.u); ++face) {
      const std::vector<int32_t> points = strip->FacePoints(face);
      for (size_t corner = 0; corner < points.size(); ++corner) {
        if (points[corner] == vertex) {
          uv = strip->FaceCoordinate(face, static_cast<int32_t>(corner));
          break;
        }
      }
    }
    const NewVertex& e = c.expected[k];
    const float got[] = {p.x, p.y, p.z, uv.u, uv.v};
    const uint32_t want[] = {e.x, e.y, e.z, e.u, e.v};
    const char* const names[] = {"x", "y", "z", "u", "v"};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(Bits(got[i]), want[i]) << names[i] << " = " << std::hexfloat << got[i];
    }
  }
}

// Positions x, y, z, then u, v; in hex floats beside.
const ExactCase kCases[] = {
    {"Orthographic",
     false,
     {
         {0x42700000u, 0x42b27627u, 0u, 0x3eaaaaacu, 0x3e6c4ec0u},  // 0x1.ep+5 0x1.64ec4ep+6
         {0x42c80000u, 0x42c4ec4eu, 0u, 0x3f2aaaabu, 0x3eec4ec0u},  // 0x1.9p+6 0x1.89d89cp+6
         {0x430c0000u, 0x42d76276u, 0u, 0x3f800000u, 0x3f313b13u},  // 0x1.18p+7 0x1.aec4ecp+6
     }},
    {"Perspective",
     true,
     {
         {0x426fffffu, 0x42b2e464u, 0u, 0x3eaaaaabu, 0x3e71d1d6u},  // 0x1.dffffep+5 0x1.65c8c8p+6
         {0x42c80000u, 0x42c5d9a0u, 0u, 0x3f2aaaabu, 0x3ef23d9au},  // 0x1.9p+6 0x1.8bb34p+6
         {0x430c0000u, 0x42d8e307u, 0u, 0x3f800000u, 0x3f3609b0u},  // 0x1.18p+7 0x1.b1c60ep+6
     }},
};

INSTANTIATE_TEST_SUITE_P(Views, ExactValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ExactCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace tooltest
