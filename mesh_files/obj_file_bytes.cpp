#include "mesh_files/obj_file_bytes.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "mesh_files/work_threads.h"

namespace obj_read {
namespace {

constexpr size_t kReadBlock = size_t{16} << 20;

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

FileBytes::~FileBytes() { std::free(bytes_); }

bool FileBytes::Read(int fd, const std::string& path, const struct stat& before, std::string& error,
                     int threads) {
  const size_t size = static_cast<size_t>(before.st_size);
  bool stopped_at_nul = false;
  while (size_ < size && !stopped_at_nul) {
    if (threads > 1 && size_ >= kReadBlock) return ReadRest(fd, path, before, error, threads);
    if (size_ == capacity_ && !Grow(std::min(size, std::max(kReadBlock, 2 * capacity_)))) {
      error = OutOfMemory(path, size);
      return false;
    }
    const ssize_t got = ::read(fd, bytes_ + size_, std::min(kReadBlock, capacity_ - size_));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = path + ": cannot read: " + std::strerror(errno);
      return false;
    }
    if (got == 0) break;
    stopped_at_nul = std::memchr(bytes_ + size_, '\0', static_cast<size_t>(got)) != nullptr;
    size_ += static_cast<size_t>(got);
  }
  if ((size_ != size && !stopped_at_nul) || FileChanged(fd, before)) {
    error = path + ": cannot read: " + kChangedWhileRead;
    return false;
  }
  return true;
}

void FileBytes::Release() {
  if (capacity_ >= kReadBlock) {
    std::thread([doomed = bytes_] { std::free(doomed); }).detach();
  } else {
    std::free(bytes_);
  }
  bytes_ = nullptr;
  size_ = capacity_ = 0;
}

bool FileBytes::ReadRest(int fd, const std::string& path, const struct stat& before,
                         std::string& error, int threads) {
  const size_t size = static_cast<size_t>(before.st_size);
  if (!Grow(size)) {
    error = OutOfMemory(path, size);
    return false;
  }
  const size_t first = size_;
  std::atomic<int> failure{0};  // an errno, or -1 for a block the file no longer holds
  RunInParallel((size - first + kReadBlock - 1) / kReadBlock, threads, [&](size_t block) {
    size_t at = first + block * kReadBlock;
    const size_t end = std::min(size, at + kReadBlock);
    while (at < end && failure.load(std::memory_order_relaxed) == 0) {
      const ssize_t got = ::pread(fd, bytes_ + at, end - at, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        int expected = 0;
        failure.compare_exchange_strong(expected, got < 0 ? errno : -1);
        return;
      }
      at += static_cast<size_t>(got);
    }
  });
  if (failure > 0) {
    error = path + ": cannot read: " + std::strerror(failure);
    return false;
  }
  size_ = size;
  if (failure < 0 || FileChanged(fd, before)) {
    error = path + ": cannot read: " + kChangedWhileRead;
    return false;
  }
  return true;
}

bool FileBytes::Grow(size_t capacity) {
  char* grown = static_cast<char*>(std::realloc(bytes_, capacity));
  if (grown == nullptr) return false;
  bytes_ = grown;
  capacity_ = capacity;
  return true;
}

}  // namespace obj_read
