// Outputs appear whole or not at all.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "cli/atomic_file.h"
#include "cli_test_support.h"

namespace {

TEST(CliAtomicFile, NothingAppearsUntilCommitAndNothingStaysBehind) {
  ScratchDir dir;
  const std::string target = dir.Path("out.obj");
  std::string error;
  {
    PendingFile file;
    ASSERT_TRUE(file.Write(target, "new\n", error)) << error;
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(dir.Names().size(), 1u);  // the temporary file, beside the target
    ASSERT_TRUE(file.Commit(error)) << error;
  }
  EXPECT_EQ(ReadText(target), "new\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.obj"}));
}

TEST(CliAtomicFile, AnUncommittedFileLeavesTheTargetAlone) {
  ScratchDir dir;
  const std::string target = dir.Path("out.obj");
  WriteText(target, "precious\n");
  std::string error;
  {
    PendingFile file;
    ASSERT_TRUE(file.Write(target, "replacement\n", error)) << error;
  }
  EXPECT_EQ(ReadText(target), "precious\n");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"out.obj"}));
}

TEST(CliAtomicFile, ReplacingKeepsTheTargetsPermissions) {
  ScratchDir dir;
  const std::string target = dir.Path("out.obj");
  WriteText(target, "old\n");
  ASSERT_EQ(chmod(target.c_str(), 0604), 0);
  PendingFile file;
  std::string error;
  ASSERT_TRUE(file.Write(target, "new\n", error)) << error;
  ASSERT_TRUE(file.Commit(error)) << error;
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
  EXPECT_EQ(ReadText(target), "new\n");
}

TEST(CliAtomicFile, UnwritablePlacesFailWithTheirName) {
  ScratchDir dir;
  struct Case {
    std::string target;
    const char* message;
  } cases[] = {
      {dir.Path("missing/out.obj"), "No such file or directory"},
      {dir.Path(""), "not a file name"},
      {dir.Path("."), "it is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    PendingFile file;
    std::string error;
    EXPECT_FALSE(file.Write(c.target, "x", error));
    EXPECT_NE(error.find(c.target), std::string::npos) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_FALSE(file.Commit(error));
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
