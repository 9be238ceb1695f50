#include "view/view_session.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "cli/cut_command.h"
#include "host/session.h"
#include "sample_session.h"
#include "view/mesh_patch.h"

namespace {

CameraRequest CameraAsk(const std::string& client, CameraOp op) {
  CameraRequest request;
  request.client = client;
  request.op = op;
  return request;
}

// The sample in the default 800x600 front view, with the real plug-in beside the test program.
class ViewSessionTest : public SampleSessionTest {
 protected:
  std::string Summary() { return session_.State("a")["status"]["summary"]; }
  int64_t Faces() { return session_.State("a")["status"]["faces"]; }
};

TEST_F(ViewSessionTest, AGestureCutsAndUndoRedoSwapItBack) {
  EXPECT_EQ(Send("move", start_x_, start_y_, 0), 200);
  EXPECT_EQ(session_.State("a")["guides"].size(), 1u);  // the yellow point
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
  EXPECT_EQ(session_.State("a")["guides"].size(), 2u);  // and the cyan segment
  EXPECT_EQ(Send("release", 790, 300, 0), 200);
  EXPECT_EQ(Summary().rfind("cut ", 0), 0u);
  EXPECT_NE(Summary().rfind("cut 0 ", 0), 0u);
  const int64_t cut_faces = Faces();
  EXPECT_GT(cut_faces, 47);
  const std::string change = session_.Mesh(0);
  const std::string whole = session_.Mesh(-1);
  EXPECT_LT(change.size(), whole.size());  // only what the cut changed

  EXPECT_EQ(session_.Undo("a").status, 200);
  EXPECT_EQ(Faces(), 47);
  EXPECT_EQ(session_.Undo("a").status, 409);
  EXPECT_EQ(session_.Redo("a").status, 200);
  EXPECT_EQ(Faces(), cut_faces);
}

// Without the server settling the session between requests: the cut after an undo is still a
// step of its own.
TEST_F(ViewSessionTest, ACutRightAfterAnUndoCanBeUndone) {
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
    EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
    EXPECT_EQ(Send("release", 790, 300, 0), 200);
    EXPECT_GT(Faces(), 47);
    EXPECT_EQ(session_.Undo("a").status, 200) << "round " << round;
    EXPECT_EQ(Faces(), 47);
  }
}

// The last cut can be framed from its release until an undo; the current object always.
TEST_F(ViewSessionTest, FramingTheLastCutNeedsOne) {
  CameraRequest cut = CameraAsk("a", CameraOp::kFrame);
  cut.target = FrameTarget::kLastCut;
  CameraRequest object = CameraAsk("a", CameraOp::kFrame);
  object.target = FrameTarget::kCurrentObject;
  EXPECT_EQ(session_.Camera(cut).status, 409);
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
  EXPECT_EQ(Send("release", 790, 300, 0), 200);
  const nlohmann::json before = session_.State("a")["camera"]["matrix"];
  EXPECT_EQ(session_.Camera(cut).status, 200);
  EXPECT_NE(session_.State("a")["camera"]["matrix"], before);
  EXPECT_EQ(session_.Undo("a").status, 200);
  EXPECT_EQ(session_.Camera(cut).status, 409);
  EXPECT_EQ(session_.Camera(object).status, 200);
}

TEST_F(ViewSessionTest, OutOfOrderEventsAreRefusedAndChangeNothing) {
  EXPECT_EQ(Send("drag", 10, 10, standin::kLeftButton), 409);
  EXPECT_EQ(Send("release", 10, 10, 0), 409);
  EXPECT_EQ(Send("move", 1, 1, 0), 200);
  EXPECT_EQ(session_.Pointer(PagePointer{"move", 2, 2, 0, "a", sequence_}).status, 409);  // again
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton, "b"), 409);  // a's gesture
  EXPECT_EQ(Send("drag", 700, 300, standin::kLeftButton, "b"), 409);
  EXPECT_EQ(session_.Undo("a").status, 409);
  EXPECT_EQ(session_.Camera(CameraAsk("a", CameraOp::kFrame)).status, 409);
  EXPECT_EQ(Send("hover", 1, 1, 0), 400);
  EXPECT_EQ(Send("move", 1, 1, 0x40), 400);
  EXPECT_EQ(Send("move", INT32_MIN, 1, 0), 400);
  EXPECT_EQ(Send("move", 1, INT32_MIN, 0), 400);
  EXPECT_EQ(Send("move", 1, (1 << 20) + 1, 0), 400);
  EXPECT_EQ(Faces(), 47);
}

