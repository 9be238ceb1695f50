// How a new file's contents reach its descriptor. A file that starts with a large piece goes to
// the disk past the page cache (O_DIRECT from page-aligned stages, the tail buffered), where
// the file system takes it: filling fresh page-cache pages costs more than the disk write they
// precede. A full stage is written by a thread of its own while the next one fills, so that the
// disk is not kept waiting by the caller, nor the caller by the disk. Anything else, and any
// file system that refuses, is written buffered.
#pragma once

#include <stddef.h>

#include <condition_variable>
#include <mutex>
#include <thread>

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
  bool HandOver();
  bool FinishDisk();
  void Disk();
  bool WriteStage(const char* data, size_t size);
  bool FlushStage();

  int fd_;
  char* stage_ = nullptr;  // page-aligned, while the descriptor is O_DIRECT
  char* spare_ = nullptr;  // the other stage: the one the disk thread writes
  size_t staged_ = 0;
  bool appended_ = false;
  std::thread disk_;  // started with the first full stage
  std::mutex mutex_;
  std::condition_variable handed_, written_;
  const char* handing_ = nullptr;  // a full stage the disk thread has not finished; null: none
  bool ending_ = false;
  int error_ = 0;  // errno of the disk thread's failed write
};

// All of data to fd, in pieces the kernel takes, through EINTR. False, with errno set, on error.
bool WriteAll(int fd, const char* data, size_t size);
