#include "view/output_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "mesh_files/file_identity.h"

namespace {

// A holder's address is one short line.
constexpr size_t kMaxAddressBytes = 512;

std::string ReadHolder(int fd) {
  char buffer[kMaxAddressBytes];
  const ssize_t got = pread(fd, buffer, sizeof(buffer), 0);
  if (got <= 0) return std::string();
  std::string text(buffer, static_cast<size_t>(got));
  return text.substr(0, text.find('\n'));
}

// Whether fd is still the file named path: a server that ended between our open and our lock
// removed it, and the next one makes a new file there.
bool StillNamed(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

}  // namespace

OutputLock::~OutputLock() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
}

OutputLock::Outcome OutputLock::Take(const std::string& output_path, const std::string& address,
                                     std::string& holder, std::string& error) {
  // Beside the file Save replaces: two names of one file through a link share one lock.
  std::string target;
  if (!FollowLinks(output_path, target)) target = output_path;
  path_ = target + ".lock";
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      error = "cannot make the lock file " + path_ + ": " + strerror(errno);
      return Outcome::kFailed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const bool busy = errno == EWOULDBLOCK;
      holder = ReadHolder(fd);
      error = "cannot lock " + path_ + ": " + strerror(errno);
      close(fd);
      return busy ? Outcome::kTaken : Outcome::kFailed;
    }
    if (!StillNamed(fd, path_)) {
      close(fd);
      continue;
    }
    const std::string line = address + "\n";
    if (ftruncate(fd, 0) != 0 || pwrite(fd, line.data(), line.size(), 0) < 0) {
      error = "cannot write the lock file " + path_ + ": " + strerror(errno);
      unlink(path_.c_str());
      close(fd);
      return Outcome::kFailed;
    }
    fd_ = fd;
    return Outcome::kHeld;
  }
  error = "the lock file " + path_ + " keeps being replaced";
  return Outcome::kFailed;
}
