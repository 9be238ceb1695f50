#include "mesh_files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mesh_files/file_identity.h"
#include "mesh_files/file_writer.h"

namespace {

// Temporary files alive now, for the signal handler: chunks of fixed storage that are added as
// more files are pending at once and never freed, since the handler may neither allocate nor
// lock, and may run on any thread while another takes or frees a slot.
constexpr int kChunkSlots = 16;
enum SlotState : int { kFree = 0, kFilling = 1, kLive = 2 };
struct SlotChunk {
  char path[kChunkSlots][PATH_MAX];
  std::atomic<int> state[kChunkSlots];
  std::atomic<SlotChunk*> next{nullptr};
};
SlotChunk g_first_chunk;
constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT};

// The line the handler writes before the process ends: fixed storage, for the same reasons.
constexpr size_t kSignalNoteRoom = 2 * PATH_MAX + 256;
char g_signal_note[kSignalNoteRoom];
std::atomic<size_t> g_signal_note_size{0};

// A temporary name "." + name + ".tmp-XXXXXX" must itself be a name the folder takes.
constexpr size_t kTemporaryAffix = 1 + 11;

extern "C" void RemoveTemporariesThenDie(int signal_number) {
  for (SlotChunk* chunk = &g_first_chunk; chunk != nullptr; chunk = chunk->next.load()) {
    for (int i = 0; i < kChunkSlots; ++i) {
      if (chunk->state[i].load() == kLive) unlink(chunk->path[i]);
    }
  }
  const size_t note_size = g_signal_note_size.load();
  if (note_size > 0) {
    // Standard error may be a pipe nobody reads any more: that must not change how we end.
    if (signal_number != SIGPIPE) signal(SIGPIPE, SIG_IGN);
    ssize_t written = write(STDERR_FILENO, g_signal_note, note_size);
    (void)written;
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
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

// Enters path in the table; the slot's number counts across chunks. A path the kernel takes is
// shorter than PATH_MAX, so every temporary file created gets a slot.
int TakeSlot(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  int number = 0;
  for (SlotChunk* chunk = &g_first_chunk;; number += kChunkSlots) {
    for (int i = 0; i < kChunkSlots; ++i) {
      int expected = kFree;
      if (!chunk->state[i].compare_exchange_strong(expected, kFilling)) continue;
      std::memcpy(chunk->path[i], path.c_str(), path.size() + 1);
      chunk->state[i].store(kLive);
      return number + i;
    }
    SlotChunk* next = chunk->next.load();
    if (next == nullptr) {
      SlotChunk* fresh = new SlotChunk();
      if (chunk->next.compare_exchange_strong(next, fresh)) {
        next = fresh;
      } else {
        delete fresh;  // another thread added one first: next holds it
      }
    }
    chunk = next;
  }
}

void FreeSlot(int number) {
  SlotChunk* chunk = &g_first_chunk;
  for (; number >= kChunkSlots; number -= kChunkSlots) chunk = chunk->next.load();
  chunk->state[number].store(kFree);
}

std::string Describe(const std::string& path, const char* what) {
  return "cannot " + std::string(what) + " " + path + ": " + std::strerror(errno);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// The temporary file's name beside base, cut so that it stays within the folder's name limit.
std::string TemporaryPattern(const std::string& directory, const std::string& base) {
  long limit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  const size_t room = static_cast<size_t>(limit) > kTemporaryAffix
                          ? static_cast<size_t>(limit) - kTemporaryAffix
                          : 1;
  return directory + "." + base.substr(0, room) + ".tmp-XXXXXX";
}

}  // namespace

void SetSignalNote(const std::string& line) {
  SignalsHeld held;
  g_signal_note_size.store(0);
  if (line.empty()) return;
  InstallCleanupOnce();
  const size_t size = std::min(line.size(), kSignalNoteRoom);
  std::memcpy(g_signal_note, line.data(), size);
  g_signal_note_size.store(size);
}

bool IsStandardOutput(const std::string& path) { return path == "-" || path == "/dev/stdout"; }

PendingFile::PendingFile() = default;

PendingFile::~PendingFile() { Discard(); }

void PendingFile::Discard() {
  writer_.reset();
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
  if (slot_ >= 0) FreeSlot(slot_);
  slot_ = -1;
  held_contents_.clear();
}

bool PendingFile::Begin(const std::string& target, std::string& error) {
  Discard();
  kind_ = Kind::kReplace;
  finished_ = false;
  target_ = target;
  if (IsStandardOutput(target)) {
    kind_ = Kind::kStandardOutput;
    return true;
  }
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
    kind_ = Kind::kInPlace;  // never renamed over: written into by the commit
    return true;
  }
  const size_t slash = resolved_.rfind('/');
  const std::string directory =
      slash == std::string::npos ? std::string() : resolved_.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? resolved_ : resolved_.substr(slash + 1);
  std::string pattern = TemporaryPattern(directory, base);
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
  writer_ = std::make_unique<FileWriter>(fd_);
  // An existing file keeps its permissions.
  mode_ = exists ? (existing.st_mode & 07777) : NewFileMode();
  return true;
}

bool PendingFile::Append(const char* data, size_t size, std::string& error) {
  if (kind_ != Kind::kReplace) {
    held_contents_.append(data, size);
    return true;
  }
  if (fd_ < 0) {
    error = "cannot write " + target_ + ": not started";
    return false;
  }
  if (!writer_->Append(data, size)) {
    error = Describe(target_, "write");
    Discard();
    return false;
  }
  return true;
}

bool PendingFile::Finish(std::string& error) {
  if (kind_ != Kind::kReplace) {
    finished_ = true;
    return true;
  }
  if (fd_ < 0) {
    error = "cannot write " + target_ + ": not started";
    return false;
  }
  if (!writer_->Flush()) {
    error = Describe(target_, "write");
    Discard();
    return false;
  }
  writer_.reset();
  bool ok = fchmod(fd_, static_cast<mode_t>(mode_)) == 0 && fsync(fd_) == 0;
  if (!ok) error = Describe(target_, "write");
  const int fd = fd_;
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

bool PendingFile::Commit(std::string& error) { return CommitTogether({this}, error); }

// A FIFO opened without O_NONBLOCK waits for a reader, maybe forever; opened with it, the open
// fails at once when nothing reads. The writes then wait for the reader as usual.
bool PendingFile::OpenInPlace(std::string& error) {
  fd_ = open(resolved_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0 && errno == ENXIO) {
    error = "cannot write " + target_ + ": it is a FIFO that nothing reads";
    return false;
  }
  const int flags = fd_ >= 0 ? fcntl(fd_, F_GETFL) : -1;
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = Describe(target_, "write");
    return false;
  }
  return true;
}

bool PendingFile::WriteInPlace(std::string& error) {
  const int fd = kind_ == Kind::kStandardOutput ? STDOUT_FILENO : fd_;
  bool ok = WriteAll(fd, held_contents_.data(), held_contents_.size());
  if (!ok) error = Describe(target_, "write");
  if (kind_ == Kind::kInPlace) {
    fd_ = -1;
    if (close(fd) != 0 && ok) {
      error = Describe(target_, "write");
      ok = false;
    }
  }
  held_contents_.clear();
  return ok;
}

bool PendingFile::Rename(std::string& error) {
  if (std::rename(temporary_.c_str(), resolved_.c_str()) != 0) {
    error = Describe(target_, "write");
    return false;
  }
  temporary_.clear();
  if (slot_ >= 0) FreeSlot(slot_);
  slot_ = -1;
  return true;
}

bool CommitTogether(std::initializer_list<PendingFile*> files, std::string& error) {
  using Kind = PendingFile::Kind;
  for (PendingFile* file : files) {
    if (!file->finished_) {
      error = "cannot write " + file->target_ + ": nothing pending";
      return false;
    }
  }
  bool ok = true;
  for (PendingFile* file : files) {
    if (ok && file->kind_ == Kind::kInPlace) ok = file->OpenInPlace(error);
  }
  for (PendingFile* file : files) {
    if (ok && file->kind_ != Kind::kReplace) ok = file->WriteInPlace(error);
  }
  for (PendingFile* file : files) {
    if (ok && file->kind_ == Kind::kReplace) ok = file->Rename(error);
  }
  for (PendingFile* file : files) {
    file->finished_ = false;
    if (!ok) file->Discard();
  }
  return ok;
}
