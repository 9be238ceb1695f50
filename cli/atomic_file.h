// An output file that appears whole or not at all: written to a temporary file beside its
// target, then renamed over it.
#pragma once

#include <string>

class PendingFile {
 public:
  PendingFile() = default;
  ~PendingFile();  // removes the temporary file unless committed
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // Writes contents to a new temporary file in target's directory, with target's permissions
  // when it exists. Target itself is not touched. False, with error set, on any failure.
  bool Write(const std::string& target, const std::string& contents, std::string& error);
  // Renames the temporary file over the target.
  bool Commit(std::string& error);

 private:
  std::string target_;
  std::string temporary_;
};