TEST_F(ViewSessionTest, ATabThatLeavesMidGestureLeavesTheToolReady) {
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton, "a"), 200);
  EXPECT_EQ(Send("drag", 700, 300, standin::kLeftButton, "a"), 200);
  EXPECT_EQ(session_.Leave("a").status, 200);
  // The abandoned drag does not carry over: a click without a drag cuts nothing.
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton, "b"), 200);
  EXPECT_EQ(Send("release", start_x_, start_y_, 0, "b"), 200);
  EXPECT_EQ(Faces(), 47);
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton, "b"), 200);
  EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton, "b"), 200);
  EXPECT_EQ(Send("release", 790, 300, 0, "b"), 200);
  EXPECT_GT(Faces(), 47);
}

TEST_F(ViewSessionTest, TheCutReportTellsOfTheLastGestureOnly) {
  auto report = [this] { return session_.State("a")["status"]["report"].get<std::string>(); };
  EXPECT_EQ(report(), "");
  // Ending inside a face: the face whose edge it crossed there is left whole (a T-junction).
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("drag", start_x_ + 90, start_y_ + 7, standin::kLeftButton), 200);
  EXPECT_EQ(Send("release", start_x_ + 90, start_y_ + 7, 0), 200);
  EXPECT_EQ(report(), "kerfmark: note: 1 face was left whole with one cut edge (a T-junction)\n");
  EXPECT_EQ(session_.Undo("a").status, 200);
  EXPECT_EQ(report(), "");
  EXPECT_EQ(session_.Redo("a").status, 200);
  EXPECT_EQ(report(), "");
  // A click cuts nothing, and the report says why, as `kerfmark cut` does.
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("release", start_x_, start_y_, 0), 200);
  EXPECT_EQ(report(), "kerfmark: note: nothing was cut: the knife has no length\n");
}

