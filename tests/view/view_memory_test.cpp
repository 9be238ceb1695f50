// A long session of the view: a modeller wandering with the pointer and cutting, undoing and
// redoing for hours. Whatever the session, the plug-in or the stand-in host keep per request must
// be let go: the heap stays within a few megabytes of where it was after the first cuts.
#include <gtest/gtest.h>
#include <malloc.h>
#include <stdint.h>

#include <cmath>

#include "host/session.h"
#include "sample_session.h"
#include "view/view_session.h"

extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

// Bytes the process has allocated: the sanitizer's count where its allocator runs, else malloc's.
int64_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes != nullptr) {
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
  }
  const struct mallinfo2 info = mallinfo2();
  return static_cast<int64_t>(info.uordblks + info.hblkhd);
}

constexpr int64_t kMoves = 100000;
constexpr int64_t kCuts = 1000;
// Before the host's records were let go, the moves alone kept about 90 MB.
constexpr int64_t kMaxGrowthBytes = int64_t{4} << 20;

class ViewMemory : public SampleSessionTest {
 protected:
  // A cut across the panel, taken back, played again and taken back: the mesh ends as it began
  // and the history holds one step to redo.
  void CutAndTakeBack() {
    ASSERT_EQ(Send("move", start_x_, start_y_, 0), 200);
    ASSERT_EQ(Send("press", start_x_, start_y_, standin::kLeftButton), 200);
    ASSERT_EQ(Send("drag", 790, 300, standin::kLeftButton), 200);
    ASSERT_EQ(Send("release", 790, 300, 0), 200);
    ASSERT_EQ(session_.Undo("a").status, 200);
    ASSERT_EQ(session_.Redo("a").status, 200);
    ASSERT_EQ(session_.Undo("a").status, 200);
  }
};

TEST_F(ViewMemory, StaysFlatOverALongSessionOfMovesAndCuts) {
  // Warm: every buffer that is reused at its largest size is had once.
  for (int i = 0; i < 8; ++i) ASSERT_NO_FATAL_FAILURE(CutAndTakeBack());
  for (int32_t i = 0; i < 1000; ++i) ASSERT_EQ(Send("move", i % 800, (i * 7) % 600, 0), 200);
  session_.SettleBaseline();
  const int64_t faces = session_.State("a")["status"]["faces"];
  const int64_t start = HeapBytes();

  const int64_t moves_per_cut = kMoves / kCuts;
  for (int64_t i = 0; i < kMoves; ++i) {
    // Across the whole view, now on a vertex and now beside one.
    const int32_t x = static_cast<int32_t>((i * 37) % 800),
                  y = static_cast<int32_t>((i * 53) % 600);
    ASSERT_EQ(Send("move", x, y, (i & 1) != 0 ? standin::kShiftKey : 0), 200);
    if (i % moves_per_cut == 0) {
      ASSERT_NO_FATAL_FAILURE(CutAndTakeBack());
    }
    if (i % 5000 == 0) {
      // The other requests a page makes while it works.
      EXPECT_EQ(session_.Objects(ObjectRequest{"a", 0, -1}).status, 200);
      session_.State("a");
    }
  }
  session_.SettleBaseline();
  EXPECT_EQ(session_.State("a")["status"]["faces"], faces);
  const int64_t growth = HeapBytes() - start;
  EXPECT_LT(growth, kMaxGrowthBytes) << "the heap grew by " << growth << " bytes";
}

}  // namespace
