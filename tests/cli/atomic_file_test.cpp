// Outputs appear whole or not at all.
#include "mesh_files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// The inner scope destroys the PendingFile before the last checks, so a temporary file left behind
// by either Commit or the destructor would show up in the folder's names.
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

// Large files take another way to the disk: pieces of any size, across its blocks, come back
// whole and in order, here and in a folder of memory.
TEST(CliAtomicFile, LargeFilesInUnevenPiecesComeBackWhole) {
  std::string contents;
  // The product wraps at 32 bits, so neighbouring numbers differ widely and a block that is lost,
  // repeated or misplaced changes the text. The odd 12345 bytes keep the length off a whole number
  // of MiB.
  for (uint32_t i = 0; contents.size() < (size_t{9} << 20) + 12345; ++i) {
    contents += std::to_string(i * 2654435761u) + (i % 7 == 0 ? "\n" : " ");
  }
  ScratchDir dir;
  std::vector<std::string> targets = {dir.Path("large.obj")};
  struct stat shm;
  // The memory folder is tried only where it exists and can be written; the process id keeps runs
  // at the same time from sharing a target.
  if (stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && access("/dev/shm", W_OK) == 0) {
    targets.push_back("/dev/shm/kerfmark-large-" + std::to_string(getpid()) + ".obj");
  }
  for (const std::string& target : targets) {
    SCOPED_TRACE(target);
    std::string error;
    PendingFile file;
    ASSERT_TRUE(file.Begin(target, error)) << error;
    size_t at = 0;
    // The sizes run 3145735, 1728725, 643654 and so on; the added 1 keeps a piece from being
    // empty, which would stall the loop.
    for (size_t piece = (size_t{3} << 20) + 7; at < contents.size();
         piece = piece * 5 % 1999993 + 1) {
      const size_t size = std::min(piece, contents.size() - at);
      ASSERT_TRUE(file.Append(contents.data() + at, size, error)) << error;
      at += size;
    }
    ASSERT_TRUE(file.Finish(error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(ReadText(target) == contents);
    // The target in /dev/shm lies outside dir, so it is removed here by name.
    unlink(target.c_str());
  }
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
  // Group gets nothing while others may read, a mode the usual umasks do not give a new file, so
  // finding it afterwards shows it was carried over from the old target.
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

// The temporary name beside the target stays within the folder's limit on names (255 bytes).
TEST(CliAtomicFile, NamesUpToTheLimitAreWritten) {
  for (size_t length : {200, 244, 245, 250, 255}) {
    SCOPED_TRACE(length);
    ScratchDir dir;
    // The length counts the ending: 255 is 251 letters plus ".obj", which leaves no room for a
    // temporary name that merely adds to the target's.
    const std::string name = std::string(length - 4, 'n') + ".obj";
    PendingFile file;
    std::string error;
    ASSERT_TRUE(file.Write(dir.Path(name), "new\n", error)) << error;
    ASSERT_TRUE(file.Commit(error)) << error;
    EXPECT_EQ(ReadText(dir.Path(name)), "new\n");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{name});
  }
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
    // A Commit after a failed Write must fail as well, and the check after the loop shows that
    // none of the cases left a file in the folder.
    EXPECT_FALSE(file.Commit(error));
  }
  EXPECT_TRUE(dir.Names().empty());
}

}  // namespace
