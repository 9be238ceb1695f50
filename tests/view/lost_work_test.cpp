// Nothing cut in the view is lost without a word: a Save does not write over a file another
// program changed, one output has one server, and a server stopped with unsaved changes either
// asks first (Ctrl-C) or keeps them in a recovery copy (SIGTERM, SIGHUP).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/session.h"
#include "raw_client.h"
#include "view/output_lock.h"
#include "view/stop_signals.h"
#include "view/view_session.h"

// Tests the view at three levels: ViewSession and OutputLock in this process, WaitForStop on a
// thread that gets real signals, and whole `kerfmark view` processes driven over HTTP. The save
// cases cut with Cut, change the output from outside the session and check what Save answers and
// leaves on disk. The process cases read the port from a ViewProcess's output, may cut with
// CutThroughPage, send signals, then judge the exit status, error text and files left. A Scratch
// is declared before the processes that write in it, so they are killed before their folder goes.
extern char** environ;

namespace {

// A file that is missing or cannot be opened reads as an empty string, which lets Port and Errors
// poll a log before anything is in it.
std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A folder of its own for one test or case, removed with everything in it at the end of the scope.
class Scratch {
 public:
  Scratch() {
    // A writable array, not a pointer to a literal: mkdtemp replaces the X's in place with the
    // name it made.
    char pattern[] = "/tmp/kerfmark-lost-XXXXXX";
    EXPECT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  ~Scratch() { std::filesystem::remove_all(dir_); }
  std::string operator/(const std::string& name) const { return dir_ + "/" + name; }

 private:
  std::string dir_;
};

// A cut across the sample's panel, in tab "a"'s default view.
void Cut(ViewSession& session) {
  Point3 start{};
  ASSERT_TRUE(session.ProjectVertex("a", 0, 7, start));
  const int32_t x = static_cast<int32_t>(std::lround(start.x));
  const int32_t y = static_cast<int32_t>(std::lround(start.y));
  // Static, so the numbers go on rising over every call in the program: the first cut sends 1, 2,
  // 3 and the next, though in a new session, 4, 5, 6.
  static int64_t sequence = 0;
  EXPECT_EQ(
      session.Pointer(PagePointer{"press", x, y, standin::kLeftButton, "a", ++sequence}).status,
      200);
  EXPECT_EQ(
      session.Pointer(PagePointer{"drag", 790, 300, standin::kLeftButton, "a", ++sequence}).status,
      200);
  EXPECT_EQ(session.Pointer(PagePointer{"release", 790, 300, 0, "a", ++sequence}).status, 200);
  EXPECT_TRUE(session.Unsaved());
}

// Drops each line that starts with "mtllib " and keeps the others byte for byte, line ends
// included, so two OBJ texts can be compared apart from their library paths.
std::string WithoutLibraries(const std::string& obj) {
  std::string kept;
  size_t start = 0;
  while (start < obj.size()) {
    size_t end = obj.find('\n', start);
    // One past the newline, or the end of the text when the last line has none; either way start
    // moves on and the loop ends.
    end = end == std::string::npos ? obj.size() : end + 1;
    if (obj.compare(start, 7, "mtllib ") != 0) kept.append(obj, start, end - start);
    start = end;
  }
  return kept;
}

// Each case cuts, perhaps saves, lets `change` act on the output, then expects a plain Save to be
// refused with 409 and a forced one to go through.
TEST(ViewSave, AFileAnotherProgramChangedIsNotWrittenOverUnlessAsked) {
  const std::string kTheirs = "# theirs\n";
  struct Case {
    const char* what;
    bool exists_at_load;
    bool saved_first;
    std::function<void(const std::string& path)> change;
  } cases[] = {
      {"rewritten in place since read", true, false,
       [&](const std::string& path) { std::ofstream(path, std::ios::binary) << kTheirs; }},
      {"rewritten in place since saved", true, true,
       [&](const std::string& path) { std::ofstream(path, std::ios::binary) << kTheirs; }},
      {"replaced by a rename since saved", true, true,
       [&](const std::string& path) {
         // The path now names a different file from the one the session wrote, where the cases
         // above keep the file and change its bytes.
         std::ofstream(path + ".new", std::ios::binary) << kTheirs;
         std::filesystem::rename(path + ".new", path);
       }},
      {"made by another program after the read", false, false,
       [&](const std::string& path) { std::ofstream(path, std::ios::binary) << kTheirs; }},
      {"touched, its bytes the same", true, true,
       [](const std::string& path) {
         // Sets the access and modification times to one second after the epoch. The bytes stay as
         // saved, yet the Save below must still be refused: a changed time is enough to count as a
         // change.
         const struct timespec times[2] = {{1, 0}, {1, 0}};
         ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const std::string out = scratch / "out.obj";
    if (c.exists_at_load) std::filesystem::copy_file(KERFMARK_SAMPLE, out);
    ViewSession session;
    ViewFiles files;
    files.input_path = KERFMARK_SAMPLE;
    files.output_path = out;
    std::string error;
    ASSERT_TRUE(session.Load(files, error)) << error;
    Cut(session);
    if (c.saved_first) {
      EXPECT_EQ(session.Save("a").status, 200);
    }
    c.change(out);
    // Taken after the change, so the check below shows that the refused Save left the other
    // program's bytes alone.
    const std::string left = Contents(out);

    const PageAnswer refused = session.Save("a");
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(refused.body.value("conflict", false), true);
    EXPECT_NE(refused.body["error"].get<std::string>().find("changed by another program"),
              std::string::npos);
    EXPECT_EQ(Contents(out), left);
    // A refusal changes nothing in the session: the cut stays unsaved if it was never saved, and a
    // session already saved does not become unsaved.
    EXPECT_EQ(session.Unsaved(), !c.saved_first);

    // The second argument is the user's consent to write over the other program's file.
    EXPECT_EQ(session.Save("a", true).status, 200);
    // The saved file names its libraries from its folder, the session's text absolutely.
    EXPECT_EQ(WithoutLibraries(Contents(out)), WithoutLibraries(session.ObjText()));
    EXPECT_EQ(session.Save("a").status, 200);  // its own write is no change
    session.Close();
  }
}

// Goes through a lock held by a live owner, one released by its destructor, and a lock file left
// behind with no owner.
TEST(ViewOutputLock, OneServerHoldsAnOutputAndADeadOnesLockBlocksNothing) {
  Scratch scratch;
  const std::string out = scratch / "out.obj";
  std::string holder, error;
  {
    OutputLock first;
    ASSERT_EQ(first.Take(out, "http://127.0.0.1:8470/", holder, error), OutputLock::Outcome::kHeld)
        << error;
    OutputLock second;
    EXPECT_EQ(second.Take(out, "http://127.0.0.1:8471/", holder, error),
              OutputLock::Outcome::kTaken);
    EXPECT_EQ(holder, "http://127.0.0.1:8470/");
    // Through a link to it: the same file, the same lock.
    std::filesystem::create_symlink(out, scratch / "link.obj");
    // The test never writes out.obj itself, so the link is followed to a name, and the lock must
    // be found from that name.
    OutputLock linked;
    EXPECT_EQ(linked.Take(scratch / "link.obj", "http://127.0.0.1:8472/", holder, error),
              OutputLock::Outcome::kTaken);
  }
  EXPECT_FALSE(std::filesystem::exists(out + ".lock"));  // the server that ended removed it

  // A server that died left its file: nothing holds the lock on it.
  std::ofstream(out + ".lock") << "http://127.0.0.1:9999/\n";
  OutputLock after;
  EXPECT_EQ(after.Take(out, "http://127.0.0.1:8473/", holder, error), OutputLock::Outcome::kHeld)
      << error;
  // The whole file is compared, so the dead server's address must be replaced, not added to.
  EXPECT_EQ(Contents(out + ".lock"), "http://127.0.0.1:8473/\n");
}

// Runs WaitForStop on a thread of its own and sends it each case's signals. With unsaved changes
// the first SIGINT only warns; SIGTERM stops at once, also after such a warning, as in the last
// case.
TEST(ViewStopSignals, OnlyASecondCtrlCDropsUnsavedChanges) {
  struct Case {
    bool unsaved;
    std::vector<int> sent;
    int stops_on;
    int warnings;
  } cases[] = {
      {false, {SIGINT}, SIGINT, 0},          {true, {SIGINT, SIGINT}, SIGINT, 1},
      {true, {SIGTERM}, SIGTERM, 0},         {true, {SIGHUP}, SIGHUP, 0},
      {true, {SIGINT, SIGTERM}, SIGTERM, 1},
  };
  for (const Case& c : cases) {
    // Blocked here first, so that the waiting thread starts with them blocked.
    sigset_t previous;
    // With a null new set this only reads the current mask, to be put back at the end of the case.
    pthread_sigmask(SIG_SETMASK, nullptr, &previous);
    const sigset_t signals = BlockStopSignals();
    std::ostringstream err;
    int stopped = 0;
    // Atomic because the waiting thread raises it while this one polls it. `stopped` and `err` can
    // be plain, as they are read only after the join.
    std::atomic<int> asked{0};
    std::thread waiting([&] {
      stopped = WaitForStop(
          signals,
          [&] {
            ++asked;
            return c.unsaved;
          },
          err);
    });
    // One at a time: a second SIGINT sent before the first is taken would merge with it.
    for (size_t i = 0; i < c.sent.size(); ++i) {
      // Read before the signal goes out, so that the answer to this signal cannot be missed. The
      // last signal is not waited for here: it ends the thread, and the join waits for that.
      const int before = asked;
      pthread_kill(waiting.native_handle(), c.sent[i]);
      while (i + 1 < c.sent.size() && asked == before) std::this_thread::yield();
    }
    waiting.join();
    // Without this the signals would stay blocked for later tests and for the processes they
    // spawn, which inherit the mask.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    EXPECT_EQ(stopped, c.stops_on);
    const std::string warning = "kerfmark view: unsaved changes: Ctrl-C again to quit\n";
    EXPECT_EQ(err.str(), c.warnings == 1 ? warning : std::string());
  }
}

// `kerfmark view` as its own process, its output and errors in files.
class ViewProcess {
 public:
  ViewProcess(const Scratch& scratch, const std::string& name, std::vector<std::string> args)
      : out_path_(scratch / (name + ".out")), err_path_(scratch / (name + ".err")) {
    std::string program = KERFMARK_PROGRAM;
    args.insert(args.begin(), {program, "view"});
    args.insert(args.end(), {"--token", view_test::kTestToken});
    // Built only after the last insert into args, since the pointers go into its strings and an
    // insert may move them. posix_spawn needs the null at the end.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path_.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT, 0644);
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
  }
  // A positive pid_ means the process has not been reaped. SIGKILL gives it no chance to clean up,
  // and waitpid keeps it from staying a zombie.
  ~ViewProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // The port it serves on, once it says so; 0 when it ends or says nothing within the wait.
  int Port() {
    // 1000 tries 10 ms apart: about ten seconds.
    for (int tries = 0; tries < 1000 && pid_ > 0; ++tries) {
      const std::string text = Contents(out_path_);
      const size_t at = text.find("serving on http://127.0.0.1:");
      if (at != std::string::npos) return std::atoi(text.c_str() + at + 28);
      // Zero marks the process as reaped: the loop ends, the destructor leaves the number alone,
      // which the system may give to another process, and Exit can still read status_.
      if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
  }
  // Only for a process not yet reaped: with pid_ at 0, kill would signal this test's own process
  // group.
  void Signal(int signal_number) { kill(pid_, signal_number); }
  // Its exit status once it has ended; -1 when it is still running after the wait.
  int Exit() {
    for (int tries = 0; tries < 1000 && pid_ > 0; ++tries) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = 0;
      if (pid_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) return -1;
    // A death by signal is told apart the way shells do it: 128 plus its number, so SIGKILL (9)
    // gives 137.
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  std::string Errors() const { return Contents(err_path_); }

 private:
  std::string out_path_, err_path_;
  pid_t pid_ = 0;
  int status_ = 0;
};

// Opens a new connection for each request and returns the status of the answer.
int Post(int port, const std::string& target, const std::string& body) {
  view_test::RawClient client(port);
  client.Send(view_test::PageRequest(port, "POST", target, body));
  return client.ReadAnswer();
}

// The same cut as Cut, through the page's API of a server in its default view.
void CutThroughPage(int port) {
  // A local session with the same sample and default view, used only to find the pixel where
  // vertex 7 is drawn; the server is sent that pixel.
  ViewSession session;
  ViewFiles files;
  files.input_path = KERFMARK_SAMPLE;
  std::string error;
  ASSERT_TRUE(session.Load(files, error)) << error;
  Point3 start{};
  ASSERT_TRUE(session.ProjectVertex("a", 0, 7, start));
  session.Close();
  const std::string x = std::to_string(std::lround(start.x));
  const std::string y = std::to_string(std::lround(start.y));
  auto event = [](const char* kind, const std::string& at_x, const std::string& at_y, int buttons,
                  int sequence) {
    return std::string(R"({"client": "a", "kind": ")") + kind + R"(", "x": )" + at_x +
           R"(, "y": )" + at_y + R"(, "buttons": )" + std::to_string(buttons) + R"(, "seq": )" +
           std::to_string(sequence) + "}";
  };
  EXPECT_EQ(Post(port, "/api/event", event("press", x, y, 1, 1)), 200);
  EXPECT_EQ(Post(port, "/api/event", event("drag", "790", "300", 1, 2)), 200);
  EXPECT_EQ(Post(port, "/api/event", event("release", "790", "300", 0, 3)), 200);
}

// Exit status 0 is expected in every case, SIGTERM and SIGHUP included: the process must end by
// itself, not be killed by the signal. The output is never created, as nothing was saved.
TEST(ViewStop, UnsavedChangesAreAskedForOrKeptBesideTheOutput) {
  struct Case {
    const char* what;
    bool cut;
    std::vector<int> signals;
    bool recovered;
  } cases[] = {
      {"nothing unsaved: one Ctrl-C", false, {SIGINT}, false},
      {"unsaved: Ctrl-C twice", true, {SIGINT, SIGINT}, false},
      {"unsaved: SIGTERM", true, {SIGTERM}, true},
      {"unsaved: SIGHUP", true, {SIGHUP}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch;
    const std::string out = scratch / "out.obj";
    // Port 0 asks the system for a free port, so runs side by side do not clash; Port reads which
    // one it was.
    ViewProcess view(scratch, "view", {KERFMARK_SAMPLE, "-o", out, "--port", "0"});
    const int port = view.Port();
    ASSERT_NE(port, 0) << view.Errors();
    if (c.cut) {
      // An ASSERT in the helper returns only from the helper; this wrapper ends the test as well.
      ASSERT_NO_FATAL_FAILURE(CutThroughPage(port));
    }
    for (size_t i = 0; i < c.signals.size(); ++i) {
      if (i > 0) {
        // Warned and still serving, the page's work still there to save.
        for (int tries = 0; tries < 500 && view.Errors().empty(); ++tries) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(view.Errors(), "kerfmark view: unsaved changes: Ctrl-C again to quit\n");
        EXPECT_EQ(Post(port, "/api/objects", R"({"client": "a"})"), 200);
      }
      view.Signal(c.signals[i]);
    }
    EXPECT_EQ(view.Exit(), 0) << view.Errors();
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".lock"));
    const std::string recovery = scratch / "out-recovered.obj";
    EXPECT_EQ(std::filesystem::exists(recovery), c.recovered);
    if (c.recovered) {
      EXPECT_NE(view.Errors().find("unsaved changes written to " + recovery), std::string::npos)
          << view.Errors();
      // A cut adds vertices and faces, so a recovery copy no larger than the sample would not hold
      // it.
      EXPECT_GT(Contents(recovery).size(), Contents(KERFMARK_SAMPLE).size());
    }
  }
}

TEST(ViewStop, ASecondViewOfTheSameOutputIsRefusedWithTheFirstOnesAddress) {
  Scratch scratch;
  const std::string out = scratch / "out.obj";
  ViewProcess first(scratch, "first", {KERFMARK_SAMPLE, "-o", out, "--port", "0"});
  const int port = first.Port();
  ASSERT_NE(port, 0) << first.Errors();
  ViewProcess second(scratch, "second", {KERFMARK_SAMPLE, "-o", out, "--port", "0"});
  EXPECT_EQ(second.Exit(), 1);
  EXPECT_EQ(second.Errors(), "kerfmark: " + out +
                                 " is open in another kerfmark view at http://127.0.0.1:" +
                                 std::to_string(port) + "/: use that page, or give another -o\n");
  // Nothing was cut, so one SIGINT is enough.
  first.Signal(SIGINT);
  EXPECT_EQ(first.Exit(), 0);
  // Once the first has stopped, the file is free.
  ViewProcess third(scratch, "third", {KERFMARK_SAMPLE, "-o", out, "--port", "0"});
  EXPECT_NE(third.Port(), 0) << third.Errors();
}

}  // namespace
