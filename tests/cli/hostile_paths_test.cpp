// Outputs and options as a careful, hostile user gives them: devices, FIFOs, links, one file by
// two names, signals, options given twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "cli/options.h"
#include "cli_test_support.h"
#include "mesh_files/atomic_file.h"

namespace {

// A unit square in one face. Cut along its diagonal it yields the triangle "f 3 4 1", the line the
// tests below look for to know that the cut mesh, not the input, was written.
constexpr const char* kQuad = "o Quad\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n";
// Vertices count from 0 here but from 1 in the file, so 2 and 0 are the corners 3 and 1 of the
// face. Both exist already, which keeps the vertex count at 4.
const std::vector<std::string> kDiagonal = {"--from-vertex", "2", "--to-vertex", "0", "--snap"};

// Puts the outputs between the input and the gesture. The input is named by its path in the
// scratch folder, so it is found whatever the working folder is.
std::vector<std::string> CutArgs(const ScratchDir& dir, std::vector<std::string> outputs) {
  std::vector<std::string> args = {"cut", dir.Path("in.obj")};
  args.insert(args.end(), outputs.begin(), outputs.end());
  args.insert(args.end(), kDiagonal.begin(), kDiagonal.end());
  return args;
}

// Sorted, because a directory iterator gives its entries in no fixed order and the tests compare
// whole lists.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsCharacterDevice(const char* path) {
  struct stat info;
  // lstat does not follow links, so a link left in the device's place would not pass for the
  // device.
  return lstat(path, &info) == 0 && S_ISCHR(info.st_mode);
}

// Renaming a finished temporary file over the target would put a regular file where the device
// was. /dev/full refuses every write with "no space left", which tests the failing path without
// filling a disk.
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
    // An empty text is found in any string, so the case without errors needs its own exact
    // comparison.
    if (*c.err == '\0') {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
    }
    EXPECT_TRUE(IsCharacterDevice(c.target));
    // Devices are written before any file is renamed, so a failed mesh leaves no picture.
    EXPECT_EQ(Exists(dir.Path("cut.svg")), c.status == kExitCut);
    const std::vector<std::string> written = {"cut.svg", "in.obj"}, none = {"in.obj"};
    // The full listing also shows that no temporary file stays behind, whether the run succeeded
    // or failed.
    EXPECT_EQ(dir.Names(), c.status == kExitCut ? written : none);
  }
}

TEST(CliHostilePaths, AFifoIsWrittenThroughAndStaysAFifo) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  // The reader is there before the program writes; the mesh fits in the pipe's buffer.
  const int reader = open(dir.Path("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  // Opened without blocking, the read end is ready at once although no writer exists yet; a
  // blocking open would wait here for one and the test would hang.
  ASSERT_GE(reader, 0);
  RunResult run = RunInProcess(CutArgs(dir, {"-o", dir.Path("pipe")}));
  std::string received;
  char buffer[4096];
  // The run is over by now, so everything it wrote is waiting in the pipe. read returns 0 once
  // that is drained and the write end is closed, which ends the loop.
  for (ssize_t got; (got = read(reader, buffer, sizeof(buffer))) > 0;) received.append(buffer, got);
  close(reader);
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_NE(received.find("f 3 4 1\n"), std::string::npos) << received;
  struct stat info;
  ASSERT_EQ(lstat(dir.Path("pipe").c_str(), &info), 0);
  // Had the output been renamed over the pipe, a regular file would stand here.
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A device or FIFO takes its contents before any file is renamed: when one fails, or a FIFO
// has no reader (which the program never waits for), every file is as it was.
TEST(CliHostilePaths, AFailingOutputLeavesTheOtherAsItWas) {
  struct Case {
    const char* name;
    std::vector<std::string> outputs;  // "@" stands for the scratch folder
    const char* err;
  } cases[] = {
      {"the picture on a full device",
       {"-o", "@out.obj", "--svg", "/dev/full"},
       "cannot write /dev/full: No space left on device"},
      {"the picture into a FIFO that nothing reads",
       {"-o", "@out.obj", "--svg", "@pipe"},
       "cannot write @pipe: it is a FIFO that nothing reads"},
      {"the mesh into a FIFO that nothing reads",
       {"-o", "@pipe", "--svg", "@out.obj"},
       "cannot write @pipe: it is a FIFO that nothing reads"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), kQuad);
    // Old contents make a wrong rename visible: out.obj is the mesh in the first two cases and the
    // picture in the third, and must keep this text in each.
    WriteText(dir.Path("out.obj"), "precious\n");
    ASSERT_EQ(mkfifo(dir.Path("pipe").c_str(), 0600), 0);
    // Swaps each "@" for the scratch folder, in the arguments and in the expected message alike.
    // The search starts from the beginning every time, so the folder's own path must hold no "@"
    // or the loop would not end.
    auto placed = [&dir](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, dir.Path(""));
      return text;
    };
    std::vector<std::string> outputs;
    for (const std::string& output : c.outputs) outputs.push_back(placed(output));
    ProgramRun bounded;
    bounded.timeout_seconds = 120;  // a run that waits for a reader would wait forever
    RunResult run = RunProgram(CutArgs(dir, outputs), dir, bounded);
    EXPECT_EQ(run.status, kExitError) << run.err;
    EXPECT_NE(run.err.find(placed(c.err)), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(dir.Path("out.obj")), "precious\n");
    // The pipe is still there, and no temporary file of the output that was ready to be renamed is
    // left.
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.obj", "out.obj", "pipe"}));
  }
}

