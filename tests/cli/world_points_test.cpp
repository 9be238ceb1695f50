// Gesture points in world space land on the pixels they project to; points the camera cannot
// see are refused; progress lines stay off when nobody watches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <sstream>

#include "cli/options.h"
#include "cli_test_support.h"
#include "knife_session/gesture.h"
#include "knife_session/view_framing.h"
#include "mesh_files/progress.h"

namespace {

// OBJ face indices count from one, so the face walks the unit square's four corners in order; the
// --from-vertex option counts from zero instead.
constexpr const char* kQuad = "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";

TEST(CliWorldPoints, EachLandsOnThePixelItProjectsTo) {
  standin::Document document;
  standin::Object* quad = document.AddObject("Quad");
  for (Point3 p : {Point3{0, 0, 0}, Point3{1, 0, 0}, Point3{1, 1, 0}, Point3{0, 1, 0}})
    quad->AddVertex(p);
  quad->AddFace({0, 1, 2, 3});
  for (bool perspective : {false, true}) {
    SCOPED_TRACE(perspective ? "perspective" : "orthographic");
    ViewSetup setup;
    ASSERT_TRUE(ParseViewName("front-right-top", setup));
    // Set after the name is parsed, so nothing ParseViewName writes to setup can override the
    // projection under test.
    setup.perspective = perspective;
    const FramedView view = FrameView(setup, document);
    // Only the parsed gesture is used from here; the geometry is the document in memory. The
    // coordinates are exact in binary, so the float literals expected below equal the parsed text,
    // and +1.5 checks that a leading plus is accepted.
    ParsedCommand parsed =
        ParseCommandLine({"cut", "in.obj", "-o", "out.obj", "--from-point", "0,0,0", "--via", "5,6",
                          "--via-point", "0.25,0.5,0", "--to-point", "+1.5,-0.25,0.125"});
    ASSERT_EQ(parsed.kind, CommandKind::kCut) << parsed.error;
    std::vector<MouseStep> steps;
    std::string error;
    ASSERT_TRUE(BuildGesture(parsed.options.gesture, document, view.scene, steps, error)) << error;
    // Rounds to the nearest whole pixel, so the test fails if BuildGesture truncates instead.
    auto pixel = [&](Point3 p) {
      const Point3 s = view.scene.Project(p);
      return std::make_pair(static_cast<int32_t>(std::lround(s.x)),
                            static_cast<int32_t>(std::lround(s.y)));
    };
    // Four gesture points give six steps because the first and last positions each appear twice.
    // The pixel given by --via passes through unprojected and keeps its place between the world
    // points.
    const std::vector<std::pair<int32_t, int32_t>> expected = {pixel({0, 0, 0}),
                                                               pixel({0, 0, 0}),
                                                               {5, 6},
                                                               pixel({0.25f, 0.5f, 0}),
                                                               pixel({1.5f, -0.25f, 0.125f}),
                                                               pixel({1.5f, -0.25f, 0.125f})};
    // Must stop the test on a mismatch, since the loop indexes expected by the length of steps.
    ASSERT_EQ(steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(std::make_pair(steps[i].x, steps[i].y), expected[i]) << "step " << i;
    }
  }
}

TEST(CliWorldPoints, TheSummaryNamesThePixelsUsed) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  // Front view, 800 x 600: the unit quad spans pixels 136..664 across and 36..564 down.
  RunResult run = RunInProcess({"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj"),
                                "--from-point", "1,1,0", "--to-point", "0,0,0", "--snap"});
  EXPECT_EQ(run.status, kExitCut) << run.err;
  // The scale is 528 pixels per unit about the centre 400,300, with y growing downwards: corner
  // 1,1 lands at 400 + 264, 300 - 264 = 664,36. The gesture joins opposite corners, so the face
  // splits in two along existing vertices and none is added.
  EXPECT_EQ(
      run.out,
      "cut 1 of 1 object: 4 -> 4 vertices, 1 -> 2 faces; pixels: press 664,36, release 136,564\n");
}

TEST(CliWorldPoints, PointsTheCameraCannotSeeAreRefused) {
  ScratchDir dir;
  // The eye sits three bounding radii (about 30) in front of the centre, at z = -9.7: the quad
  // at z = -10 is just ahead of it, vertex 4 at z = 10 behind it.
  WriteText(dir.Path("in.obj"),
            "o Box\nv -1 -1 -10\nv 1 -1 -10\nv 1 1 -10\nv -1 1 -10\nv 0 0 10\nf 1 2 3 4\n");
  // The fifth vertex belongs to no face but still counts towards the bounding radius, about 10.1,
  // which puts the eye at -40 + 30.3.
  const std::vector<std::string> view = {"--perspective", "--center", "0,0,-40", "--scale", "500"};
  // Each gesture has one point behind the eye. Its other points are pixels, which need no
  // projection, or vertex 0 just ahead of the eye, so the refusal can only come from that one
  // point.
  struct Case {
    std::vector<std::string> gesture;
    const char* message;
  } cases[] = {
      {{"--from-vertex", "4", "--to", "10,10"}, "vertex '4' does not project into the view"},
      {{"--from-point", "0,0,40", "--to", "10,10"},
       "point '0,0,40' does not project into the view"},
      {{"--from-vertex", "0", "--via-point", "0,0,60", "--to", "10,10"},
       "does not project into the view"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"cut", dir.Path("in.obj"), "-o", dir.Path("out.obj")};
    args.insert(args.end(), view.begin(), view.end());
    args.insert(args.end(), c.gesture.begin(), c.gesture.end());
    RunResult run = RunInProcess(args);
    EXPECT_EQ(run.status, kExitError);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

TEST(CliProgress, SilentUnlessATerminalWatches) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // A pipe is not a terminal, so the answer must be false whichever way the second argument is
  // set.
  EXPECT_FALSE(ProgressWanted(fds[1], false));
  EXPECT_FALSE(ProgressWanted(fds[1], true));
  close(fds[0]);
  close(fds[1]);
  {
    // The inner scope ends the line's life here, so construction, update and destruction all have
    // to cope with a null stream.
    ProgressLine line(nullptr, "reading", 100);
    line.Update(50);
  }
  // The built program, its standard error a file, on a file of a few megabytes.
  ScratchDir dir;
  std::string grid = "o Grid\n";
  const int n = 300;
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i)
      grid += "v " + std::to_string(i) + " " + std::to_string(j) + " 0\n";
  }
  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      // Rows hold n + 1 vertices and OBJ counts from one. The first cell has a = 1 and becomes f 1
      // 2 303 302, which goes round the cell without crossing itself.
      const int a = j * (n + 1) + i + 1;
      grid += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + n + 2) + " " + std::to_string(a + n + 1) + "\n";
    }
  }
  WriteText(dir.Path("grid.obj"), grid);
  // Runs from the grid's first corner to two cells up its far side, a shallow cut through the
  // lowest rows.
  RunResult run = RunProgram({"cut", dir.Path("grid.obj"), "-o", dir.Path("out.obj"),
                              "--from-vertex", "0", "--to-point", "300,2,0"},
                             dir);
  // Checked first, because a run that failed early would also print no speed.
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_EQ(run.err.find("MB/s"), std::string::npos) << run.err;
}

}  // namespace
