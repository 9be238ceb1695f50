/*
 * Reads regular files through one shared path. OpenRegular opens first and then checks the type,
 * handing back a descriptor the caller must close, or -1 with the error filled in and nothing left
 * open. ReadUpTo then fills the caller's buffer.
 */
#include "mesh_files/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kReadBlock = size_t{16} << 20;

// Not blocking: opening a FIFO would otherwise wait for a writer before it could be refused.
int OpenRegular(const std::string& path, struct stat& info, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error =
        path + ": cannot open: " + (errno == EISDIR ? "it is a directory" : std::strerror(errno));
    return -1;
  }
  // Asking the descriptor, not the path, means the file checked is the one read, even if the path
  // is replaced meanwhile.
  if (fstat(fd, &info) != 0) {
    error = path + ": cannot read: " + std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = path + (S_ISDIR(info.st_mode) ? ": cannot open: it is a directory"
                                          : ": cannot read: not a regular file");
  } else {
    return fd;
  }
  close(fd);
  return -1;
}

// Up to room bytes; stops early when the file shrank. -1 on a read error.
ssize_t ReadUpTo(int fd, char* buffer, size_t room) {
  size_t done = 0;
  while (done < room) {
    // A read may return less than asked, hence the loop; a 40 MiB file takes at least three reads,
    // of 16, 16 and 8 MiB.
    const ssize_t got = ::read(fd, buffer + done, std::min(kReadBlock, room - done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::string& bytes, std::string& error) {
  struct stat info;
  const int fd = OpenRegular(path, info, error);
  if (fd < 0) return false;
  bytes.resize(static_cast<size_t>(info.st_size));
  const ssize_t done = ReadUpTo(fd, bytes.data(), bytes.size());
  // The message is built before close, which may change errno.
  if (done < 0) error = path + ": cannot read: " + std::strerror(errno);
  close(fd);
  if (done < 0) return false;
  // Drops the zero bytes left at the end when the file shrank after fstat.
  bytes.resize(static_cast<size_t>(done));
  return true;
}

size_t ReadRegularFileStart(const std::string& path, char* buffer, size_t room) {
  struct stat info;
  std::string error;
  const int fd = OpenRegular(path, info, error);
  if (fd < 0) return 0;
  const ssize_t done = ReadUpTo(fd, buffer, room);
  close(fd);
  return done > 0 ? static_cast<size_t>(done) : 0;
}