TEST(ViewCameraRequest, BadBodiesAreRefused) {
  using nlohmann::json;
  const json cases[] = {
      {{"op", "spin"}},
      {{"dx", 1}, {"dy", 1}},
      {{"op", "orbit"}, {"dx", 1}},
      {{"op", "zoom"}, {"steps", "2"}},
      {{"op", "zoom"}, {"steps", 1e9}},
      {{"op", "zoom"}, {"steps", 1}, {"x", 10}},
      {{"op", "zoom"}, {"steps", 1}, {"x", 10}, {"y", "20"}},
      {{"op", "frame"}, {"target", "everything"}},
      {{"op", "frame"}, {"target", 1}},
      {{"op", "view"}, {"name", 3}},
      {{"op", "projection"}, {"perspective", 1}},
      {{"op", "size"}, {"width", 400}, {"height", 300}, {"frame", 1}},
      {{"op", "size"}, {"width", 8}, {"height", 300}},
      {{"op", "frame"}, {"client", 7}},
      {{"op", "frame"}, {"client", std::string(65, 'c')}},
      {{"op", "restore"}},
      {{"op", "restore"}, {"pose", "front"}},
      {{"op", "restore"},
       {"pose",
        {{"named", "sideways"},
         {"yaw", 0},
         {"pitch", 0},
         {"perspective", false},
         {"width", 800},
         {"height", 600},
         {"center", {0, 0, 0}},
         {"scale", 1}}}},
      {{"op", "restore"},
       {"pose",
        {{"named", ""},
         {"yaw", 0},
         {"pitch", 2},
         {"perspective", false},
         {"width", 800},
         {"height", 600},
         {"center", {0, 0, 0}},
         {"scale", 1}}}},
      {{"op", "restore"},
       {"pose",
        {{"named", ""},
         {"yaw", 0},
         {"pitch", 0},
         {"perspective", false},
         {"width", 8},
         {"height", 600},
         {"center", {0, 0, 0}},
         {"scale", 1}}}},
      {{"op", "restore"},
       {"pose",
        {{"named", ""},
         {"yaw", 0},
         {"pitch", 0},
         {"perspective", false},
         {"width", 800},
         {"height", 600},
         {"center", {0, 0}},
         {"scale", 1}}}},
      {{"op", "restore"},
       {"pose",
        {{"named", ""},
         {"yaw", 0},
         {"pitch", 0},
         {"perspective", false},
         {"width", 800},
         {"height", 600},
         {"center", {0, 0, 0}},
         {"scale", 0}}}},
      {{"op", "restore"},
       {"pose",
        {{"named", ""},
         {"yaw", 1e300},
         {"pitch", 0},
         {"perspective", false},
         {"width", 800},
         {"height", 600},
         {"center", {0, 0, 0}},
         {"scale", 1}}}},
  };
  for (const json& body : cases) {
    SCOPED_TRACE(body.dump());
    CameraRequest request;
    std::string why;
    EXPECT_FALSE(ReadCameraRequest(body, request, why));
    EXPECT_FALSE(why.empty());
  }
}

TEST(ViewObjectRequest, BadBodiesAreRefused) {
  using nlohmann::json;
  const json cases[] = {
      {{"pick", {1}}},
      {{"pick", {1, "2"}}},
      {{"pick", {1, 1e9}}},
      {{"object", 1}},
      {{"visible", true}},
      {{"object", -1}, {"visible", true}},
      {{"object", 1}, {"visible", 0}},
  };
  for (const json& body : cases) {
    SCOPED_TRACE(body.dump());
    ObjectRequest request;
    std::string why;
    EXPECT_FALSE(ReadObjectRequest(body, request, why));
    EXPECT_FALSE(why.empty());
  }
}

// Shown or hidden is the host's state, not a step of the undo history: an undo of the cut made
// before keeps the object as the user last left it, and the file is unsaved either way.
TEST_F(ViewSessionTest, HidingAnObjectOutlastsUndoAndIsUnsaved) {
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
  EXPECT_EQ(Send("release", 790, 300, 0), 200);
  ObjectRequest hide;
  hide.client = "a";
  hide.shown_object = 0;
  hide.shown = false;
  const PageAnswer answer = session_.Objects(hide);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.body["objects"][0]["visible"], false);
  EXPECT_EQ(session_.Undo("a").status, 200);
  EXPECT_EQ(session_.State("a")["objects"][0]["visible"], false);
  EXPECT_EQ(session_.State("a")["status"]["unsaved"], true);
  hide.shown_object = 9;
  EXPECT_EQ(session_.Objects(hide).status, 400);
}

