// The program end to end, in process: OBJ in, the plug-in's cut, OBJ out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "cli/options.h"
#include "cli_test_support.h"

namespace {

// Press on corner 2, snap to corner 0: the diagonal split.
//   3 ---- 2
//   |      |
//   0 ---- 1
constexpr const char* kQuad = R"(mtllib t.mtl
o Quad
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0 1 1 1
vt 0 0
vt 1 0
vt 1 1
vt 0 1
usemtl m
f 1/1 2/2 3/3 4/4
)";

// The quad becomes (p2, p3, p0) then (p0, p1, p2), every corner with its own uv and colour;
// vt lines follow the order in which the faces use them.
constexpr const char* kQuadSplit = R"(# kerfmark
mtllib t.mtl
o Quad
v 0 0 0 1 0 0
v 1 0 0 0 1 0
v 1 1 0 0 0 1
v 0 1 0 1 1 1
vt 1 1
vt 0 1
vt 0 0
vt 1 0
usemtl m
f 3/1 4/2 1/3
f 1/3 2/4 3/1
)";

// Press on the apex 2 and drag straight down (shift keeps it vertical): the segment leaves
// through the middle of edge 0-1, so the new vertex takes half of each end's uv and colour.
//        2
//       /|\      X: the new vertex
//      / | \     the knife: from 2 straight down
//     0--X--1
constexpr const char* kTriangle = R"(o Tri
v 0 0 0 1 0 0
v 2 0 0 0 0 1
v 1 2 0 0 1 0
vt 0 0
vt 1 0
vt 0.5 1
usemtl m
f 1/1 2/2 3/3
)";

// The fourth v line is the midpoint of the first two, and vt 0.5 0 is the midpoint of their uvs.
// Half of red and half of blue reads 0.502, not 0.5: that is 128/255 to three decimals. Both faces
// keep the input's winding, and the uvs on their shared edge are written once and used by both.
constexpr const char* kTriangleSplit = R"(# kerfmark
o Tri
v 0 0 0 1 0 0
v 2 0 0 0 0 1
v 1 2 0 0 1 0
v 1 0 0 0.502 0 0.502
vt 0.5 0
vt 0.5 1
vt 0 0
vt 1 0
usemtl m
f 4/1 3/2 1/3
f 4/1 2/4 3/2
)";

// The written OBJ is compared as exact text, so number formatting, the order of vt lines and the
// corner each face starts at are tested along with the shape. A change to any of them needs new
// expected texts above.
TEST(CliEndToEnd, OutputIsTheExpectedMesh) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> gesture;
    const char* expected;
    const char* summary;
  } cases[] = {
      {"diagonal split",
       kQuad,
       {"--from-vertex", "2", "--to-vertex", "0", "--snap"},
       kQuadSplit,
       "cut 1 of 1 object: 4 -> 4 vertices, 1 -> 2 faces\n"},
      {"cut through a corner",
       kTriangle,
       {"--from-vertex", "Tri:2", "--to", "400,590", "--shift"},
       kTriangleSplit,
       "cut 1 of 1 object: 3 -> 4 vertices, 1 -> 2 faces\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.input);
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitCut) << run.err;
    EXPECT_EQ(run.out, c.summary);
    // Notes go to standard error even when a cut succeeds, as the box tests show, so the status
    // check alone would miss one.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(ReadText(dir.Path("out.obj")), c.expected);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.obj", "out.obj"}));
  }
}

// Two quads side by side and a point to aim at; the knife runs from A's corner 0 over both.
//   3--2   3--2      T
//   |A |   |B |
//   0--1   0--1
constexpr const char* kTwoQuads = R"(o A
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
f 1 2 3 4
o B
v 2 0 0
v 3 0 0
v 3 1 0
v 2 1 0
f 5 6 7 8
o Target
v 3.5 0.9 0
p 9
)";

