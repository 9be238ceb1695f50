// How a new file's contents reach its descriptor. A file that starts with a large piece goes to
// the disk past the page cache (O_DIRECT from a page-aligned stage, the tail buffered), where
// the file system takes it: filling fresh page-cache pages costs more than the disk write they
// precede. Anything else, and any file system that refuses, is written buffered.
#pragma once

#include <stddef.h>

class FileWriter {
 public:
  explicit FileWriter(int fd) : fd_(fd) {}  // fd stays the caller's
  ~FileWriter();
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  // More of the contents, in order. False, with errno set, when the write fails.
  bool Append(const char* data, size_t size);
  // Writes what is staged; the descriptor is buffered again afterwards.
  bool Flush();

 private:
  bool Staged(const char* data, size_t size);
  bool FlushStage(bool last);

  int fd_;
  char* stage_ = nullptr;  // page-aligned, while the descriptor is O_DIRECT
  size_t staged_ = 0;
  bool appended_ = false;
};

// All of data to fd, in pieces the kernel takes, through EINTR. False, with errno set, on error.
bool WriteAll(int fd, const char* data, size_t size);
