// Outputs and options as a careful, hostile user gives them: devices, FIFOs, links, one file by
// two names, signals, options given twice.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "cli/atomic_file.h"
#include "cli/options.h"
#include "cli_test_support.h"

namespace {

constexpr const char* kQuad = "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
const std::vector<std::string> kDiagonal = {"--from-vertex", "2", "--to-vertex", "0", "--snap"};

std::vector<std::string> CutArgs(const ScratchDir& dir, std::vector<std::string> outputs) {
  std::vector<std::string> args = {"cut", dir.Path("in.obj")};
  args.insert(args.end(), outputs.begin(), outputs.end());
  args.insert(args.end(), kDiagonal.begin(), kDiagonal.end());
  return args;
}

bool IsCharacterDevice(const char* path) {
  struct stat info;
  return lstat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

TEST(CliHostilePaths, DevicesAreWrittenInPlaceNeverReplaced) {
  struct Case {
    const char* target;
    int status;
    const char* err;  // part of standard error; "" for none
  } cases[] = {
      {"/dev/null", kExitCut, ""},
      {"/dev/full", kExitError, "kerfmark: cannot write /dev/full: No space left on device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), kQuad);
    RunResult run = RunInProcess(CutArgs(dir, {"-o", c.target, "--svg", dir.Path("cut.svg")}));
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_TRUE(IsCharacterDevice(c.target));
    // The picture is committed after the mesh, so a failed mesh leaves no picture either.
    EXPECT_EQ(Exists(dir.Path("cut.svg")), c.status == kExitCut);
    const std::vector<std::string> written = {"cut.svg", "in.obj"}, none = {"in.obj"};
    EXPECT_EQ(dir.Names(), c.status == kExitCut ? written : none);
  }
}

TEST(CliHostilePaths, AFifoIsWrittenThroughAndStaysAFifo) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = ReadText(dir.Path("pipe")); });
  RunResult run = RunInProcess(CutArgs(dir, {"-o", dir.Path("pipe")}));
  reader.join();
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_NE(received.find("f 3 4 1\n"), std::string::npos) << received;
  struct stat info;
  ASSERT_EQ(lstat(dir.Path("pipe").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST(CliHostilePaths, ALinkIsWrittenThroughAndKept) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  WriteText(dir.Path("real.obj"), "old\n");
  std::filesystem::create_directory(dir.Path("links"));
  std::filesystem::create_symlink("../real.obj", dir.Path("links/out.obj"));
  RunResult run = RunInProcess(CutArgs(dir, {"-o", dir.Path("links/out.obj")}));
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("links/out.obj")));
  EXPECT_NE(ReadText(dir.Path("real.obj")).find("f 3 4 1\n"), std::string::npos);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.obj", "links", "real.obj"}));
}

TEST(CliHostilePaths, OneFileByTwoNamesIsAUsageError) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  std::filesystem::create_directory(dir.Path("out"));
  WriteText(dir.Path("out/mesh.obj"), "precious\n");
  std::filesystem::create_hard_link(dir.Path("out/mesh.obj"), dir.Path("twin.obj"));
  std::filesystem::create_symlink(dir.Path("in.obj"), dir.Path("in-link.obj"));
  struct Case {
    const char* name;
    std::vector<std::string> outputs;
    const char* message;
  } cases[] = {
      {"the same new file, spelled two ways",
       {"-o", dir.Path("out/new.obj"), "--svg", dir.Path("out/../out/./new.obj")},
       "the picture and the mesh are both"},
      {"an existing file and its hard link",
       {"-o", dir.Path("out/mesh.obj"), "--svg", dir.Path("twin.obj")},
       "the picture and the mesh are both"},
      {"the picture over the input",
       {"-o", dir.Path("a.obj"), "--svg", dir.Path("in.obj")},
       "the picture would replace the input"},
      {"the picture over the input through a link",
       {"-o", dir.Path("a.obj"), "--svg", dir.Path("in-link.obj")},
       "the picture would replace the input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult run = RunInProcess(CutArgs(dir, c.outputs));
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(dir.Path("in.obj")), kQuad);
    EXPECT_EQ(ReadText(dir.Path("out/mesh.obj")), "precious\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in-link.obj", "in.obj", "out", "twin.obj"}));
  }
}

TEST(CliHostilePaths, ASignalRemovesTheTemporaryFilesThenEndsWithIt) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    ScratchDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      PendingFile mesh, picture;
      std::string error;
      if (!mesh.Begin(dir.Path("out.obj"), error) ||
          !picture.Write(dir.Path("out.svg"), "<svg/>", error)) {
        _exit(10);
      }
      mesh.Append("v 0 0 0\n", 8, error);
      raise(signal_number);
      _exit(11);  // not reached
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_TRUE(dir.Names().empty());
  }
}

TEST(CliHostilePaths, OptionsOfOneValueGivenTwiceAreUsageErrors) {
  const std::vector<std::string> base = {"cut", "in.obj", "--from", "1,1", "--to", "2,2"};
  const std::vector<std::vector<std::string>> twice = {
      {"-o", "a.obj", "-o", "b.obj"},           {"-o", "a.obj", "--output=b.obj"},
      {"--svg", "a.svg", "--svg", "b.svg"},     {"--size", "800x600", "--size", "640x480"},
      {"--scale", "2", "--scale", "3"},         {"--center", "0,0,0", "--center=1,1,1"},
      {"--plugin", "a.so", "--plugin", "b.so"}, {"--current", "0", "--current", "1"},
  };
  for (const std::vector<std::string>& extra : twice) {
    SCOPED_TRACE(extra[0]);
    std::vector<std::string> args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    if (extra[0] != "-o") args.insert(args.end(), {"-o", "out.obj"});
    ParsedCommand parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.kind, CommandKind::kUsageError);
    EXPECT_NE(parsed.error.find("given twice"), std::string::npos) << parsed.error;
  }
}

}  // namespace
