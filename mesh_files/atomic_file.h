// An output file that appears whole or not at all: written to a temporary file beside its
// target, then renamed over it. A symbolic link is followed: the file it leads to is replaced,
// the link stays. An existing target that is not a regular file (a device such as /dev/null, a
// FIFO) is never replaced: its contents are held until the commit writes them into it. "-" and
// /dev/stdout name standard output, written directly at the commit. If the process is stopped
// by SIGINT, SIGTERM, SIGHUP, SIGPIPE or SIGQUIT, its temporary files are removed first.
#pragma once

#include <stddef.h>

#include <initializer_list>
#include <memory>
#include <string>

class FileWriter;

// A line written to standard error should the process be stopped by one of those signals from
// now on, before it ends with it (as which outputs are already in place); "" for none.
void SetSignalNote(const std::string& line);

// Whether path names standard output rather than a file.
bool IsStandardOutput(const std::string& path);

class PendingFile {
 public:
  PendingFile();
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
  // CommitTogether of this file alone.
  bool Commit(std::string& error);

  // Puts finished files in place, all or none as far as the system allows: first every device,
  // FIFO and standard output is opened without waiting (a FIFO that nothing reads is refused,
  // never waited for), then each is written, and only then are temporary files renamed over
  // their targets. So a failure leaves every regular target as it was; only a write that fails
  // after an earlier device or FIFO was written can leave that one written.
  friend bool CommitTogether(std::initializer_list<PendingFile*> files, std::string& error);

 private:
  enum class Kind {
    kReplace,         // a temporary file renamed over the target
    kInPlace,         // an existing device or FIFO, written into
    kStandardOutput,  // written to standard output
  };
  void Discard();
  bool OpenInPlace(std::string& error);
  bool WriteInPlace(std::string& error);
  bool Rename(std::string& error);

  std::string target_;     // as given, for messages
  std::string resolved_;   // past any symbolic links
  std::string temporary_;  // empty unless kReplace
  Kind kind_ = Kind::kReplace;
  int fd_ = -1;    // the temporary file; for kInPlace, the target once opened
  int slot_ = -1;  // in the table the signal handler cleans up
  bool finished_ = false;
  unsigned mode_ = 0;
  std::string held_contents_;  // kInPlace and kStandardOutput: written by the commit
  std::unique_ptr<FileWriter> writer_;
};

bool CommitTogether(std::initializer_list<PendingFile*> files, std::string& error);
