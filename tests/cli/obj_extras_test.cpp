// What a file holds beyond the host's mesh, through a cut and back: smoothing groups, normals,
// groups, a material of no name, material libraries and the text of vertex colours.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli/options.h"
#include "cli_test_support.h"

namespace {

// A smooth quad and a flat one, each corner with its own normal, the library beside the file.
// The knife runs from 3 down across both: the left quad splits through its corner 3, the right
// one across.
//   3-----4-----5
//   |  s1 X     |        X: new vertices, on 1-4 and 2-5
//   |     |  off X
//   0-----1-----2
constexpr const char* kStrip = R"(# exporter-style strip: a smooth quad and a flat one
mtllib strip.mtl
o Strip
v 0.000000 0.000000 0.000000
v 1.000000 0.000000 0.000000
v 2.000000 0.000000 0.000000
v 0.000000 1.000000 0.000000
v 1.000000 1.000000 0.000000
v 2.000000 1.000000 0.000000
vn -0.0000 -0.0000 1.0000
vn 0.7071 -0.0000 0.7071
vn -0.0000 0.7071 0.7071
vt 0.000000 0.000000
vt 0.500000 0.000000
vt 1.000000 0.000000
vt 0.000000 1.000000
vt 0.500000 1.000000
vt 1.000000 1.000000
s 1
usemtl Paint
f 1/1/1 2/2/2 5/5/3 4/4/1
s off
usemtl
f 2/2/1 3/3/1 6/6/1 5/5/1
)";

// Written from out/: the library is named from there; the smooth quad's pieces are smooth, the
// flat one's flat; the new vertex on 1-4 takes the normals of 1 and 4 in that quad, weighed by
// where it lies (0.68 of the way up) and normalised; untouched normals keep their bits, the
// zeros' signs too.
constexpr const char* kStripCut = R"(# kerfmark
mtllib ../strip.mtl
o Strip
v 0 0 0
v 1 0 0
v 2 0 0
v 0 1 0
v 1 1 0
v 2 1 0
v 1 0.68021977 0
v 2 0.3604396 0
vt 0.5 0.68021977
vt 0.5 1
vt 0 1
vt 0 0
vt 0.5 0
vt 1 0.3604396
vt 1 1
vt 1 0
vn 0.25562316 0.54374826 0.7993714
vn -0 0.7071 0.7071
vn -0 -0 1
vn 0.7071 -0 0.7071
usemtl Paint
s 1
f 7/1/1 5/2/2 4/3/3
f 7/1/1 4/3/3 1/4/3 2/5/4
usemtl
s off
f 8/6/3 6/7/3 5/2/3 7/1/3
f 8/6/3 7/1/3 2/5/3 3/8/3
)";

// Groups and no objects, sharing vertices: one object of the first group's name, its vertices
// as the file had them, each face in its group.
constexpr const char* kGroups = R"(# exporter-style groups, no objects
v -1.000000 0.000000 0.000000
v 0.000000 0.000000 0.000000
v 0.000000 1.000000 0.000000
v 1.000000 0.000000 0.000000
v 1.000000 1.000000 0.000000
g Left
f 1 2 3
g Right
f 2 4 5 3
)";

constexpr const char* kGroupsCut = R"(# kerfmark
g Left
v -1 0 0
v 0 0 0
v 0 1 0
v 1 0 0
v 1 1 0
v 0.66666675 0 0
f 1 2 3
g Right
f 6 4 5
f 6 5 3 2
)";

// An object with groups, a material of no name and colours that a byte does not hold exactly.
constexpr const char* kParts = R"(# exporter-style object with groups and colours
o Panel
v 0.000000 0.000000 0.000000 0.15 0.5 1.0
v 1.000000 0.000000 0.000000 0.15 0.5 1.0
v 1.000000 1.000000 0.000000 0.333 0.25 0.0
v 0.000000 1.000000 0.000000 0.333 0.25 0.0
v 2.000000 0.000000 0.000000 0.9 0.9 0.9
g Panel_front
usemtl
f 1 2 3 4
g Panel_tab
f 2 5 3
)";

