// A progress line on standard error for work on large files, shown only to a person watching.
#pragma once

#include <stdint.h>

#include <chrono>
#include <ostream>
#include <string>

// Whether progress lines are wanted: fd is a terminal and --quiet was not given.
bool ProgressWanted(int fd, bool quiet);

// "reading in.obj: 41.9 / 88.0 MB, 312 MB/s" (without "/ total" when the total is 0), rewritten
// in place. Nothing appears for work that
// ends within about a second, and nothing at all when out is null.
class ProgressLine {
 public:
  ProgressLine(std::ostream* out, const std::string& what, uint64_t total);
  ~ProgressLine();  // ends the line if one was shown
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  void Update(uint64_t done);

 private:
  using Clock = std::chrono::steady_clock;
  void Show(uint64_t done);

  std::ostream* out_;
  std::string what_;
  uint64_t total_;
  uint64_t last_ = 0;
  Clock::time_point start_, next_;
  bool shown_ = false;
};