// The knife rises from (0,0) to (3.5,0.9), about 0.257 per unit of x. It leaves A through the
// right side at y 0.257 and crosses B's sides x=2 and x=3 at about 0.514 and 0.771. Both quads lie
// under it, so the options alone decide which is cut.
TEST(CliEndToEnd, OnlyVisibleAndAllowedObjectsAreCut) {
  struct Case {
    const char* name;
    bool hide_b;
    std::vector<std::string> options;
    int status;
    std::vector<bool> cut;  // A, B
  } cases[] = {
      {"every visible object", false, {}, kExitCut, {true, true}},
      {"hidden B is left alone", true, {}, kExitCut, {true, false}},
      {"current-only on A", false, {"--current", "A", "--current-only"}, kExitCut, {true, false}},
      // The press is searched in the current object only, so it finds nothing.
      {"current-only on B, pressed on A",
       false,
       {"--current", "1", "--current-only"},
       kExitNothingCut,
       {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    std::string input = kTwoQuads;
    // Swaps the 4 characters of the object line for the same line plus the marker. If the fixture
    // no longer had that line, find would give npos and replace would throw std::out_of_range.
    if (c.hide_b) input.replace(input.find("o B\n"), 4, "o B\n# kerfmark: hidden\n");
    WriteText(dir.Path("in.obj"), input);
    std::vector<std::string> args = {
        "cut", dir.Path("in.obj"), "-o",      dir.Path("out.obj"), "--from-vertex",
        "A:0", "--to-vertex",      "Target:0"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    std::string out = ReadText(dir.Path("out.obj"));
    size_t b = out.find("o B\n"), target = out.find("o Target\n");
    // These stop the test before substr, which throws when its start is npos.
    ASSERT_NE(b, std::string::npos);
    ASSERT_NE(target, std::string::npos);
    // Relies on the output keeping the input's object order: A's part runs up to B's object line,
    // and B's part up to Target's.
    std::string a_text = out.substr(0, b), b_text = out.substr(b, target - b);
    // An uncut quad is still its single face.
    auto face_count = [](const std::string& text) {
      std::vector<std::string> lines = Lines(text);
      // rfind with position 0 can match only at the start of a line, so this is a starts-with
      // test.
      return std::count_if(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.rfind("f ", 0) == 0; });
    };
    EXPECT_EQ(face_count(a_text) > 1, c.cut[0]) << out;
    EXPECT_EQ(face_count(b_text) > 1, c.cut[1]) << out;
    // Checks both ways: a hidden object keeps its marker through the run, and a visible one gains
    // none.
    EXPECT_EQ(b_text.find("# kerfmark: hidden\n") != std::string::npos, c.hide_b);
  }
}

TEST(CliEndToEnd, NothingCutHasItsOwnStatusAndKeepsTheMesh) {
  struct Case {
    const char* name;
    std::vector<std::string> gesture;
    // False does not mean silence: the box tests show that a click and a snap along a side give
    // notes in other words. This field covers just the 10 px text.
    bool note;  // the press missed every vertex
  } cases[] = {
      {"press far from every vertex", {"--from", "5,5", "--to", "700,500"}, true},
      {"a click: no drag away from the vertex", {"--from-vertex", "0", "--to-vertex", "0"}, false},
      {"snap to a neighbouring corner",
       {"--from-vertex", "0", "--to-vertex", "1", "--snap"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), kQuad);
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitNothingCut);
    EXPECT_EQ(run.out, "cut 0 of 1 object: 4 -> 4 vertices, 1 -> 1 faces\n");
    EXPECT_EQ(run.err.find("not within 10 px") != std::string::npos, c.note) << run.err;
    // The mesh is written although nothing was cut. The uv numbers stay 1 to 4 because vt lines
    // follow first use, which for the uncut face is the input's own order.
    std::string out = ReadText(dir.Path("out.obj"));
    EXPECT_NE(out.find("f 1/1 2/2 3/3 4/4\n"), std::string::npos) << out;
  }
}

// Objects 0 and 2 share a name; object 3 is named as object 1's index.
constexpr const char* kNameTwins =
    "o a\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\no b\nv 2 0 0\nv 3 0 0\nv 3 1 0\nf 4 5 6\n"
    "o a\nv 4 0 0\nv 5 0 0\nv 5 1 0\nf 7 8 9\no 1\nv 6 0 0\nv 7 0 0\nv 7 1 0\nf 10 11 12\n";

// Each case runs twice in one folder, first without an output file and then over an existing one.
// A failed run has to keep standard output empty, give its reason on standard error and leave the
// folder as it was.
TEST(CliEndToEnd, ErrorsNameTheFileAndWriteNothing) {
  struct Case {
    const char* name;
    const char* input;  // null: no input file
    // Added after the common arguments. A leading @ stands for the scratch folder, and a non-empty
    // list has to begin with --from-vertex, or the default press is added as well.
    std::vector<std::string> extra;
    int status;
    const char* message;  // part of the one line on standard error
    bool input_is_folder = false;
  } cases[] = {
      {"missing input", nullptr, {}, kExitError, "in.obj: cannot open: No such file or directory"},
      {"input is a folder",
       nullptr,
       {},
       kExitError,
       "in.obj: cannot open: it is a directory",
       true},
      {"unreadable number",
       "v 0 0 0\nv 1 zero 0\nv 1 1 0\nf 1 2 3\n",
       {},
       kExitError,
       "in.obj:2: unreadable number 'zero' in vertex"},
      {"face names a vertex that does not exist",
       "v 0 0 0\nv 1 0 0\nv 1 1 0\n\nf 1 2 9\n",
       {},
       kExitError,
       "in.obj:5: names vertex 9, but the file has 3 vertices"},
      {"texture coordinate that does not exist",
       "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nf 1/1 2/2 3/1\n",
       {},
       kExitError,
       "in.obj:5: names texture coordinate 2, but the file has 1"},
      {"empty mesh", "# nothing\nv 0 0 0\n", {}, kExitError, "in.obj: no faces or lines"},
      {"no such object", kQuad, {"--from-vertex", "Lid:0"}, kExitError, "no object 'Lid'"},
      {"no such vertex",
       kQuad,
       {"--from-vertex", "Quad:4"},
       kExitError,
       "object 'Quad' has 4 vertices"},
      {"a name two objects share",
       kNameTwins,
       {"--from-vertex", "a:0"},
       kExitUsage,
       "--from-vertex a:0: 'a' is the name of objects 0 and 2; name one by its index: @0 or @2"},
      {"a name that is another object's index",
       kNameTwins,
       {"--from-vertex", "0", "--current", "1"},
       kExitUsage,
       "--current 1: '1' is the name of object 3 and the index of object 1; name one by its "
       "index: @3 or @1"},
      {"no such current object",
       kQuad,
       {"--from-vertex", "0", "--current", "7"},
       kExitError,
       "has no object '7'"},
      {"plug-in missing",
       kQuad,
       {"--from-vertex", "0", "--plugin", "/nonexistent/kerfmark.so"},
       kExitError,
       "cannot load the plug-in"},
      {"output folder missing",
       kQuad,
       {"--from-vertex", "0", "-o", "@/no/such/folder/out.obj"},
       kExitError,
       "cannot write"},
      {"unknown option",
       kQuad,
       {"--from-vertex", "0", "--knife"},
       kExitUsage,
       "unknown option '--knife'"},
      {"bad size", kQuad, {"--from-vertex", "0", "--size", "800by600"}, kExitUsage, "bad --size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (c.input != nullptr) WriteText(dir.Path("in.obj"), c.input);
    if (c.input_is_folder) std::filesystem::create_directory(dir.Path("in.obj"));
    std::vector<std::string> names = dir.Names();
    // The pass without an output has to come first, because the second puts out.obj in the same
    // folder.
    for (bool existing : {false, true}) {
      SCOPED_TRACE(existing ? "over an existing output" : "no output yet");
      if (existing) WriteText(dir.Path("out.obj"), "precious\n");
      // A picture is asked for in every run, so the comparison of names at the end also shows that
      // a failed run leaves no out.svg.
      std::vector<std::string> args = {"cut",   dir.Path("in.obj"), "--to", "700,500",
                                       "--svg", dir.Path("out.svg")};
      bool own_output = false;
      // A copy, because the loop below rewrites arguments in place and the second pass needs to
      // see the @ again.
      std::vector<std::string> extra = c.extra;
      for (std::string& arg : extra) {
        // For example, @/no/such/folder/out.obj becomes the scratch path plus
        // //no/such/folder/out.obj, where POSIX reads the double slash as one. An object index
        // written as @0 would be taken for a path here too, so this table cannot hold one as it
        // stands.
        if (!arg.empty() && arg[0] == '@') arg = dir.Path(arg.substr(1)), own_output = true;
      }
      if (!own_output) args.insert(args.end(), {"-o", dir.Path("out.obj")});
      // The cases about the input file itself give no gesture and get a press at pixel 1,1. Just
      // the first extra argument is looked at.
      if (extra.empty() || (extra[0] != "--from-vertex"))
        args.insert(args.end(), {"--from", "1,1"});
      args.insert(args.end(), extra.begin(), extra.end());

      RunResult run = RunInProcess(args);
      EXPECT_EQ(run.status, c.status);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
      EXPECT_EQ(run.err.rfind("kerfmark: ", 0), 0u) << run.err;
      size_t lines = Lines(run.err).size();
      EXPECT_EQ(lines, c.status == kExitUsage ? 2u : 1u) << run.err;  // usage adds a hint
      std::vector<std::string> expected_names = names;
      if (existing) {
        EXPECT_EQ(ReadText(dir.Path("out.obj")), "precious\n");
        expected_names.push_back("out.obj");
        std::sort(expected_names.begin(), expected_names.end());
      }
      EXPECT_EQ(dir.Names(), expected_names);  // no picture, no temporary file left behind
    }
  }
}

TEST(CliEndToEnd, OutputKeepsThePermissionsOfTheFileItReplaces) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  WriteText(dir.Path("out.obj"), "old\n");
  // Set before the run, and unlike the 0644 a new file usually gets under umask 022, so a
  // replacement made with default permissions would fail the test.
  ASSERT_EQ(chmod(dir.Path("out.obj").c_str(), 0640), 0);
  RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                "--from-vertex", "2", "--to-vertex", "0", "--snap"});
  ASSERT_EQ(run.status, kExitCut) << run.err;
  // Shows that the file was really rewritten; on an untouched file, unchanged permissions would
  // prove nothing.
  EXPECT_EQ(ReadText(dir.Path("out.obj")), kQuadSplit);
  struct stat info;
  ASSERT_EQ(stat(dir.Path("out.obj").c_str(), &info), 0);
  // st_mode also holds the file type, so the mask keeps just the nine permission bits.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(CliEndToEnd, TheBuiltProgramAnswersAsDocumented) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  const std::vector<std::string> cut = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;       // exact, or null to skip
    const char* err_part;  // "": standard error stays empty
  } cases[] = {
      {"version", {"--version"}, kExitCut, "kerfmark " KERFMARK_PROJECT_VERSION "\n", ""},
      {"help", {"--help"}, kExitCut, HelpText(), ""},
      {"usage error", {"cut", dir.Path("in.obj")}, kExitUsage, "", "no output given"},
      {"cut",
       {"--from-vertex", "2", "--to-vertex", "0", "--snap"},
       kExitCut,
       "cut 1 of 1 object: 4 -> 4 vertices, 1 -> 2 faces\n",
       ""},
      {"nothing cut",
       {"--from", "5,5", "--to", "9,9"},
       kExitNothingCut,
       "cut 0 of 1 object: 4 -> 4 vertices, 1 -> 1 faces\n",
       "not within 10 px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.args;
    // Matches --from and --from-vertex alike, and puts the common cut arguments before such a
    // gesture. The version, help and usage cases are full command lines and go through unchanged.
    if (args[0].rfind("--from", 0) == 0) args.insert(args.begin(), cut.begin(), cut.end());
    RunResult run = RunProgram(args, dir);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (c.out) {
      EXPECT_EQ(run.out, c.out);
    }
    // The empty string needs its own branch: searching for it succeeds in any text, so the find
    // below would accept any message.
    if (*c.err_part == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err_part), std::string::npos) << run.err;
    }
  }
}

