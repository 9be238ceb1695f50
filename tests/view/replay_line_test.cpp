#include "view/replay_line.h"

#include <gtest/gtest.h>

namespace {

// A path goes to the shell as one word that means itself, whatever it holds.
TEST(ReplayLine, PathsAreQuotedForTheShell) {
  const struct {
    const char* path;
    const char* word;
  } cases[] = {
      {"models/box.obj", "models/box.obj"},
      {"my box.obj", "'my box.obj'"},
      {"it's.obj", "'it'\\''s.obj'"},
      {"$(rm -rf ~).obj", "'$(rm -rf ~).obj'"},
      {"-o.obj", "'./-o.obj'"},
      {"", "''"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShellWord(c.path), c.word) << c.path;
}

// An orbited view is given by its direction; a value that starts with '-' is joined by '='.
TEST(ReplayLine, AnOrbitedViewIsGivenByItsDirection) {
  ViewCamera camera;
  camera.named.clear();
  camera.yaw = -1.0f;
  camera.pitch = 0.25f;
  camera.perspective = true;
  camera.scale = 512.0f;
  camera.center = {-1.5f, 0.0f, 2.0f};
  camera.width = 640;
  camera.height = 360;
  ReplayGesture gesture;
  gesture.press_x = 10;
  gesture.press_y = 20;
  gesture.release_x = -4;
  gesture.release_y = 300;
  gesture.snap = true;
  const std::string line = ReplayLine("in.mqo", "", camera, gesture);
  EXPECT_EQ(line.rfind("kerfmark cut in.mqo -o replay.mqo --size 640x360 --toward=-", 0), 0u)
      << line;
  EXPECT_NE(line.find(" --perspective --scale 512 --center=-1.5,0,2 --from 10,20 --to=-4,300 "
                      "--snap"),
            std::string::npos)
      << line;
}

}  // namespace