// The groups where they were, the empty usemtl kept, the untouched colours in the text they had.
constexpr const char* kPartsCut = R"(# kerfmark
o Panel
v 0 0 0 0.15 0.5 1.0
v 1 0 0 0.15 0.5 1.0
v 1 1 0 0.333 0.25 0.0
v 0 1 0 0.333 0.25 0.0
v 2 0 0 0.9 0.9 0.9
v 1 0.53296703 0 0.2471 0.3686 0.4667
v 1.3046595 0.6953405 0 0.5059 0.451 0.2745
g Panel_front
usemtl
f 6 1 2
f 6 3 4 1
g Panel_tab
f 7 3 6
f 7 6 2 5
)";

TEST(CliObjExtras, ACutKeepsWhatTheFileHad) {
  struct Case {
    const char* name;
    const char* input;
    std::string output;  // in the scratch folder
    std::vector<std::string> gesture;
    const char* summary;
    const char* expected;
  } cases[] = {
      {"smoothing groups, normals and a library, written elsewhere",
       kStrip,
       "out/cut.obj",
       {"--from-vertex", "3", "--to-point", "2.5,0.2,0"},
       "cut 1 of 1 object: 6 -> 8 vertices, 2 -> 4 faces",
       kStripCut},
      {"groups without objects",
       kGroups,
       "g.obj",
       {"--from-vertex", "4", "--to-point", "0.5,-0.5,0"},
       "cut 1 of 1 object: 5 -> 6 vertices, 2 -> 3 faces",
       kGroupsCut},
      {"groups in an object, no material name, colours",
       kParts,
       "p.obj",
       {"--from-vertex", "0", "--to-point", "1.5,0.8,0"},
       "cut 1 of 1 object: 5 -> 7 vertices, 2 -> 4 faces",
       kPartsCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.Path("out").c_str(), 0700), 0);
    WriteText(dir.Path("in.obj"), c.input);
    WriteText(dir.Path("strip.mtl"), "newmtl Paint\nKd 0.8 0.2 0.2\n");
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path(c.output)};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitCut) << run.err;
    EXPECT_EQ(run.out.substr(0, run.out.find(';')), c.summary);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadText(dir.Path(c.output)), c.expected);
  }
}

// What the file held that is not kept is named once, in one line, each kind once however often
// the file has it.
TEST(CliObjExtras, WhatIsNotKeptIsSaidOnce) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"),
            "v 0 0 0 1\nv 1 0 0\nv 0 1 0\nvt 0 0 0.5\nvp 0.5 0.5\nvp 0.2 0.1\nf 1/1 2/1 3/1\n");
  RunResult run = RunInProcess(
      {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--from", "0,0", "--to", "5,5"});
  EXPECT_EQ(run.status, kExitNothingCut);
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "kerfmark: note: not kept from " + dir.Path("in.obj") +
                    ": vertex weights, third texture coordinates, 'vp' lines",
                "kerfmark: note: the press at 0,0 is not within 10 px of a vertex of a visible "
                "object"}));
}

// Colours as read come back in their own text; a vertex the file gave no colour gets white's,
// once another has one; a weight before the colour is not kept. A file of no `o` gets none.
TEST(CliObjExtras, ColoursAsReadKeepTheirText) {
  struct Case {
    const char* input;
    const char* vertices;  // the v lines written
  } cases[] = {
      {"v 0 0 0\nv 1 0 0 0.15 0.2 0.3\nv 0 1 0\nf 1 2 3\n",
       "v 0 0 0 1 1 1\nv 1 0 0 0.15 0.2 0.3\nv 0 1 0 1 1 1\n"},
      {"v 0 0 0 1.0 0.150\t0.5 1.00\nv 1 0 0 0 0 0\nv 0 1 0 1e-1 0 0\nf 1 2 3\n",
       "v 0 0 0 0.150\t0.5 1.00\nv 1 0 0 0 0 0\nv 0 1 0 1e-1 0 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.input);
    RunResult run = RunInProcess(
        {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--from", "0,0", "--to", "5,5"});
    EXPECT_EQ(run.status, kExitNothingCut);
    EXPECT_EQ(ReadText(dir.Path("out.obj")),
              std::string("# kerfmark\n") + c.vertices + "f 1 2 3\n");
  }
}

}  // namespace
