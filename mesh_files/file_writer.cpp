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

FileWriter::~FileWriter() {
  FinishDisk();
  std::free(stage_);
  std::free(spare_);
}

bool FileWriter::Append(const char* data, size_t size) {
  if (!appended_) {
    appended_ = true;
    const int flags = fcntl(fd_, F_GETFL);
    if (size >= kUnbufferedFrom && flags >= 0) {
      stage_ = static_cast<char*>(std::aligned_alloc(kAlign, kStage));
      spare_ = static_cast<char*>(std::aligned_alloc(kAlign, kStage));
      if (stage_ == nullptr || spare_ == nullptr || fcntl(fd_, F_SETFL, flags | O_DIRECT) != 0) {
        std::free(stage_);
        std::free(spare_);
        stage_ = spare_ = nullptr;
      }
    }
  }
  return stage_ != nullptr ? Staged(data, size) : WriteAll(fd_, data, size);
}

bool FileWriter::Flush() { return stage_ == nullptr || (FinishDisk() && FlushStage()); }

bool FileWriter::Staged(const char* data, size_t size) {
  while (size > 0) {
    const size_t part = std::min(size, kStage - staged_);
    std::memcpy(stage_ + staged_, data, part);
    staged_ += part;
    data += part;
    size -= part;
    if (staged_ == kStage && !HandOver()) return false;
  }
  return true;
}

// The full stage to the disk thread, once it has written the one before; the caller fills the
// other meanwhile.
bool FileWriter::HandOver() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock, [&] { return handing_ == nullptr; });
    if (error_ != 0) {
      errno = error_;
      return false;
    }
    handing_ = stage_;
  }
  if (!disk_.joinable()) disk_ = std::thread([this] { Disk(); });
  handed_.notify_one();
  std::swap(stage_, spare_);
  staged_ = 0;
  return true;
}

void FileWriter::Disk() {
  for (;;) {
    const char* stage;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handed_.wait(lock, [&] { return ending_ || handing_ != nullptr; });
      if (handing_ == nullptr) return;
      stage = handing_;
    }
    const bool written = WriteStage(stage, kStage);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!written && error_ == 0) error_ = errno;
      handing_ = nullptr;
    }
    written_.notify_one();
  }
}

// Every stage handed over written and the disk thread ended; false, with errno set, when a write
// failed.
bool FileWriter::FinishDisk() {
  if (disk_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ending_ = true;
    }
    handed_.notify_one();
    disk_.join();
  }
  if (error_ != 0) errno = error_;
  return error_ == 0;
}

// Whole blocks unbuffered; a file system that refuses gets the rest, and all after, buffered.
bool FileWriter::WriteStage(const char* data, size_t size) {
  size_t whole = 0;
  while (whole < size) {
    const ssize_t written = ::write(fd_, data + whole, size - whole);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EINVAL) break;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    whole += static_cast<size_t>(written);
  }
  if (whole == size) return true;
  const int flags = fcntl(fd_, F_GETFL);
  return flags >= 0 && fcntl(fd_, F_SETFL, flags & ~O_DIRECT) == 0 &&
         WriteAll(fd_, data + whole, size - whole);
}

// The last stage: its whole blocks as the others, the rest through the page cache.
bool FileWriter::FlushStage() {
  const size_t aligned = staged_ / kAlign * kAlign;
  if (!WriteStage(stage_, aligned)) return false;
  const int flags = fcntl(fd_, F_GETFL);
  if (flags < 0 || fcntl(fd_, F_SETFL, flags & ~O_DIRECT) != 0) return false;
  if (!WriteAll(fd_, stage_ + aligned, staged_ - aligned)) return false;
  std::free(stage_);
  std::free(spare_);
  stage_ = spare_ = nullptr;  // buffered from here on
  staged_ = 0;
  return true;
}
