/*
 * Redraws one terminal line in place while work on bytes goes on. Update compares the clock with
 * next_ and returns early until a redraw is due, then has Show print the count and average rate
 * since construction. Show sets shown_, and only then does the destructor print a closing line.
 */
#include "mesh_files/progress.h"

#include <unistd.h>

#include <cstdio>

namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(1000);
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

}  // namespace

bool ProgressWanted(int fd, bool quiet) { return !quiet && isatty(fd) == 1; }

ProgressLine::ProgressLine(std::ostream* out, const std::string& what, uint64_t total)
    : out_(out), what_(what), total_(total), start_(Clock::now()), next_(start_ + kQuietStart) {}

ProgressLine::~ProgressLine() {
  if (shown_) {
    Show(total_ > 0 ? total_ : last_);
    *out_ << "\n" << std::flush;
  }
}

void ProgressLine::Update(uint64_t done) {
  if (out_ == nullptr) return;
  const Clock::time_point now = Clock::now();
  // Updates at 900, 1000, 1100 and 1250 ms draw at 1000 and 1250 only.
  if (now < next_) return;
  next_ = now + kRedrawEvery;
  last_ = done;
  Show(done);
}

void ProgressLine::Show(uint64_t done) {
  const double seconds = std::chrono::duration<double>(Clock::now() - start_).count();
  const double mb = 1e6;
  char text[128];
  const double rate = seconds > 0.0 ? done / mb / seconds : 0.0;
  if (total_ > 0) {
    std::snprintf(text, sizeof(text), ": %.1f / %.1f MB, %.0f MB/s", done / mb, total_ / mb, rate);
  } else {
    std::snprintf(text, sizeof(text), ": %.1f MB, %.0f MB/s", done / mb, rate);
  }
  // Clears what a longer previous line left.
  *out_ << "\r" << what_ << text << "\x1b[K" << std::flush;
  shown_ = true;
}