// An output the page could never save to stops the view before it serves a page.
TEST(ViewSessionLoad, AnOutputThatCannotBeWrittenIsRefusedAtTheStart) {
  const std::string folder = testing::TempDir();
  const std::string cases[] = {folder + "no-such-folder/out.obj", folder, folder + "out/"};
  for (const std::string& output : cases) {
    SCOPED_TRACE(output);
    ViewSession session;
    ViewFiles files;
    files.input_path = KERFMARK_SAMPLE;
    files.output_path = output;
    std::string error;
    EXPECT_FALSE(session.Load(files, error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  }
}

TEST_F(ViewSessionTest, AnUnknownViewNameIsRefusedAndLeavesTheView) {
  const nlohmann::json before = session_.State("a")["camera"];
  CameraRequest request = CameraAsk("a", CameraOp::kView);
  for (const char* name : {"sideways", "front-back", "front-right-top-left"}) {
    SCOPED_TRACE(name);
    request.view_name = name;
    EXPECT_EQ(session_.Camera(request).status, 400);
    EXPECT_EQ(session_.State("a")["camera"], before);
  }
  request.view_name = "front-right-top";
  EXPECT_EQ(session_.Camera(request).status, 200);
  EXPECT_EQ(session_.State("a")["camera"]["view"], "front-right-top");
}

// Tab b looks from the back at another size while tab a cuts from the front: a's gesture is
// played in a's view, and b may move its camera while a holds the button.
TEST_F(ViewSessionTest, EachTabCutsInItsOwnView) {
  CameraRequest back = CameraAsk("b", CameraOp::kView);
  back.view_name = "back";
  ASSERT_EQ(session_.Camera(back).status, 200);
  CameraRequest small = CameraAsk("b", CameraOp::kSize);
  small.width = 400;
  small.height = 300;
  small.frame = true;
  ASSERT_EQ(session_.Camera(small).status, 200);
  Point3 in_b{};
  ASSERT_TRUE(session_.ProjectVertex("b", 0, 7, in_b));
  EXPECT_GT(std::fabs(in_b.x - start_x_), 20.0f);
  EXPECT_EQ(Send("move", start_x_, start_y_, 0), 200);
  EXPECT_EQ(session_.State("a")["guides"].size(), 1u);  // a's hover finds the vertex
  EXPECT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
  EXPECT_EQ(session_.Camera(CameraAsk("b", CameraOp::kFrame)).status, 200);
  EXPECT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
  EXPECT_EQ(Send("release", 790, 300, 0), 200);
  EXPECT_EQ(Summary().rfind("cut ", 0), 0u);
  EXPECT_NE(Summary().rfind("cut 0 ", 0), 0u);
  EXPECT_EQ(session_.State("b")["camera"]["width"], 400);
  EXPECT_EQ(session_.State("a")["camera"]["width"], 800);
}

// Tab b orbits, zooms and resizes, then sits idle while 64 other tabs come: the server lets
// its view go. Its next press is not played in a default view it never showed but refused as
// view_unknown; once the page sends back the camera it last got, the press picks in that view.
TEST_F(ViewSessionTest, ATabWhoseViewWasLetGoIsAskedForItBeforeItsPressIsPlayed) {
  CameraRequest orbit = CameraAsk("b", CameraOp::kOrbit);
  orbit.dx = 40;
  orbit.dy = -25;
  CameraRequest zoom = CameraAsk("b", CameraOp::kZoom);
  zoom.steps = 2;
  CameraRequest small = CameraAsk("b", CameraOp::kSize);
  small.width = 500;
  small.height = 400;
  for (const CameraRequest& request : {orbit, zoom, small}) {
    ASSERT_EQ(session_.Camera(request).status, 200);
  }
  const nlohmann::json shown = session_.State("b")["camera"];
  Point3 vertex{};
  ASSERT_TRUE(session_.ProjectVertex("b", 0, 7, vertex));
  const int32_t x = static_cast<int32_t>(std::lround(vertex.x));
  const int32_t y = static_cast<int32_t>(std::lround(vertex.y));
  for (int i = 0; i < 64; ++i) session_.State("other-" + std::to_string(i));

  const PageAnswer refused =
      session_.Pointer(PagePointer{"press", x, y, standin::kLeftButton, "b", ++sequence_});
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.body.value("view_unknown", false), true) << refused.body.dump();
  EXPECT_EQ(Send("drag", x + 100, y, standin::kLeftButton, "b"), 409);  // no gesture began

  CameraRequest restore = CameraAsk("b", CameraOp::kRestore);
  std::string why;
  ASSERT_TRUE(ReadPose(shown["pose"], restore.pose, why)) << why;
  ASSERT_EQ(session_.Camera(restore).status, 200);
  const nlohmann::json again = session_.State("b")["camera"];
  EXPECT_EQ(again["pose"], shown["pose"]);
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_NEAR(again["matrix"][i].get<double>(), shown["matrix"][i].get<double>(), 1e-6) << i;
  }
  EXPECT_EQ(Send("press", x, y, standin::kLeftButton, "b"), 200);
  EXPECT_EQ(session_.State("b")["status"]["missed"], false);
}

