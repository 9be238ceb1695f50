// An output file that appears whole or not at all: written to a temporary file beside its
// target, then renamed over it. A symbolic link is followed: the file it leads to is replaced,
// the link stays. An existing target that is not a regular file (a device such as /dev/null, a
// FIFO) is never replaced: Commit writes to it directly. If the process is stopped by a signal
// (SIGINT, SIGTERM, SIGHUP, SIGPIPE) its temporary files are removed first.
#pragma once

#include <stddef.h>

#include <string>

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Starts the output for target, which itself is not touched. False, with error set, when the
  // target is a directory or its folder cannot take a new file.
  bool Begin(const std::string& target, std::string& error);
  // More of the contents, in order.
  bool Append(const char* data, size_t size, std::string& error);
  // Makes the temporary file whole on disk, with target's permissions when it exists.
  bool Finish(std::string& error);
  // Begin, Append and Finish at once.
  bool Write(const std::string& target, const std::string& contents, std::string& error);
  // Renames the temporary file over the target, or writes a device or FIFO target.
  bool Commit(std::string& error);

 private:
  void Discard();
  bool Unbuffered(const char* data, size_t size);
  bool FlushStage(bool last);

  std::string target_;     // as given, for messages
  std::string resolved_;   // past any symbolic links
  std::string temporary_;  // empty for a direct target
  int fd_ = -1;
  int slot_ = -1;        // in the table the signal handler cleans up
  bool direct_ = false;  // an existing device or FIFO: written by Commit
  bool finished_ = false;
  unsigned mode_ = 0;
  std::string direct_contents_;
  // A large temporary file goes to the disk past the page cache, from a page-aligned stage.
  char* stage_ = nullptr;
  size_t staged_ = 0;
  bool appended_ = false;
};
