// Boxes seen square-on: a corner hides the corner behind it, and the knife picks either. What the
// command says about it, and that the weld leaves a clean mesh in every axis view.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/options.h"
#include "cli_test_support.h"
#include "mesh_defects.h"
#include "mesh_files/obj_reader.h"

namespace {

// A unit box as exporters number it: in the front view each visible corner has the higher index
// of its pair, in the top and right views the lower, so the press picks the hidden one there.
constexpr const char* kBoxQuads = R"(# exporter-style box
o Box
v 1.000000 1.000000 -1.000000
v 1.000000 -1.000000 -1.000000
v 1.000000 1.000000 1.000000
v 1.000000 -1.000000 1.000000
v -1.000000 1.000000 -1.000000
v -1.000000 -1.000000 -1.000000
v -1.000000 1.000000 1.000000
v -1.000000 -1.000000 1.000000
s 0
f 1 5 7 3
f 4 3 7 8
f 8 7 5 6
f 6 2 4 8
f 2 1 3 4
f 6 5 1 2
)";

// The same box, each quad split along its second diagonal, in the exporter's order.
constexpr const char* kBoxTriangles = R"(# exporter-style box, triangulated
o Box
v 1.000000 1.000000 -1.000000
v 1.000000 -1.000000 -1.000000
v 1.000000 1.000000 1.000000
v 1.000000 -1.000000 1.000000
v -1.000000 1.000000 -1.000000
v -1.000000 -1.000000 -1.000000
v -1.000000 1.000000 1.000000
v -1.000000 -1.000000 1.000000
s 0
f 5 3 1
f 3 8 4
f 7 6 8
f 2 8 6
f 1 4 2
f 5 2 6
f 5 7 3
f 3 7 8
f 7 5 6
f 2 4 8
f 1 3 4
f 5 1 2
)";

// The box with its top face pulled up one unit, triangulated, turned to show its numbering's bad
// side in the front view. Its front faces, 0-based (x right, y up):
//    8-------10
//    | f19  / |
//    |    /   |
//    |  /  f9 |
//    0-------4      f15 (4,0,1): edges 4-0, 0-1, 1-4
//    | f15  / |     f5  (4,1,5): edges 4-1, 1-5, 5-4
//    |    /   |
//    |  /  f5 |
//    1-------5
// Vertex 2 lies behind 0 and has the higher index, so a press on 0 picks 2. The edges 0-1, 0-4,
// 0-8 and 0-10 meet the knife exactly at its start, at their smaller end, and are cut there.
// Knifed from 0 to inside f5, f15 has all three edges cut and is split along its first two,
// both at 0, so the real crossing of 1-4 serves no face; f5 has one cut edge and no corner on
// the knife, so it stays whole: the knife line is not cut at all.
constexpr const char* kExtrudedTriangles = R"(# exporter-style extruded box, triangulated
o Box
v -1.000000 1.000000 1.000000
v -1.000000 -1.000000 1.000000
v -1.000000 1.000000 -1.000000
v -1.000000 -1.000000 -1.000000
v 1.000000 1.000000 1.000000
v 1.000000 -1.000000 1.000000
v 1.000000 1.000000 -1.000000
v 1.000000 -1.000000 -1.000000
v -1.000000 3.000000 1.000000
v -1.000000 3.000000 -1.000000
v 1.000000 3.000000 1.000000
v 1.000000 3.000000 -1.000000
s 0
f 11 10 9
f 3 8 4
f 7 6 8
f 2 8 6
f 1 4 2
f 5 2 6
f 10 7 3
f 9 3 1
f 12 5 7
f 11 1 5
f 11 12 10
f 3 7 8
f 7 5 6
f 2 4 8
f 1 3 4
f 5 1 2
f 10 12 7
f 9 10 3
f 12 11 5
f 11 9 1
)";

// The output: no vertex on another, no face without area, no vertex that no face uses, no vertex
// inside another face's edge.
void ExpectClean(const std::string& path) {
  standin::Document document;
  ObjMaterials materials;
  std::string error;
  ASSERT_TRUE(ReadObj(path, document, materials, error)) << error;
  const standin::Object& object = *document.GetObject(0);
  for (int32_t a = 0; a < object.VertexCount(); ++a) {
    EXPECT_GT(object.VertexRefCount(a), 0) << "vertex " << a << " is used by no face";
    for (int32_t b = a + 1; b < object.VertexCount(); ++b) {
      const Point3 p = object.Vertex(a), q = object.Vertex(b);
      EXPECT_FALSE(p.x == q.x && p.y == q.y && p.z == q.z) << "vertices " << a << " and " << b;
    }
  }
  for (int32_t f = 0; f < object.FaceCount(); ++f) {
    const std::vector<int32_t> corners = object.FacePoints(f);
    double normal[3] = {0, 0, 0};
    const Point3 o = object.Vertex(corners[0]);
    for (size_t c = 0; c < corners.size(); ++c) {
      const Point3 p = object.Vertex(corners[c]),
                   q = object.Vertex(corners[(c + 1) % corners.size()]);
      const double a[3] = {double(p.x) - o.x, double(p.y) - o.y, double(p.z) - o.z};
      const double b[3] = {double(q.x) - o.x, double(q.y) - o.y, double(q.z) - o.z};
      normal[0] += a[1] * b[2] - a[2] * b[1];
      normal[1] += a[2] * b[0] - a[0] * b[2];
      normal[2] += a[0] * b[1] - a[1] * b[0];
    }
    EXPECT_GT(std::hypot(normal[0], normal[1], normal[2]), 1e-6) << "face " << f;
  }
  EXPECT_EQ(TJunctions(object), std::vector<std::string>());
}

