/*
 * Builds an output in a temporary file beside its target and puts it in place with one rename, so
 * a reader of the target finds either the old contents or the new. Begin resolves the target and
 * creates the temporary file, Append fills it, Finish syncs and closes it, and Commit renames it,
 * in that order. An existing target that is not a regular file gets no temporary: its contents
 * gather in memory until Commit. A table of temporary paths, shared by the pending files, lets a
 * signal handler unlink them before the process dies.
 */
#include "cli/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kLinkHops = 40;
constexpr size_t kWriteBlock = size_t{8} << 20;
// Files that start with a piece this large are written with O_DIRECT where the file system
// takes it: filling fresh page-cache pages costs more here than the disk write they precede.
constexpr size_t kUnbufferedFrom = size_t{1} << 20;
constexpr size_t kStage = size_t{4} << 20;  // a multiple of any block size O_DIRECT asks for
constexpr size_t kAlign = 4096;

// Temporary files alive now, for the signal handler: fixed storage, as it may not allocate.
constexpr int kSlots = 16;
char g_temporary[kSlots][PATH_MAX];
// Set after the path has been copied in full and cleared after the file is unlinked or renamed, so
// the handler finds a complete path behind each set flag.
volatile sig_atomic_t g_in_use[kSlots];
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

extern "C" void RemoveTemporariesThenDie(int signal_number) {
  for (int i = 0; i < kSlots; ++i) {
    if (g_in_use[i]) unlink(g_temporary[i]);
  }
  // The handler was reset to the default on entry and the signal is not blocked: this ends the
  // process with the signal's status.
  raise(signal_number);
}

void InstallCleanupOnce() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int signal_number : kCleanedSignals) {
    struct sigaction current;
    if (sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
      continue;  // someone else decides what this signal does
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = RemoveTemporariesThenDie;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigaction(signal_number, &action, nullptr);
  }
}

// Blocks the cleaned signals while a temporary file is created and entered in the table.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal_number : kCleanedSignals) sigaddset(&set, signal_number);
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  // A signal that came meanwhile is delivered once the mask is restored, not between mkstemp and
  // TakeSlot, where the handler would miss the new file.
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Gives -1 when the path with its terminator does not fit or the 16 slots are taken; the file is
// still written, but the handler does not know of it.
int TakeSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (g_in_use[i]) continue;
    std::memcpy(g_temporary[i], path.c_str(), path.size() + 1);
    g_in_use[i] = 1;
    return i;
  }
  return -1;
}

// Reads errno, so callers describe a failure before Discard, whose close and unlink may change it.
std::string Describe(const std::string& path, const char* what) {
  return "cannot " + std::string(what) + " " + path + ": " + std::strerror(errno);
}

// The mask can only be read by setting it, hence the second call. A mask of 022 gives 0644.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// path past its symbolic links, to the file they lead to (which need not exist yet).
bool FollowLinks(const std::string& path, std::string& resolved) {
  resolved = path;
  for (int hop = 0; hop < kLinkHops; ++hop) {
    struct stat info;
    // A failed lstat ends the walk as success, since a target that does not exist yet is simply
    // the file to create.
    if (lstat(resolved.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    // One byte more than the reported length: a result that fills the buffer may have been cut
    // short and is refused.
    std::vector<char> link(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1);
    const ssize_t length = readlink(resolved.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<size_t>(length) >= link.size()) return false;
    std::string next(link.data(), static_cast<size_t>(length));
    // A relative link counts from the link's own folder: out/a.obj leading to b.obj gives
    // out/b.obj.
    if (next.empty() || next[0] != '/') {
      const size_t slash = resolved.rfind('/');
      if (slash != std::string::npos) next = resolved.substr(0, slash + 1) + next;
    }
    resolved = next;
  }
  errno = ELOOP;
  return false;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size < kWriteBlock ? size : kWriteBlock);
    if (written < 0 && errno == EINTR) continue;
    // Zero bytes written counts as failure, as looping on it might never end.
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

PendingFile::~PendingFile() { Discard(); }

// Can run repeatedly, since it leaves each handle it releases empty. After a successful Commit
// temporary_ is already empty, so the destructor unlinks nothing.
void PendingFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  if (slot_ >= 0) g_in_use[slot_] = 0;
  slot_ = -1;
  direct_contents_.clear();
  std::free(stage_);
  stage_ = nullptr;
  staged_ = 0;
  appended_ = false;
}

// Writes the stage: its whole blocks unbuffered, and on the last call the rest through the page
// cache. A file system that refuses the unbuffered write gets everything buffered.
bool PendingFile::FlushStage(bool last) {
  // O_DIRECT takes whole blocks only: on the last call 10000 staged bytes split into 8192
  // unbuffered and 1808 buffered. Earlier calls come with a full stage, itself a multiple of
  // kAlign.
  const size_t aligned = last ? staged_ / kAlign * kAlign : staged_;
  size_t whole = 0;  // written unbuffered
  while (whole < aligned) {
    const ssize_t written = ::write(fd_, stage_ + whole, aligned - whole);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EINVAL) break;
    if (written <= 0) return false;
    whole += static_cast<size_t>(written);
  }
  if (whole < staged_ || last) {
    const int flags = fcntl(fd_, F_GETFL);
    if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_DIRECT) != 0) return false;
    if (!WriteAll(fd_, stage_ + whole, staged_ - whole)) return false;
    std::free(stage_);
    stage_ = nullptr;  // buffered from here on
  }
  staged_ = 0;
  return true;
}

