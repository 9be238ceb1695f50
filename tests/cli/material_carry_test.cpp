// Materials converted between the formats: a library's diffuse colour, alpha and colour texture
// become a document's col and tex, and back through a library written beside the OBJ output;
// what is not carried is named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli/options.h"
#include "cli_test_support.h"

namespace {

constexpr const char* kTriangle = "o tri\nv 0 0 0\nv 2 0 0\nv 1 2 0\nusemtl Wood\nf 1 2 3\n";

TEST(CliMaterialCarry, ColourAlphaAndTextureCrossTheFormats) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.Path("in").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.Path("out").c_str(), 0700), 0);
  WriteText(dir.Path("in/tri.obj"), std::string("mtllib tri.mtl\n") + kTriangle);
  WriteText(
      dir.Path("in/tri.mtl"),
      "newmtl Wood\nNs 96\nKd 0.8 0.25 0.1\nd 0.5\nillum 2\nmap_Kd -s 1 1 1 tex/wood grain.png\n");
  const std::string mqo = dir.Path("out/tri.mqo");
  RunResult run = RunInProcess(
      {"cut", dir.Path("in/tri.obj"), "-o", mqo, "--from", "0,0", "--to", "5,5", "-q"});
  EXPECT_EQ(run.status, kExitNothingCut) << run.err;
  EXPECT_NE(
      ReadText(mqo).find("\t\"Wood\" col(0.8 0.25 0.1 0.5) tex(\"../in/tex/wood grain.png\")\r\n"),
      std::string::npos)
      << ReadText(mqo);
  EXPECT_NE(run.err.find(".mqo has no place for material settings (Ns, illum);"), std::string::npos)
      << run.err;

  // Back to OBJ elsewhere: the library beside it, of its stem, named by its mtllib line.
  ASSERT_EQ(mkdir(dir.Path("back").c_str(), 0700), 0);
  run = RunInProcess(
      {"cut", mqo, "-o", dir.Path("back/tri.obj"), "--from", "0,0", "--to", "5,5", "-q"});
  EXPECT_EQ(run.status, kExitNothingCut) << run.err;
  EXPECT_EQ(ReadText(dir.Path("back/tri.obj")).substr(0, 26), "# kerfmark\nmtllib tri.mtl\n");
  EXPECT_EQ(ReadText(dir.Path("back/tri.mtl")),
            "# kerfmark\nnewmtl Wood\nKd 0.8 0.25 0.1\nd 0.5\nmap_Kd ../in/tex/wood grain.png\n");
  EXPECT_EQ(run.err.find("was replaced"), std::string::npos) << run.err;

  // A library of that name the user wrote is replaced, and said so; the same text is not.
  WriteText(dir.Path("back/tri.mtl"), "newmtl Mine\n");
  run = RunInProcess(
      {"cut", mqo, "-o", dir.Path("back/tri.obj"), "--from", "0,0", "--to", "5,5", "-q"});
  EXPECT_NE(run.err.find("kerfmark: note: " + dir.Path("back/tri.mtl") + " was replaced\n"),
            std::string::npos)
      << run.err;
  run = RunInProcess(
      {"cut", mqo, "-o", dir.Path("back/tri.obj"), "--from", "0,0", "--to", "5,5", "-q"});
  EXPECT_EQ(run.err.find("was replaced"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"back", "in", "out"}));
}

// A library that cannot be read is said, and its materials go plain.
TEST(CliMaterialCarry, AnUnreadLibraryIsSaid) {
  ScratchDir dir;
  WriteText(dir.Path("tri.obj"), std::string("mtllib gone.mtl\n") + kTriangle);
  RunResult run = RunInProcess({"cut", dir.Path("tri.obj"), "-o", dir.Path("tri.mqo"), "--from",
                                "0,0", "--to", "5,5", "-q"});
  EXPECT_NE(run.err.find("kerfmark: note: the material library 'gone.mtl' cannot be read: its "
                         "materials are written without their colours\n"),
            std::string::npos)
      << run.err;
  EXPECT_NE(ReadText(dir.Path("tri.mqo")).find("\t\"Wood\" col(1 1 1 1)\r\n"), std::string::npos);
}

}  // namespace