// Each view's press on a corner of the face in view, dragged across it. With --weld every result
// is clean; without, the notes say what the press picked and what the cut left behind.
TEST(CliBoxCut, AxisViewsOfBoxes) {
  struct Case {
    const char* fixture;
    const char* view;
    const char* from_vertex;
    const char* to_point;
    bool weld;
    int status;
    const char* summary;             // standard output up to the pixels
    std::vector<std::string> notes;  // standard error, each line after "kerfmark: "
  } cases[] = {
      {kBoxQuads,
       "front",
       "Box:2",
       "-0.5,-1.5,1",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 7 faces",
       {"note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxQuads,
       "front",
       "Box:2",
       "-0.5,-1.5,1",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 8 faces",
       {"weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kBoxQuads,
       "top",
       "Box:0",
       "-0.5,1,1.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 7 faces",
       {"note: the press picked Box:1, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxQuads,
       "top",
       "Box:0",
       "-0.5,1,1.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 8 faces",
       {"note: the press picked Box:1, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kBoxQuads,
       "right",
       "Box:2",
       "1,-1.5,-0.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 7 faces",
       {"note: the press picked Box:6, behind Box:2 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxQuads,
       "right",
       "Box:2",
       "1,-1.5,-0.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 6 -> 8 faces",
       {"note: the press picked Box:6, behind Box:2 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kBoxTriangles,
       "front",
       "Box:2",
       "-0.5,-1.5,1",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 12 -> 13 faces",
       {"note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxTriangles,
       "front",
       "Box:2",
       "-0.5,-1.5,1",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 9 vertices, 12 -> 14 faces",
       {"weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kBoxTriangles,
       "top",
       "Box:0",
       "-0.5,1,1.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 10 vertices, 12 -> 14 faces",
       {"note: the press picked Box:1, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxTriangles,
       "top",
       "Box:0",
       "-0.5,1,1.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 10 vertices, 12 -> 15 faces",
       {"note: the press picked Box:1, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kBoxTriangles,
       "right",
       "Box:2",
       "1,-1.5,-0.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 8 -> 10 vertices, 12 -> 14 faces",
       {"note: the press picked Box:6, behind Box:2 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kBoxTriangles,
       "right",
       "Box:2",
       "1,-1.5,-0.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 8 -> 10 vertices, 12 -> 15 faces",
       {"note: the press picked Box:6, behind Box:2 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kExtrudedTriangles,
       "front",
       "Box:0",
       "-0.2,-0.5,0.6",
       false,
       kExitCut,
       "cut 1 of 1 object: 12 -> 13 vertices, 20 -> 21 faces",
       {"note: the press picked Box:2, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kExtrudedTriangles,
       "front",
       "Box:0",
       "-0.2,-0.5,0.6",
       true,
       kExitCut,
       "cut 1 of 1 object: 12 -> 13 vertices, 20 -> 22 faces",
       {"note: the press picked Box:2, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kExtrudedTriangles,
       "front",
       "Box:0",
       "0.5,-1.5,1",
       false,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 22 faces",
       {"note: the press picked Box:2, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kExtrudedTriangles,
       "front",
       "Box:0",
       "0.5,-1.5,1",
       true,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 23 faces",
       {"note: the press picked Box:2, behind Box:0 at the same pixel: the knife picks whatever "
        "the depth",
        "weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kExtrudedTriangles,
       "top",
       "Box:8",
       "0.5,3,-1.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 22 faces",
       {"note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kExtrudedTriangles,
       "top",
       "Box:8",
       "0.5,3,-1.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 23 faces",
       {"weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
      {kExtrudedTriangles,
       "right",
       "Box:5",
       "1,2.5,-1.5",
       false,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 22 faces",
       {"note: 1 face was left whole with one cut edge (a T-junction)"}},
      {kExtrudedTriangles,
       "right",
       "Box:5",
       "1,2.5,-1.5",
       true,
       kExitCut,
       "cut 1 of 1 object: 12 -> 14 vertices, 20 -> 23 faces",
       {"weld: merged 0 new vertices into existing ones, dropped 0 degenerate faces, split 1 face "
        "through the new vertex on its edge (T-junctions)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.view) + " " + c.from_vertex + " to " + c.to_point +
                 (c.weld ? " --weld" : ""));
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.fixture);
    std::vector<std::string> args = {
        "cut",  dir.Path("in.obj"), "-o",          dir.Path("out.obj"), "--view",
        c.view, "--from-vertex",    c.from_vertex, "--to-point",        c.to_point};
    if (c.weld) args.push_back("--weld");
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find(';')), c.summary);
    std::vector<std::string> notes;
    for (const std::string& line : Lines(run.err)) notes.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(notes, c.notes) << run.err;
    if (c.weld) ExpectClean(dir.Path("out.obj"));
  }
}

// A quad and, apart, a triangle wound the other way (it faces away in the front view), a
// hexagon cap, and a hidden triangle over the quad.
//   3--2       6       9---8
//   |  |      / |     /     |
//   0--1     4--5   10       7
//                     |     /
//                     11---12
constexpr const char* kMixed = R"(o Quad
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
f 1 2 3 4
o Away
v 3 0 0
v 4 0 0
v 3.5 1 0
f 5 7 6
o Cap
v 7 0.5 0
v 6.5 1.5 0
v 5.5 1.5 0
v 5 0.5 0
v 5.5 -0.5 0
v 6.5 -0.5 0
f 8 9 10 11 12 13
o Cover
# kerfmark: hidden
v -1 -1 0.5
v 2 -1 0.5
v 0.5 2 0.5
f 14 15 16
)";

TEST(CliBoxCut, WhenNothingIsCutOneLineSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> gesture;
    std::string note;  // after "kerfmark: note: "
  } cases[] = {
      {"no vertex under the press",
       {"--from", "5,5", "--to", "100,100"},
       "the press at 5,5 is not within 10 px of a vertex of a visible object"},
      {"past every face",
       {"--from-vertex", "Quad:2", "--to-point", "2,2,0"},
       "nothing was cut: the knife crossed nothing"},
      {"into the quad from its corner, crossing no edge",
       {"--from-vertex", "Quad:0", "--to-point", "0.5,0.4,0"},
       "nothing was cut: the knife crossed no edge of the faces it ran over, but where they meet "
       "its start or end vertex"},
      {"across a face turned away",
       {"--from-vertex", "Away:0", "--to-point", "4,1,0"},
       "nothing was cut: the knife crossed only faces that face away or are hidden"},
      {"across the hidden cover only",
       {"--from-vertex", "Quad:0", "--to-point", "-0.8,-0.5,0"},
       "nothing was cut: the knife crossed only faces that face away or are hidden"},
      {"across the cap from its own corner",
       {"--from-vertex", "Cap:0", "--to-point", "5.2,0.9,0"},
       "nothing was cut: the knife crossed only faces of more than four corners"},
      {"along a side of the quad, snapped",
       {"--from-vertex", "Quad:0", "--to-vertex", "Quad:1", "--snap"},
       "nothing was cut: its start and end vertex share a face, and only a quad with them at "
       "opposite corners is split so"},
      {"onto itself",
       {"--from-vertex", "Quad:0", "--to-vertex", "Quad:0"},
       "nothing was cut: the knife has no length"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), kMixed);
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitNothingCut) << run.err;
    EXPECT_EQ(Lines(run.err), std::vector<std::string>{"kerfmark: note: " + c.note});
  }
}

// Two objects meet at one corner, at one depth: the press prefers the current object's vertex
// over the one named, and says so.
TEST(CliBoxCut, APressThatPicksAnotherVertexSaysSo) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"),
            "o A\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\no B\nv 0 0 0\nv -1 0 0\nv 0 -1 0\nf 4 5 6\n");
  RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                "--from-vertex", "B:0", "--to-point", "0.8,0.8,0"});
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "kerfmark: note: the press picked A:0, not B:0 of --from-vertex at the same "
                "pixel: of equally near vertices the knife prefers the current object's, and of "
                "those the last"}));
}

// A box fragment numbered front to back, and the same numbered back to front: only the first
// has a hidden corner that outranks the front one under the press. The front corner then lies on
// the knife's start and is passed through, so both cut alike.
TEST(CliBoxCut, TheNumberingDecidesWhichCornerThePressPicks) {
  struct Case {
    const char* name;
    const char* fixture;
    const char* from_vertex;
    const char* summary;
    bool noted;
  } cases[] = {
      {"front to back",
       "o Box\nv 0 1 1\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\nf 1 4 5 6\n",
       "Box:0", "cut 1 of 1 object: 6 -> 7 vertices, 2 -> 3 faces", true},
      {"back to front",
       "o Box\nv 0 1 0\nv 1 1 0\nv 1 1 1\nv 1 0 1\nv 0 0 1\nv 0 1 1\nf 6 5 4 3\nf 6 3 2 1\n",
       "Box:5", "cut 1 of 1 object: 6 -> 7 vertices, 2 -> 3 faces", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.fixture);
    RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                  "--from-vertex", c.from_vertex, "--to-point", "0.6,-0.2,1"});
    EXPECT_EQ(run.status, kExitCut) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find(';')), c.summary);
    EXPECT_EQ(run.err.find("behind") != std::string::npos, c.noted) << run.err;
  }
}

}  // namespace