// "-" and /dev/stdout are standard output, whatever it is, written directly; the summary then
// goes to standard error.
TEST(CliHostilePaths, StandardOutputTakesAnOutputDirectly) {
  struct Case {
    const char* name;
    std::vector<std::string> outputs;
    // Whether standard output is a pipe or a file; the result must be the same for both.
    bool pipe;
    const char* out_part;
    std::vector<std::string> names;
  } cases[] = {
      {"- into a file", {"-o", "-"}, false, "f 3 4 1\n", {"in.obj"}},
      {"/dev/stdout into a file", {"-o", "/dev/stdout"}, false, "f 3 4 1\n", {"in.obj"}},
      {"- into a pipe", {"-o", "-"}, true, "f 3 4 1\n", {"in.obj"}},
      {"/dev/stdout into a pipe", {"-o", "/dev/stdout"}, true, "f 3 4 1\n", {"in.obj"}},
      {"the picture", {"-o", "out.obj", "--svg", "-"}, true, "</svg>", {"in.obj", "out.obj"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    WriteText(dir.Path("in.obj"), kQuad);
    ProgramRun how;
    // The last case names its mesh as plain out.obj, which has to land in the scratch folder to
    // appear in the listing.
    how.in_scratch = true;
    how.stdout_to_pipe = c.pipe;
    RunResult run = RunProgram(CutArgs(dir, c.outputs), dir, how);
    EXPECT_EQ(run.status, kExitCut) << run.err;
    EXPECT_NE(run.out.find(c.out_part), std::string::npos) << run.out;
    // rfind with position 0 matches at the start of the line only. A summary line mixed into the
    // mesh or picture would spoil it for whatever reads standard output.
    for (const std::string& line : Lines(run.out)) EXPECT_NE(line.rfind("cut ", 0), 0u) << line;
    EXPECT_NE(run.err.find("cut 1 of 1 object: 4 -> 4 vertices"), std::string::npos) << run.err;
    EXPECT_EQ(dir.Names(), c.names);
  }
  // "-" and /dev/stdout are two names for one output, so giving both is refused. This test writes
  // no in.obj for the run, so the refusal must not depend on reading the input.
  RunResult run = RunInProcess(
      {"cut", "in.obj", "-o", "-", "--svg", "/dev/stdout", "--from", "1,1", "--to", "2,2"});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_NE(run.err.find("the picture and the mesh are both standard output"), std::string::npos)
      << run.err;
}

// A plug-in named without a slash is the file of that name in the working folder, never one
// that the loader's search path finds.
TEST(CliHostilePaths, APluginNamedWithoutASlashIsInTheWorkingFolder) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  const std::string program = KERFMARK_PROGRAM;
  // Copies the plug-in that lies beside the program. If the program's path has no slash, npos + 1
  // wraps to 0 and the plain file name is used.
  std::filesystem::copy_file(program.substr(0, program.rfind('/') + 1) + "kerfmark.so",
                             dir.Path("myplug.so"));
  // The dynamic loader looks up a name without a slash along its search path, not in the working
  // folder. The new name makes it unlikely that some other library answers to it.
  std::vector<std::string> args = CutArgs(dir, {"-o", "out.obj", "--plugin", "myplug.so"});
  ProgramRun how;
  how.in_scratch = true;
  RunResult run = RunProgram(args, dir, how);
  EXPECT_EQ(run.status, kExitCut) << run.err;
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.obj", "myplug.so", "out.obj"}));
}

TEST(CliHostilePaths, ALinkIsWrittenThroughAndKept) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  WriteText(dir.Path("real.obj"), "old\n");
  std::filesystem::create_directory(dir.Path("links"));
  // A relative link target is resolved from the link's own folder, so this leads to real.obj in
  // the scratch folder, not to one beside the working folder.
  std::filesystem::create_symlink("../real.obj", dir.Path("links/out.obj"));
  RunResult run = RunInProcess(CutArgs(dir, {"-o", dir.Path("links/out.obj")}));
  EXPECT_EQ(run.status, kExitCut) << run.err;
  // The cut has to reach the file behind the link while the link itself survives; a rename onto
  // the link's path would replace it and leave real.obj old.
  EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("links/out.obj")));
  EXPECT_NE(ReadText(dir.Path("real.obj")).find("f 3 4 1\n"), std::string::npos);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in.obj", "links", "real.obj"}));
}

