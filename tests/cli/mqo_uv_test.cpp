// Texture coordinates converted between the formats.
#include <gtest/gtest.h>

#include "cli_test_support.h"

namespace {

// Texture coordinates through a document and back are the floats they were: V is flipped in
// double, and the document's V is the shortest text that flips back.
TEST(CliMqoUv, CoordinatesComeBackThroughADocument) {
  ScratchDir dir;
  const std::string vts = "vt 0.25 0.000123\nvt 0.5 0.1\nvt 0.75 0.7\n";
  WriteText(dir.Path("tri.obj"), "o tri\nv 0 0 0\nv 2 0 0\nv 1 2 0\n" + vts + "f 1/1 2/2 3/3\n");
  RunResult run = RunInProcess({"cut", dir.Path("tri.obj"), "-o", dir.Path("tri.mqo"), "--from",
                                "0,0", "--to", "5,5", "-q"});
  EXPECT_NE(ReadText(dir.Path("tri.mqo")).find(" UV(0.75 0.3 0.5 0.9 0.25 0.999877)"),
            std::string::npos)
      << ReadText(dir.Path("tri.mqo"));
  run = RunInProcess({"cut", dir.Path("tri.mqo"), "-o", dir.Path("back.obj"), "--from", "0,0",
                      "--to", "5,5", "-q"});
  EXPECT_NE(ReadText(dir.Path("back.obj")).find(vts), std::string::npos)
      << ReadText(dir.Path("back.obj"));
}

}  // namespace
