// The weld after a cut: T-junctions closed, faces the knife only touched put back whole, merged
// corners with their old values, and what the knife passed through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "cli/obj_reader.h"
#include "cli/options.h"
#include "cli_test_support.h"
#include "mesh_defects.h"

namespace {

// A quad Q and beside it a face F, a triangle (1 4 2) or a quad (1 4 5 2), 0-based:
//   3-----2-----5
//   |  Q  |  F  |
//   0-----1-----4
// Each vertex has one texture coordinate, colour and normal, so every corner on a vertex, new
// ones too, must carry the same. The knife runs from 3 into F: Q is split, F keeps its cut edge
// 1-2 until the weld closes it.
std::string SideBySide(const std::vector<int32_t>& f_corners) {
  std::string text =
      "o T\n"
      "v 0 0 0 0.1 0.2 0.3\nv 1 0 0 0.9 0.1 0.4\nv 1 1 0 0.2 0.8 0.6\n"
      "v 0 1 0 0.5 0.5 0.9\nv 2 0 0 0.7 0.3 0.1\nv 2 1 0 0.3 0.6 0.2\n"
      "vt 0.013 0.21\nvt 0.113 0.28\nvt 0.213 0.35\nvt 0.313 0.42\nvt 0.413 0.49\n"
      "vt 0.513 0.56\n"
      "vn 0.1 -0.05 1\nvn 0.2 -0.1 1\nvn 0.3 -0.15 1\nvn 0.4 -0.2 1\nvn 0.5 -0.25 1\n"
      "vn 0.6 -0.3 1\n"
      "f 1/1/1 2/2/2 3/3/3 4/4/4\nf";
  for (int32_t v : f_corners) {
    const std::string i = std::to_string(v + 1);
    text += " " + i + "/" + i + "/" + i;
  }
  return text + "\n";
}

struct Read {
  standin::Document document;
  ObjMaterials materials;
};

void ReadBack(const std::string& path, Read& read) {
  std::string error;
  ASSERT_TRUE(ReadObj(path, read.document, read.materials, error)) << error;
}

// Every corner on a vertex carries the same texture coordinate and normal, bit for bit, and an
// old vertex's corners the ones the input gave it.
void ExpectOneValuePerVertex(const Read& in, const Read& out) {
  const standin::Object& object = *out.document.GetObject(0);
  const std::vector<Point3>& normals = out.materials.objects[0].corner_normals;
  ASSERT_EQ(normals.size(), object.corner_vertices.size());
  const standin::Object& input = *in.document.GetObject(0);
  std::map<int32_t, size_t> first;  // vertex -> a corner of the input, or of the output
  for (size_t c = 0; c < input.corner_vertices.size(); ++c)
    first.emplace(input.corner_vertices[c], c);
  for (const standin::Object::FaceSlot& slot : object.faces) {
    for (int32_t k = 0; k < slot.point_count; ++k) {
      const size_t c = slot.first_corner + k;
      const int32_t v = object.corner_vertices[c];
      const bool old = v < input.VertexCount();
      const auto seen = first.emplace(v, c);
      const size_t o = seen.first->second;
      const Coord2 uv = old ? input.corner_uvs[o] : object.corner_uvs[o];
      const Point3 n = old ? in.materials.objects[0].corner_normals[o] : normals[o];
      SCOPED_TRACE("vertex " + std::to_string(v));
      EXPECT_EQ(std::memcmp(&uv, &object.corner_uvs[c], sizeof uv), 0);
      EXPECT_EQ(std::memcmp(&n, &normals[c], sizeof n), 0);
    }
  }
}

TEST(CliWeld, ClosesTheTJunctionsTheCutLeft) {
  struct Case {
    const char* name;
    std::vector<int32_t> f_corners;  // F's corners, first rotation
    double area;                     // of Q and F
  } shapes[] = {{"triangle", {1, 4, 2}, 1.5}, {"quad", {1, 4, 5, 2}, 2.0}};
  for (const Case& shape : shapes) {
    for (bool reversed : {false, true}) {
      const size_t n = shape.f_corners.size();
      for (size_t rotation = 0; rotation < n; ++rotation) {
        std::vector<int32_t> corners(shape.f_corners);
        if (reversed) std::reverse(corners.begin(), corners.end());
        std::rotate(corners.begin(), corners.begin() + rotation, corners.end());
        SCOPED_TRACE(std::string(shape.name) + (reversed ? " reversed" : "") + " rotation " +
                     std::to_string(rotation));
        ScratchDir dir;
        WriteText(dir.Path("in.obj"), SideBySide(corners));
        RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                      "--from-vertex", "T:3", "--to-point", "1.3,0.4,0", "--weld"});
        EXPECT_EQ(run.status, kExitCut) << run.err;
        EXPECT_NE(run.err.find("split 1 face through the new vertex on its edge"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("corners of different colours"), std::string::npos) << run.err;
        Read in, out;
        ReadBack(dir.Path("in.obj"), in);
        ReadBack(dir.Path("out.obj"), out);
        const standin::Object& object = *out.document.GetObject(0);
        EXPECT_EQ(object.VertexCount(), 7);
        EXPECT_EQ(TJunctions(object), std::vector<std::string>());
        EXPECT_NEAR(TotalArea(object), shape.area, 1e-6);
        for (int32_t f = 0; f < object.FaceCount(); ++f) EXPECT_LE(object.FacePointCount(f), 4);
        // F in two pieces beside Q's two.
        EXPECT_EQ(object.LiveFaceCount(), 4);
        ExpectOneValuePerVertex(in, out);
      }
    }
  }
}

}  // namespace
