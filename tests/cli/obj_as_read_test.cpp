// OBJ files written back as they were read when nothing was cut: the lines an importer relies on
// (groups, smoothing, material names, corners without coordinates, object names) as the file had
// them, whether it was read on one thread or in shares.
#include <gtest/gtest.h>

#include <string>

#include "cli/options.h"
#include "mesh_files/obj_reader.h"
#include "mesh_files/obj_writer.h"

namespace {

// Groups only, as a legacy exporter writes them by object and by material: an object's vertices
// under its first group, its faces under one group per material; a second object after it.
constexpr const char* kLegacyGroups = R"(mtllib two.mtl
g Cube_Cube
v 1 1 0
v 1 0 0
v 0 1 0
v 0 0 0
v 2 1 0
v 2 0 0
vt 0 0
vn 0 0 1
g Cube_Cube_Red
usemtl Red
s off
f 1/1/1 3/1/1 4/1/1 2/1/1
g Cube_Cube_Blue
usemtl Blue
f 5/1/1 1/1/1 2/1/1 6/1/1
g Plane_Plane
v 0 0 1
v 1 0 1
v 0 1 1
g Plane_Plane_Red
usemtl Red
f 7/1/1 8/1/1 9/1/1
)";

// One vertex pool per object: the same v lines, every face in its group.
constexpr const char* kLegacyGroupsWritten = R"(# kerfmark
mtllib two.mtl
g Cube_Cube
v 1 1 0
v 1 0 0
v 0 1 0
v 0 0 0
v 2 1 0
v 2 0 0
vn 0 0 1
g Cube_Cube_Red
usemtl Red
s off
f 1//1 3//1 4//1 2//1
g Cube_Cube_Blue
usemtl Blue
f 5//1 1//1 2//1 6//1
g Plane_Plane
v 0 0 1
v 1 0 1
v 0 1 1
vn 0 0 1
g Plane_Plane_Red
usemtl Red
s off
f 7//2 8//2 9//2
)";

TEST(CliObjAsRead, WrittenBackAsTheFileHadIt) {
  struct Case {
    const char* name;
    const char* input;
    const char* written;
  } cases[] = {
      {"legacy groups sharing vertices", kLegacyGroups, kLegacyGroupsWritten},
      {"each object starts with its smoothing group",
       "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\ns 1\nf 1 2 3\no B\nv 0 0 1\nv 1 0 1\nv 0 1 1\nf 4 5 6\n",
       "# kerfmark\no A\nv 0 0 0\nv 1 0 0\nv 0 1 0\ns 1\nf 1 2 3\no B\nv 0 0 1\nv 1 0 1\nv 0 1 "
       "1\ns 1\nf 4 5 6\n"},
      {"the empty material name with its blank and without",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl \nf 1 2 3\nusemtl a\nf 3 2 1\nusemtl\nf 1 3 2\n",
       "# kerfmark\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl \nf 1 2 3\nusemtl a\nf 3 2 1\nusemtl\nf 1 "
       "3 2\n"},
      {"the empty material name late in the file, none in force",
       "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3\nf 1 2 3\nusemtl\nf 3 2 1\n",
       "# kerfmark\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 3\nf 1 2 3\nusemtl\nf 3 2 1\n"},
      {"faces without coordinates beside faces with",
       "o P\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.5 0.5\nvn 0 0 1\nf 1/1/1 2/1/1 3/1/1\n"
       "f 2//1 4//1 3//1\nf 3 2 4\n",
       "# kerfmark\no P\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nvt 0.5 0.5\nvn 0 0 1\nf 1/1/1 2/1/1 "
       "3/1/1\nf 2//1 4//1 3//1\nf 3 2 4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = c.input;
    auto written = [&](const ObjReadOptions& reading) {
      standin::Document document;
      ObjMaterials materials;
      std::string error;
      EXPECT_TRUE(ReadObjBytes("in.obj", input.data(), input.size(), document, materials, error,
                               nullptr, reading))
          << error;
      ObjWriteReport report;
      return WriteObj(document, materials, report);
    };
    EXPECT_EQ(written({1, 0}), c.written);
    for (size_t share = 1; share < input.size(); ++share) {
      SCOPED_TRACE(share);
      EXPECT_EQ(written({3, share}), c.written);
    }
  }
}

// The help names what is written back as read, and claims nothing the program no longer does.
TEST(CliObjAsRead, TheHelpSaysWhatIsWrittenBack) {
  const std::string help = HelpText();
  for (const char* said : {"normals (vn)", "groups (g)", "smoothing groups (s, written",
                           "material libraries (mtllib: each written on a", "byte order mark"}) {
    EXPECT_NE(help.find(said), std::string::npos) << said;
  }
  for (const char* stale : {"mtllib kept as written", "read over and not written"}) {
    EXPECT_EQ(help.find(stale), std::string::npos) << stale;
  }
}

}  // namespace
