#include "mesh_files/file_writer.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kWriteBlock = size_t{8} << 20;
constexpr size_t kUnbufferedFrom = size_t{1} << 20;  // the first piece's size
constexpr size_t kStage = size_t{4} << 20;  // a multiple of any block size O_DIRECT asks for
constexpr size_t kAlign = 4096;

}  // namespace

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size < kWriteBlock ? size : kWriteBlock);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

FileWriter::~FileWriter() { std::free(stage_); }

bool FileWriter::Append(const char* data, size_t size) {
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
  return stage_ != nullptr ? Staged(data, size) : WriteAll(fd_, data, size);
}

bool FileWriter::Flush() { return stage_ == nullptr || FlushStage(true); }

bool FileWriter::Staged(const char* data, size_t size) {
  while (size > 0) {
    const size_t part = std::min(size, kStage - staged_);
    std::memcpy(stage_ + staged_, data, part);
    staged_ += part;
    data += part;
    size -= part;
    if (staged_ == kStage && !FlushStage(false)) return false;
  }
  return true;
}

// Writes the stage: its whole blocks unbuffered, and on the last call the rest through the page
// cache. A file system that refuses the unbuffered write gets everything buffered.
bool FileWriter::FlushStage(bool last) {
  const size_t aligned = last ? staged_ / kAlign * kAlign : staged_;
  size_t whole = 0;  // written unbuffered
  while (whole < aligned) {
    const ssize_t written = ::write(fd_, stage_ + whole, aligned - whole);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EINVAL) break;
    if (written == 0) errno = EIO;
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