TEST_F(ViewSessionTest, SaveIsRefusedWithoutAnOutputPath) {
  EXPECT_EQ(session_.Save("a").status, 409);
}

// The corner colours of the last face in the page's mesh block (its last words).
std::vector<uint32_t> LastFaceColors(const std::string& mesh, size_t corners) {
  std::vector<uint32_t> colors(corners);
  if (mesh.size() >= corners * 4)
    memcpy(colors.data(), mesh.data() + mesh.size() - corners * 4, corners * 4);
  return colors;
}

// The OBJ names its material libraries; one that is a FIFO, a directory or too large is passed
// over, as a missing one is, rather than blocking the load or being read, and the libraries
// after it are still read. A quad of material "red", whose one definition is in red.mtl.
TEST(ViewSessionLoad, MaterialLibrariesThatAreNoPlainFileAreSkipped) {
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  const std::string fifo = dir + "/pipe.mtl";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::filesystem::create_directory(dir + "/folder.mtl");
  const std::string red = "newmtl red\nKd 1 0 0\n";
  std::ofstream(dir + "/red.mtl") << red;
  std::ofstream(dir + "/huge.mtl") << red;
  std::filesystem::resize_file(dir + "/huge.mtl", (std::uintmax_t{64} << 20) + 1);
  constexpr uint32_t kRed = 0xFF0000FFu;  // RGBA bytes
  struct Case {
    const char* libraries;
    uint32_t color;
  } cases[] = {
      {"red.mtl", kRed},
      {"pipe.mtl", kPlainGrey},
      {"pipe.mtl red.mtl", kRed},
      {"folder.mtl", kPlainGrey},
      {"folder.mtl red.mtl", kRed},
      {"huge.mtl", kPlainGrey},
      {"missing.mtl red.mtl", kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.libraries);
    std::string obj;
    std::istringstream names(c.libraries);
    for (std::string name; names >> name;) obj += "mtllib " + name + "\n";
    std::ofstream(dir + "/in.obj") << obj
                                   << "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                      "usemtl red\nf 1 2 3 4\n";
    // Anyone opening the FIFO to read it is given its end at once, so that a load that would
    // wait on it fails here instead of hanging.
    std::atomic<bool> loading{true}, fifo_read{false};
    std::thread writer([&] {
      while (loading) {
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          fifo_read = true;
          close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    ViewSession session;
    ViewFiles files;
    files.input_path = dir + "/in.obj";
    std::string error;
    EXPECT_TRUE(session.Load(files, error)) << error;
    loading = false;
    writer.join();
    EXPECT_FALSE(fifo_read) << "the FIFO was opened";
    const std::vector<uint32_t> expected(4, c.color);
    EXPECT_EQ(LastFaceColors(session.Mesh(-1), 4), expected);
    session.Close();
  }
  std::filesystem::remove_all(dir);
}

// A box fragment seen from the front: vertex 5 lies behind vertex 0 and outranks it, so a press
// on 0 would pick 5. The page says so while the pointer is over it, as the command line does
// after the press.
TEST(ViewSessionHover, SaysWhenThePressWouldPickAHiddenVertex) {
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  std::ofstream(dir + "/in.obj") << "o Box\nv 0 1 1\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 1 1 0\n"
                                    "v 0 1 0\nf 1 2 3 4\nf 1 4 5 6\n";
  ViewSession session;
  ViewFiles files;
  files.input_path = dir + "/in.obj";
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  struct Case {
    int32_t vertex;
    std::string hover;
  } cases[] = {
      {0,
       "a press here picks Box:5, behind Box:0 at the same pixel: the knife picks whatever "
       "the depth"},
      {2, ""},  // nothing behind it
  };
  int64_t sequence = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertex);
    Point3 at{};
    ASSERT_TRUE(session.ProjectVertex("a", 0, c.vertex, at));
    const PageAnswer answer =
        session.Pointer(PagePointer{"move", static_cast<int32_t>(std::lround(at.x)),
                                    static_cast<int32_t>(std::lround(at.y)), 0, "a", ++sequence});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["status"]["hover"], c.hover);
  }
  session.Close();
  std::filesystem::remove_all(dir);
}

