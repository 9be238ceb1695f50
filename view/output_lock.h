// One `kerfmark view` per output file: a lock file beside it ("OUT.obj.lock"), held with an
// advisory lock for as long as the server runs and naming the server's address. The system
// lets go of the lock when the process ends, however it ends, so a lock file left by a dead
// server blocks nothing.
#pragma once

#include <string>

class OutputLock {
 public:
  OutputLock() = default;
  ~OutputLock();  // removes the lock file while still holding it
  OutputLock(const OutputLock&) = delete;
  OutputLock& operator=(const OutputLock&) = delete;

  enum class Outcome { kHeld, kTaken, kFailed };
  // kTaken: another running server holds it, `holder` its address (empty when it wrote none
  // yet). kFailed: no lock file could be made, `error` says why.
  Outcome Take(const std::string& output_path, const std::string& address, std::string& holder,
               std::string& error);

 private:
  int fd_ = -1;
  std::string path_;
};
