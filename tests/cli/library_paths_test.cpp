// The `mtllib` arguments of a file written elsewhere: every library named, one per line as an
// importer that takes the rest of the line as one name reads them, each spelled as it was.
#include "mesh_files/library_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli_test_support.h"

namespace {

TEST(CliLibraryPaths, EveryLibraryRebasedAsSpelled) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.Path("in").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.Path("out").c_str(), 0700), 0);
  WriteText(dir.Path("in/whole name.mtl"), "");
  const struct Case {
    const char* argument;
    std::vector<std::string> elsewhere;  // written to out/
    std::vector<std::string> beside;     // written to in/
  } cases[] = {
      {"a.mtl b.mtl", {"../in/a.mtl", "../in/b.mtl"}, {"a.mtl", "b.mtl"}},
      {"\"a.mtl\"", {"\"../in/a.mtl\""}, {"\"a.mtl\""}},
      {"\"my lib.mtl\"\tc.mtl",
       {"\"../in/my lib.mtl\"", "../in/c.mtl"},
       {"\"my lib.mtl\"", "c.mtl"}},
      {"whole name.mtl", {"../in/whole name.mtl"}, {"whole name.mtl"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const std::vector<std::string> arguments = {c.argument};
    EXPECT_EQ(LibrariesFrom(arguments, dir.Path("in/m.obj"), dir.Path("out/m.obj")), c.elsewhere);
    EXPECT_EQ(LibrariesFrom(arguments, dir.Path("in/m.obj"), dir.Path("in/n.obj")), c.beside);
  }
}

}  // namespace