// The demo's gestures on the bundled sample keep showing what they are meant to show.
TEST(CliEndToEnd, SampleCutsAsTheDemoDoes) {
  ScratchDir dir;
  // The drag ends at a pixel, so the picture size is part of the gesture: at another size, 945,250
  // would be a different point of the scene.
  RunResult across = RunInProcess({"cut", KERFMARK_SAMPLE, "-o", dir.Path("across.obj"), "--size",
                                   "960x540", "--from-vertex", "Panel:7", "--to", "945,250"});
  // Has to stop the test on failure, as the second gesture reads this run's output.
  ASSERT_EQ(across.status, kExitCut) << across.err;
  EXPECT_EQ(across.err, "");
  // Panel, Ring and Wire are cut; the hidden Cover in front of them is not.
  EXPECT_EQ(across.out.rfind("cut 3 of 4 objects:", 0), 0u) << across.out;
  std::string text = ReadText(dir.Path("across.obj"));
  size_t cover = text.find("o Cover\n# kerfmark: hidden\n");
  ASSERT_NE(cover, std::string::npos);
  // Takes the text from Cover's line to the end of the file, so the count of 1 holds only while no
  // later object has faces.
  std::vector<std::string> cover_lines = Lines(text.substr(cover));
  EXPECT_EQ(std::count_if(cover_lines.begin(), cover_lines.end(),
                          [](const std::string& line) { return line.rfind("f ", 0) == 0; }),
            1);

  // Works on the mesh already cut, so 22 and 30 are vertex numbers of across.obj, not of the
  // sample. A change to the first gesture, or to how new vertices are numbered, can make them name
  // other points.
  RunResult diagonal =
      RunInProcess({"cut", dir.Path("across.obj"), "-o", dir.Path("demo.obj"), "--size", "960x540",
                    "--from-vertex", "Panel:22", "--to-vertex", "Panel:30", "--snap"});
  ASSERT_EQ(diagonal.status, kExitCut) << diagonal.err;
  EXPECT_NE(diagonal.out.find("cut 1 of 4 objects"), std::string::npos) << diagonal.out;
}

}  // namespace
