#include "mesh_files/obj_file_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace obj_read {
namespace {

// Read, then parsed while it is still in a core's own cache.
constexpr size_t kPiece = size_t{1} << 19;

// Up to size bytes of the file at offset into to; false with error set when none can be read.
bool ReadSome(int fd, const std::string& path, char* to, size_t size, size_t offset, size_t& got,
              std::string& error) {
  for (;;) {
    const ssize_t read = ::pread(fd, to, size, static_cast<off_t>(offset));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) {
      error = path + ": cannot read: " + std::strerror(errno);
      return false;
    }
    if (read == 0) {
      error = path + ": cannot read: " + kChangedWhileRead;
      return false;
    }
    got = static_cast<size_t>(read);
    return true;
  }
}

// Where in [start, filled) of a piece beginning at file offset base the share's lines that can
// be parsed now end, and whether they are its last: up to the first line end at or after to - 1,
// else to the last whole line (the file's end ends a line too).
size_t ParsedUpTo(const char* data, size_t start, size_t filled, size_t base, size_t to,
                  bool file_end, bool& last) {
  last = file_end;
  if (to - 1 < base + filled) {
    const size_t from = std::max(start, to - 1 - base);
    const void* newline = std::memchr(data + from, '\n', filled - from);
    if (newline != nullptr) {
      last = true;
      return static_cast<size_t>(static_cast<const char*>(newline) - data) + 1;
    }
  }
  if (last) return filled;
  const void* newline = memrchr(data + start, '\n', filled - start);
  return newline == nullptr ? start
                            : static_cast<size_t>(static_cast<const char*>(newline) - data) + 1;
}

}  // namespace

std::string OutOfMemory(const std::string& name, size_t size) {
  return name + ": not enough memory to read it (" + std::to_string(size >> 20) + " MB)";
}

bool FileChanged(int fd, const struct stat& before) {
  struct stat now;
  return fstat(fd, &now) != 0 || now.st_size != before.st_size ||
         now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
         now.st_mtim.tv_nsec != before.st_mtim.tv_nsec;
}

bool ParseFileLines(int fd, const std::string& path, size_t file_size, size_t from, size_t to,
                    Parser& parser, const std::function<void(size_t)>& done, std::string& error) {
  if (from >= file_size) return true;
  // A small share's buffer is small too; it grows for a line longer than it.
  std::vector<char> buffer(std::min(kPiece, to - from + 4096));
  // buffer[0] is the file's byte at base; [0, kept) were read and are not parsed yet.
  size_t base = from > 0 ? from - 1 : 0, kept = 0;
  bool skipping = from > 0;  // the line that ends first is the share before's
  bool file_start = from == 0;
  for (;;) {
    if (kept == buffer.size()) buffer.resize(2 * buffer.size());  // a line longer than it
    size_t got = 0;
    if (!ReadSome(fd, path, buffer.data() + kept,
                  std::min(buffer.size() - kept, file_size - (base + kept)), base + kept, got,
                  error)) {
      return false;
    }
    // A NUL makes its line an error: the line is parsed at once, however far it goes on.
    const bool nul = std::memchr(buffer.data() + kept, '\0', got) != nullptr;
    const size_t filled = kept + got;
    const bool file_end = base + filled == file_size || nul;
    const char* data = buffer.data();
    size_t start = 0;
    if (skipping) {
      if (nul) return false;  // the reading on one thread finds which line that is
      const void* newline = std::memchr(data, '\n', filled);
      if (newline == nullptr) {
        if (file_end || base + filled >= to) return true;  // no line starts in the share
        base += filled;
        kept = 0;
        continue;
      }
      skipping = false;
      start = static_cast<size_t>(static_cast<const char*>(newline) - data) + 1;
      if (base + start >= to) return true;  // no line starts in the share
    }
    bool last = false;
    const size_t end = ParsedUpTo(data, start, filled, base, to, file_end, last);
    if (end > start) {
      if (!parser.Feed(data + start, data + end, file_start, done)) return false;
      file_start = false;
    }
    if (last) return !nul;
    std::memmove(buffer.data(), data + end, filled - end);
    kept = filled - end;
    base += end;
  }
}

}  // namespace obj_read
