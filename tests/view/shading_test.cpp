#include "view/shading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "mesh_files/mqo_reader.h"

namespace {

// A document of two quads sharing an edge, the second turned `turn` degrees away, with the
// object's own shading and facet lines.
std::string Roof(const char* header_lines, float turn) {
  const float x = std::cos(turn * 3.14159265f / 180.0f), z = -std::sin(turn * 3.14159265f / 180.0f);
  return std::string(kMqoFirstLine) + "\nFormat Text Ver 1.0\nObject \"roof\" {\n" + header_lines +
         "\tvertex 6 {\n\t\t-1 -1 0\n\t\t0 -1 0\n\t\t0 1 0\n\t\t-1 1 0\n\t\t" + std::to_string(x) +
         " -1 " + std::to_string(z) + "\n\t\t" + std::to_string(x) + " 1 " + std::to_string(z) +
         "\n\t}\n\tface 2 {\n\t\t4 V(0 1 2 3)\n\t\t4 V(1 4 5 2)\n\t}\n}\nEof\n";
}

// A document's shading 0 is flat; otherwise faces meeting at less than its facet angle (59.5
// degrees when it names none) are smoothed together and sharper ones stay apart.
TEST(Shading, ADocumentsShadingAndFacetAngleDecideWhatIsSmoothed) {
  const struct {
    const char* what;
    const char* lines;
    float turn;
    bool flat, shared;
  } cases[] = {
      {"smooth, within the default facet", "\tshading 1\n", 40.0f, false, true},
      {"smooth, sharper than the default facet", "\tshading 1\n", 75.0f, false, false},
      {"smooth, within a wide facet", "\tshading 1\n\tfacet 80\n", 75.0f, false, true},
      {"flat", "\tshading 0\n\tfacet 80\n", 40.0f, true, false},
  };
  const std::string path = testing::TempDir() + "shading-roof.mqo";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary) << Roof(c.lines, c.turn);
    standin::Document document;
    MeshFile file;
    std::string error;
    ASSERT_TRUE(ReadMeshFile(path, document, file, error)) << error;
    const std::vector<Point3> normals =
        CornerNormals(*document.GetObject(0), ShadingOf(file, 0), 0);
    if (c.flat) {
      for (const Point3& n : normals) EXPECT_TRUE(std::isnan(n.x));
      continue;
    }
    ASSERT_EQ(normals.size(), 8u);
    // Vertex 1 is the first face's second corner and the second face's first.
    const Point3 a = normals[1], b = normals[4];
    const float cosine =
        (a.x * b.x + a.y * b.y + a.z * b.z) / (std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z) *
                                               std::sqrt(b.x * b.x + b.y * b.y + b.z * b.z));
    EXPECT_EQ(cosine > 0.9999f, c.shared) << cosine;
  }
}

}  // namespace
