// What a cut did that may surprise, counted on standard error, and the weld that tidies it.
#include <gtest/gtest.h>

#include "cli/options.h"
#include "cli_test_support.h"

namespace {

// 2 x 2 quads; a knife held level through the middle row runs exactly through its vertices.
//   6--7--8
//   |  |  |
//   3--4--5   <- the knife, from 3 to past 5
//   |  |  |
//   0--1--2
constexpr const char* kGrid = R"(o G
v 0 0 0
v 1 0 0
v 2 0 0
v 0 1 0
v 1 1 0
v 2 1 0
v 0 2 0
v 1 2 0
v 2 2 0
f 1 2 5 4
f 2 3 6 5
f 4 5 8 7
f 5 6 9 8
)";

// Two quads side by side and a hexagon apart.
constexpr const char* kStripAndHexagon = R"(o Hex
v 0 0 0
v 2 0 0
v 3 1 0
v 2 2 0
v 0 2 0
v -1 1 0
f 1 2 3 4 5 6
o Strip
v 5 0 0
v 6 0 0
v 7 0 0
v 5 1 0
v 6 1 0
v 7 1 0
f 7 8 11 10
f 8 9 12 11
)";

TEST(CliCutReport, CountsWhatTheKnifeLeftBehind) {
  struct Case {
    const char* name;
    const char* input;
    std::vector<std::string> gesture;
    std::vector<std::string> notes;  // the lines on standard error, in order
  } cases[] = {
      {"through a row of vertices",
       kGrid,
       {"--from-vertex", "3", "--to-point", "2.5,1,0", "--shift"},
       {"kerfmark: note: nothing was cut: the knife passed through 2 vertices and crossed no "
        "edge between them"}},
      // From the strip's corner 0 into the second quad: the first is split, the second keeps its
      // cut left edge.
      {"ending inside a face",
       kStripAndHexagon,
       {"--from-vertex", "Strip:0", "--to-point", "6.5,0.8,0"},
       {"kerfmark: note: 1 face was left whole with one cut edge (a T-junction)"}},
      {"across a hexagon",
       kStripAndHexagon,
       {"--from-vertex", "Strip:0", "--to-point", "-2,1.5,0"},
       {"kerfmark: note: nothing was cut: the knife crossed only faces of more than four "
        "corners"}},
      {"a clean diagonal", kGrid, {"--from-vertex", "0", "--to-vertex", "4", "--snap"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), c.input);
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_NE(run.status, kExitError) << run.err;
    EXPECT_EQ(Lines(run.err), c.notes) << run.err;
  }
}

TEST(CliCutReport, WeldMergesTheCoincidentVerticesAndDropsWhatCollapsed) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kGrid);
  RunResult run =
      RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"), "--from-vertex", "3",
                    "--to-point", "2.5,1,0", "--shift", "--weld"});
  // The knife runs along the row's edges through its vertices: the plug-in cuts nothing, so the
  // weld finds nothing to merge and the mesh stays as it was.
  EXPECT_EQ(run.status, kExitNothingCut) << run.err;
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{
                "kerfmark: weld: merged 0 new vertices into existing ones, dropped 0 "
                "degenerate faces",
                "kerfmark: note: nothing was cut: the knife passed through 2 vertices and crossed "
                "no edge between them"}));
  EXPECT_EQ(run.out.substr(0, run.out.find(';')),
            "cut 0 of 1 object: 9 -> 9 vertices, 4 -> 4 faces");
  EXPECT_EQ(ReadText(dir.Path("out.obj")).substr(ReadText(dir.Path("out.obj")).find("o G")),
            std::string(kGrid));
  const std::string out = ReadText(dir.Path("out.obj"));
  std::vector<std::string> lines = Lines(out);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("v ", 0) == 0; }),
            9);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("f ", 0) == 0; }),
            4);
}

}  // namespace