// Two outputs on one file would leave just the later one, and a picture over the input would
// destroy it. Both are refused before anything is written.
TEST(CliHostilePaths, OneFileByTwoNamesIsAUsageError) {
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  std::filesystem::create_directory(dir.Path("out"));
  WriteText(dir.Path("out/mesh.obj"), "precious\n");
  // A hard link is a second name for the same file with no link to follow, so resolving paths
  // cannot reveal it; the file's identity has to be compared.
  std::filesystem::create_hard_link(dir.Path("out/mesh.obj"), dir.Path("twin.obj"));
  std::filesystem::create_symlink(dir.Path("in.obj"), dir.Path("in-link.obj"));
  std::filesystem::create_directory_symlink("out", dir.Path("out-link"));
  // Dangling: each leads to where writing through it creates the other output.
  std::filesystem::create_symlink("new.obj", dir.Path("to-mesh.svg"));
  std::filesystem::create_symlink("out/new.svg", dir.Path("to-picture.obj"));
  // Several cases name files that do not exist yet. Those have no identity to compare, so sameness
  // has to show from the folder they would be created in and their name there.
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
      {"the picture through a dangling link to the mesh",
       {"-o", dir.Path("new.obj"), "--svg", dir.Path("to-mesh.svg")},
       "the picture and the mesh are both"},
      {"the same new file, once through a linked folder",
       {"-o", dir.Path("out/new.obj"), "--svg", dir.Path("out-link/new.obj")},
       "the picture and the mesh are both"},
      {"the mesh through a dangling link to the picture",
       {"-o", dir.Path("to-picture.obj"), "--svg", dir.Path("out/../out/new.svg")},
       "the picture and the mesh are both"},
      {"the picture over the input",
       {"-o", dir.Path("a.obj"), "--svg", dir.Path("in.obj")},
       "the picture would replace the input"},
      {"the picture over the input through a link",
       {"-o", dir.Path("a.obj"), "--svg", dir.Path("in-link.obj")},
       "the picture would replace the input"},
  };
  // The cases share one scratch folder, so each refused run must leave it untouched for the next;
  // the checks below compare contents and listings after every run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult run = RunInProcess(CutArgs(dir, c.outputs));
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(ReadText(dir.Path("in.obj")), kQuad);
    EXPECT_EQ(ReadText(dir.Path("out/mesh.obj")), "precious\n");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"in-link.obj", "in.obj", "out", "out-link",
                                                     "to-mesh.svg", "to-picture.obj", "twin.obj"}));
    // Neither new.obj nor new.svg may appear, not even empty, though several cases name them as
    // outputs.
    EXPECT_EQ(FolderNames(dir.Path("out")), std::vector<std::string>{"mesh.obj"});
  }
}

