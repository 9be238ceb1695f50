#include "cli/atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

std::string Describe(const std::string& path, const char* what) {
  return "cannot " + std::string(what) + " " + path + ": " + std::strerror(errno);
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

PendingFile::~PendingFile() {
  if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool PendingFile::Write(const std::string& target, const std::string& contents,
                        std::string& error) {
  size_t slash = target.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) {
    error = "cannot write " + target + ": not a file name";
    return false;
  }
  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "cannot write " + target + ": it is a directory";
    return false;
  }
  std::string pattern = directory + "." + base + ".tmp-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    error = Describe(target, "write");
    return false;
  }
  temporary_ = name.data();
  target_ = target;
  // An existing file keeps its permissions.
  const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode();
  bool ok = fchmod(fd, mode) == 0;
  const char* data = contents.data();
  size_t left = contents.size();
  while (ok && left > 0) {
    ssize_t written = ::write(fd, data, left);
    if (written < 0 && errno == EINTR) continue;
    ok = written > 0;
    if (ok) {
      data += written;
      left -= static_cast<size_t>(written);
    }
  }
  if (ok) ok = fsync(fd) == 0;
  if (!ok) error = Describe(target, "write");
  if (close(fd) != 0 && ok) {
    error = Describe(target, "write");
    ok = false;
  }
  if (!ok) {
    unlink(temporary_.c_str());
    temporary_.clear();
  }
  return ok;
}

bool PendingFile::Commit(std::string& error) {
  if (temporary_.empty()) {
    error = "cannot write " + target_ + ": nothing pending";
    return false;
  }
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = Describe(target_, "write");
    return false;
  }
  temporary_.clear();
  return true;
}