bool PendingFile::Unbuffered(const char* data, size_t size) {
  while (size > 0) {
    // Never 0, because a stage is flushed as soon as it fills.
    const size_t part = std::min(size, kStage - staged_);
    std::memcpy(stage_ + staged_, data, part);
    staged_ += part;
    data += part;
    size -= part;
    if (staged_ == kStage && !FlushStage(false)) return false;
  }
  return true;
}

bool PendingFile::Begin(const std::string& target, std::string& error) {
  Discard();
  direct_ = false;
  finished_ = false;
  target_ = target;
  const size_t given_slash = target.rfind('/');
  if ((given_slash == std::string::npos ? target : target.substr(given_slash + 1)).empty()) {
    error = "cannot write " + target + ": not a file name";
    return false;
  }
  if (!FollowLinks(target, resolved_)) {
    error = Describe(target, "write");
    return false;
  }
  struct stat existing;
  const bool exists = stat(resolved_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "cannot write " + target + ": it is a directory";
    return false;
  }
  if (exists && !S_ISREG(existing.st_mode)) {
    direct_ = true;  // never renamed over: written in place by Commit
    return true;
  }
  const size_t slash = resolved_.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : resolved_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? resolved_ : resolved_.substr(slash + 1);
  // In the target's own folder because rename cannot cross file systems. For out/a.obj this is
  // out/.a.obj.tmp-XXXXXX, and mkstemp replaces the X's in place.
  std::string pattern = directory + "." + base + ".tmp-XXXXXX";
  InstallCleanupOnce();
  {
    SignalsHeld held;
    fd_ = mkstemp(&pattern[0]);
    if (fd_ < 0) {
      error = Describe(target, "write");
      return false;
    }
    temporary_ = pattern;
    slot_ = TakeSlot(temporary_);
  }
  // An existing file keeps its permissions.
  mode_ = exists ? (existing.st_mode & 07777) : NewFileMode();
  return true;
}

bool PendingFile::Append(const char* data, size_t size, std::string& error) {
  if (direct_) {
    direct_contents_.append(data, size);
    return true;
  }
  if (fd_ < 0) {
    error = "cannot write " + target_ + ": not started";
    return false;
  }
  // The first piece alone decides, while the file offset is still 0: one of 1 MiB or more tries
  // O_DIRECT, and after a smaller one even large pieces go through the page cache.
  if (!appended_) {
    appended_ = true;
    const int flags = fcntl(fd_, F_GETFL);
    if (size >= kUnbufferedFrom && flags >= 0 &&
        (stage_ = static_cast<char*>(std::aligned_alloc(kAlign, kStage))) != nullptr &&
        fcntl(fd_, F_SETFL, flags | O_DIRECT) != 0) {
      std::free(stage_);
      stage_ = nullptr;
    }
  }
  if (stage_ != nullptr ? !Unbuffered(data, size) : !WriteAll(fd_, data, size)) {
    error = Describe(target_, "write");
    Discard();
    return false;
  }
  return true;
}

bool PendingFile::Finish(std::string& error) {
  if (direct_) {
    finished_ = true;
    return true;
  }
  if (fd_ < 0) {
    error = "cannot write " + target_ + ": not started";
    return false;
  }
  if (stage_ != nullptr && !FlushStage(true)) {
    error = Describe(target_, "write");
    Discard();
    return false;
  }
  // mkstemp creates the file readable by its owner alone, so the mode is set here. The fsync comes
  // before Commit's rename, or a crash could leave the target's name on contents that never
  // reached the disk.
  bool ok = fchmod(fd_, static_cast<mode_t>(mode_)) == 0 && fsync(fd_) == 0;
  if (!ok) error = Describe(target_, "write");
  const int fd = fd_;
  // Cleared before the close, so that Discard cannot close the same descriptor again.
  fd_ = -1;
  if (close(fd) != 0 && ok) {
    error = Describe(target_, "write");
    ok = false;
  }
  if (!ok) Discard();
  finished_ = ok;
  return ok;
}

bool PendingFile::Write(const std::string& target, const std::string& contents,
                        std::string& error) {
  return Begin(target, error) && Append(contents.data(), contents.size(), error) && Finish(error);
}

bool PendingFile::Commit(std::string& error) {
  if (!finished_) {
    error = "cannot write " + target_ + ": nothing pending";
    return false;
  }
  // Each Finish allows one Commit, even if that Commit fails.
  finished_ = false;
  if (direct_) {
    // O_NOCTTY keeps a terminal target from becoming the controlling terminal. Opening a FIFO
    // waits here for a reader.
    const int fd = open(resolved_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    bool ok = fd >= 0 && WriteAll(fd, direct_contents_.data(), direct_contents_.size());
    if (!ok) error = Describe(target_, "write");
    if (fd >= 0 && close(fd) != 0 && ok) {
      error = Describe(target_, "write");
      ok = false;
    }
    direct_contents_.clear();
    return ok;
  }
  if (std::rename(temporary_.c_str(), resolved_.c_str()) != 0) {
    error = Describe(target_, "write");
    // temporary_ stays set, so the next Begin or the destructor removes the file.
    return false;
  }
  temporary_.clear();
  if (slot_ >= 0) g_in_use[slot_] = 0;
  slot_ = -1;
  return true;
}