// A quad and a triangle beside it, with texture coordinates and normals; a knife from the
// quad's corner 3 into the triangle leaves the triangle whole with a new vertex on its edge:
//   3-----2
//   |  Q  |  \  T
//   0-----1---4
// The page's Weld splits it as `kerfmark cut --weld` does, to the byte, and says so alike.
TEST(ViewSessionWeld, ClosesTheTJunctionAsTheCommandLineDoes) {
  char scratch[] = "/tmp/kerfmark-view-XXXXXX";
  ASSERT_NE(mkdtemp(scratch), nullptr);
  const std::string dir = scratch;
  std::ofstream(dir + "/in.obj") << "o T\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                                    "vt 0.013 0.21\nvt 0.113 0.28\nvt 0.213 0.35\nvt 0.313 0.42\n"
                                    "vt 0.413 0.49\nvn 0.1 -0.05 1\nvn 0.2 -0.1 1\n"
                                    "vn 0.3 -0.15 1\nvn 0.4 -0.2 1\nvn 0.5 -0.25 1\n"
                                    "f 1/1/1 2/2/2 3/3/3 4/4/4\nf 2/2/2 5/5/5 3/3/3\n";
  ViewSession session;
  ViewFiles files;
  files.input_path = dir + "/in.obj";
  files.output_path = dir + "/page.obj";
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  Point3 start{}, right{}, top{};
  ASSERT_TRUE(session.ProjectVertex("a", 0, 3, start));
  ASSERT_TRUE(session.ProjectVertex("a", 0, 4, right));
  ASSERT_TRUE(session.ProjectVertex("a", 0, 2, top));
  // Inside the triangle, a fifth of the way from its corner 4 towards 2.
  const int32_t x = static_cast<int32_t>(std::lround(right.x + 0.2f * (top.x - right.x)));
  const int32_t y = static_cast<int32_t>(std::lround(right.y + 0.2f * (top.y - right.y)));
  const int32_t sx = static_cast<int32_t>(std::lround(start.x));
  const int32_t sy = static_cast<int32_t>(std::lround(start.y));
  for (const PagePointer& event : {PagePointer{"press", sx, sy, standin::kLeftButton, "a", 1},
                                   PagePointer{"drag", x, y, standin::kLeftButton, "a", 2},
                                   PagePointer{"release", x, y, 0, "a", 3}}) {
    EXPECT_EQ(session.Pointer(event).status, 200);
  }
  EXPECT_EQ(session.Weld("a").status, 200);
  EXPECT_EQ(session.Save("a").status, 200);
  const std::string report = session.State("a")["status"]["report"];
  session.Close();

  std::ostringstream out, err;
  const std::string to = std::to_string(x) + "," + std::to_string(y);
  EXPECT_EQ(RunKerfmark({"cut", dir + "/in.obj", "-o", dir + "/cli.obj", "--from-vertex", "T:3",
                         "--to", to, "--weld"},
                        out, err),
            0)
      << err.str();
  EXPECT_NE(err.str().find("split 1 face through the new vertex on its edge"), std::string::npos)
      << err.str();
  EXPECT_EQ(report, err.str());
  auto read = [](const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  };
  EXPECT_EQ(read(dir + "/page.obj"), read(dir + "/cli.obj"));
  std::filesystem::remove_all(dir);
}

}  // namespace