// A folder mounted a second time elsewhere is reached by two paths that no link joins. The mount
// lives in a mount namespace of a child process, so nothing outside it sees the mount.
TEST(CliHostilePaths, OneFolderMountedTwiceIsOneFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "a bind mount needs root";
  // Exit status by which the child says that the mount could not be made. It must differ from the
  // statuses the program itself returns, or a real result would be taken for a skip.
  constexpr int kNoMount = 77;
  ScratchDir dir;
  WriteText(dir.Path("in.obj"), kQuad);
  std::filesystem::create_directory(dir.Path("out"));
  std::filesystem::create_directory(dir.Path("mounted"));
  // Both orders are tried, so that the mounted path is once the mesh and once the picture.
  const std::vector<std::vector<std::string>> outputs = {
      {"-o", dir.Path("out/new.obj"), "--svg", dir.Path("mounted/new.obj")},
      {"-o", dir.Path("mounted/new.obj"), "--svg", dir.Path("out/new.obj")},
  };
  for (const std::vector<std::string>& output : outputs) {
    SCOPED_TRACE(output[1] + " and " + output[3]);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The order matters: first a namespace of its own, then every mount made private, then the
      // bind mount. Without the middle step a shared mount would pass the new one on to the
      // parent's namespace.
      if (unshare(CLONE_NEWNS) != 0 ||
          mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
          mount(dir.Path("out").c_str(), dir.Path("mounted").c_str(), nullptr, MS_BIND, nullptr) !=
              0) {
        _exit(kNoMount);
      }
      const RunResult run = RunInProcess(CutArgs(dir, output));
      // The child's memory is its own, so the messages return through a file and the result
      // through the exit status.
      WriteText(dir.Path("err.txt"), run.err);
      // _exit runs no destructors or exit handlers, so the child does not clean up its copy of the
      // scratch folder, which the parent still reads.
      _exit(run.status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // GTEST_SKIP returns from the test, so the second order is not tried either when mounting is
    // impossible.
    if (WEXITSTATUS(status) == kNoMount) GTEST_SKIP() << "no mount namespace for a bind mount";
    EXPECT_EQ(WEXITSTATUS(status), kExitUsage);
    const std::string err = ReadText(dir.Path("err.txt"));
    EXPECT_NE(err.find("the picture and the mesh are both"), std::string::npos) << err;
    EXPECT_TRUE(FolderNames(dir.Path("out")).empty());
  }
}

// The signal goes to a forked child, since it has to kill the process. A process ended by a signal
// runs no destructors, so the files must be removed while the signal is being handled.
TEST(CliHostilePaths, ASignalRemovesTheTemporaryFilesThenEndsWithIt) {
  for (int pending : {2, 40}) {
    for (int signal_number : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::to_string(pending) + " files, signal " + std::to_string(signal_number));
      ScratchDir dir;
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // One file being written, the others finished, none committed.
        std::vector<std::unique_ptr<PendingFile>> files;
        std::string error;
        for (int i = 0; i < pending; ++i) {
          files.push_back(std::make_unique<PendingFile>());
          const std::string name = dir.Path("out" + std::to_string(i) + ".svg");
          // Begin leaves the first file open for more data; Write takes the whole contents of the
          // others at once. Neither puts a file under its final name yet.
          if (i == 0 ? !files[i]->Begin(name, error) : !files[i]->Write(name, "<svg/>", error)) {
            _exit(10);
          }
        }
        // Eight bytes, the whole line with its newline, so the signal comes while the first file
        // is half written.
        files[0]->Append("v 0 0 0\n", 8, error);
        // The signal is delivered before raise returns, so the exit below is reached only if the
        // signal did not end the process.
        raise(signal_number);
        _exit(11);  // not reached
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal_number);
      // Neither temporary names nor final ones may remain, for any of the 2 or 40 files.
      EXPECT_TRUE(dir.Names().empty());
    }
  }
}

// A signal once the outputs are in place still ends the program with it (a shell loop stops as
// usual), but standard error says first that nothing was lost.
TEST(CliHostilePaths, ASignalAfterTheCommitSaysTheOutputsWereWritten) {
  for (int signal_number : {SIGINT, SIGTERM}) {
    for (bool picture : {false, true}) {
      SCOPED_TRACE(std::to_string(signal_number) + (picture ? " with a picture" : ""));
      ScratchDir dir;
      WriteText(dir.Path("in.obj"), kQuad);
      std::vector<std::string> outputs = {"-o", dir.Path("out.obj")};
      if (picture) outputs.insert(outputs.end(), {"--svg", dir.Path("out.svg")});
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        const int err = open(dir.Path("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The message appears after RunInProcess has returned, too late for the error text it
        // hands back. Pointing the descriptor itself at a file catches it. Statuses 10 to 12 tell
        // which step of the child failed.
        if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(10);
        if (RunInProcess(CutArgs(dir, outputs)).status != kExitCut) _exit(11);
        raise(signal_number);
        _exit(12);  // not reached
      }
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), signal_number);
      // outputs[1] is the mesh's path and outputs[3] the picture's; the message names them in that
      // order.
      const std::string written =
          picture ? "the outputs were written: " + outputs[1] + ", " + outputs[3]
                  : "the output was written: " + outputs[1];
      // The comparison is exact, so nothing else may reach the descriptor, and the message may
      // appear just once.
      EXPECT_EQ(ReadText(dir.Path("err.txt")),
                "kerfmark: stopped by a signal after " + written + "\n");
      EXPECT_NE(ReadText(dir.Path("out.obj")), "");
      EXPECT_EQ(Exists(dir.Path("out.svg")), picture);
    }
  }
}

TEST(CliHostilePaths, OptionsOfOneValueGivenTwiceAreUsageErrors) {
  // A complete command apart from its output, so that the repeated option is the one thing wrong
  // with it.
  const std::vector<std::string> base = {"cut", "in.obj", "--from", "1,1", "--to", "2,2"};
  // Some pairs mix spellings, such as "-o a.obj" with "--output=b.obj", so repeats must be counted
  // by option and not by the text used.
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
    // Adds the output the base lacks, or the command could be refused for that instead. The two -o
    // cases already have theirs.
    if (extra[0] != "-o") args.insert(args.end(), {"-o", "out.obj"});
    // Only the command line is parsed, so none of the named files has to exist.
    ParsedCommand parsed = ParseCommandLine(args);
    EXPECT_EQ(parsed.kind, CommandKind::kUsageError);
    EXPECT_NE(parsed.error.find("given twice"), std::string::npos) << parsed.error;
  }
}

}  // namespace
