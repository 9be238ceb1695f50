// A long random walk of gestures over one large mesh. Between events the plug-in holds nothing
// but its tool state: no event leaves a block of its own allocated, and a gesture that cuts
// nothing leaves the process's allocated bytes exactly as they were, although its release
// searched the whole mesh (the edge table of a 10^5-face object is megabytes, had and freed
// every time).
//
// The walk, one gesture after another, each with pointer moves and redraws on the way:
//   - cutting: press on a vertex, drag (freely, along an axis, snapped), release;
//   - cutting nothing: press and release without a drag, a press beside every vertex, a drag
//     back onto the start point (a segment of zero length), deactivation mid-gesture.
#include <stdint.h>

#include <string>

#include "gtest/gtest.h"
#include "host/document.h"
#include "host/host_state.h"
#include "host/scene.h"
#include "live_allocations.h"
#include "scenario_player.h"

#if !defined(_WIN32)
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));
#endif

namespace {

#if KERFMARK_SOAK_FULL
constexpr int32_t kColumns = 250, kRows = 400;  // 10^5 quads
constexpr int64_t kMinimumEvents = 100000;
#else
constexpr int32_t kColumns = 50, kRows = 40;
constexpr int64_t kMinimumEvents = 20000;
#endif
constexpr float kCell = 2.0f;  // pixels per cell side: the grid spans 500 x 800 pixels
// A release searches the whole mesh and a pick every vertex, a drag neither: long gestures keep
// the walk to a few minutes under the sanitizers.
constexpr int32_t kDragsPerGesture = 200;

// Same sequence in every build.
class Lcg {
 public:
  explicit Lcg(uint32_t seed) : state_(seed) {}
  uint32_t Next() { return state_ = state_ * 1664525u + 1013904223u; }
  int32_t Below(int32_t n) {
    return static_cast<int32_t>((Next() >> 8) % static_cast<uint32_t>(n));
  }

 private:
  uint32_t state_;
};

// Bytes the process holds: the sanitizer's count where there is one, else what went through
// operator new (the only allocator of the plug-in and of the stand-in host).
int64_t AllocatedBytes() {
#if !defined(_WIN32)
  if (__sanitizer_get_current_allocated_bytes != nullptr) {
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
  }
#endif
  return fuzz::CurrentLiveAllocations().all_bytes;
}

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    session_ = fuzz::KeptPluginSession(&error);
    ASSERT_NE(session_, nullptr) << error;
    // World x, y are screen pixels: a front view, one pixel per unit, y up.
    grid_ = document_.AddObject("grid");
    for (int32_t j = 0; j <= kRows; ++j) {
      for (int32_t i = 0; i <= kColumns; ++i) grid_->AddVertex({kCell * i, kCell * j, 0.0f});
    }
    for (int32_t j = 0; j < kRows; ++j) {
      for (int32_t i = 0; i < kColumns; ++i) {
        const int32_t v = j * (kColumns + 1) + i;
        grid_->AddFace({v, v + 1, v + kColumns + 2, v + kColumns + 1});
      }
    }
    Host().Reset();
    session_->Activate(document_, kDeactivated);
    session_->OpenDocument(document_);
    session_->Activate(document_, kActivated);
  }

  void TearDown() override {
    if (session_ == nullptr) return;
    session_->Activate(document_, kDeactivated);
    session_->Exit();
    Host().Reset();
  }

  static standin::HostState& Host() { return standin::TheHost(); }

  // Screen position of grid vertex (i, j).
  int32_t X(int32_t i) const { return static_cast<int32_t>(kCell * i) + kWidth / 2 - kHalfSpan; }
  int32_t Y(int32_t j) const { return kHeight / 2 + kHalfHeight - static_cast<int32_t>(kCell * j); }

  // Every event goes through here: nothing of the plug-in's may stay allocated after it.
  void Event(int32_t code, int32_t x = 0, int32_t y = 0, int32_t buttons = 0) {
    const int64_t blocks = fuzz::CurrentLiveAllocations().nothrow_blocks;
    switch (code) {
      case 120: session_->Press(document_, scene_, x, y, buttons); break;
      case 121: session_->Drag(document_, scene_, x, y, buttons); break;
      case 122: session_->Release(document_, scene_, x, y, buttons); break;
      case 129: session_->Move(document_, scene_, x, y, buttons); break;
      case 110: session_->Draw(document_, scene_); break;
      case 100: session_->Activate(document_, x); break;
      default: session_->Event(document_.handle(), code, nullptr); break;
    }
    ++events_;
    if (fuzz::kModuleAllocationsCounted) {
      ASSERT_EQ(fuzz::CurrentLiveAllocations().nothrow_blocks, blocks)
          << "event " << code << " after " << events_ << " events";
    }
    // The stand-in host's records would grow with the walk.
    Host().requests.clear();
  }

  // Drops everything the stand-in host recorded, capacity included, so that allocated bytes
  // count the document and the plug-in only.
  static void QuietHost() {
    standin::HostState& host = Host();
    host.requests.clear();
    host.requests.shrink_to_fit();
    host.BeginDraw();
    host.guides.shrink_to_fit();
    host.guide_visibility.shrink_to_fit();
    host.applied_cursors.clear();
    host.applied_cursors.shrink_to_fit();
  }

  // Pointer moves and redraws on the way somewhere; free drags while a gesture runs.
  void Wander(Lcg& random, int32_t steps, bool dragging) {
    for (int32_t k = 0; k < steps && !HasFatalFailure(); ++k) {
      const int32_t x = random.Below(kWidth), y = random.Below(kHeight);
      if (dragging) {
        Event(121, x, y, standin::kLeftButton | (random.Below(4) == 0 ? standin::kShiftKey : 0));
      } else if (k % 8 == 0) {
        Event(129, x, y);  // picks: a pass over every vertex
      } else {
        Event(random.Below(2) == 0 ? 110 : 123, x, y);
      }
      if (dragging && k % 16 == 0) Event(110);
    }
  }

  standin::Session* session_ = nullptr;
  standin::Document document_;
  standin::Object* grid_ = nullptr;
  static constexpr int32_t kWidth = 640, kHeight = 960;
  static constexpr int32_t kHalfSpan = static_cast<int32_t>(kCell * kColumns / 2);
  static constexpr int32_t kHalfHeight = static_cast<int32_t>(kCell * kRows / 2);
  standin::Scene scene_ = standin::Scene::Orthographic(
      standin::ViewDirection::kFront, {kCell * kColumns / 2, kCell* kRows / 2, 0.0f}, 1.0f, kWidth,
      kHeight);
  int64_t events_ = 0;
};

TEST_F(Soak, MemoryStaysFlatOverALongWalkOfGestures) {
  Lcg random(20240607u);
  int64_t quiet_gestures = 0, cutting_gestures = 0;
  while (events_ < kMinimumEvents && !HasFatalFailure()) {
    const int32_t i = 1 + random.Below(kColumns - 1), j = 1 + random.Below(kRows - 1);
    const int kind = random.Below(10);
    const int32_t faces_before = grid_->FaceCount();
    QuietHost();
    const int64_t bytes_before = AllocatedBytes();
    const int32_t edits_before = Host().edit_done_count;

    Wander(random, 4, false);
    switch (kind) {
      case 0:  // press and release: no drag, no cut
        Event(120, X(i), Y(j), standin::kLeftButton);
        Event(122, X(i), Y(j));
        break;
      case 1:  // a press beside every vertex starts no gesture
        Event(120, X(i) + 1 - static_cast<int32_t>(kCell) * 40, -500, standin::kLeftButton);
        Wander(random, kDragsPerGesture, true);
        Event(122);
        break;
      case 2:  // back onto the start point: a segment of zero length, a whole search, no cut
        Event(120, X(i), Y(j), standin::kLeftButton);
        Wander(random, kDragsPerGesture, true);
        Event(121, X(i), Y(j));
        Event(122);
        break;
      case 3:  // deactivated mid-gesture: the release has nothing to apply
        Event(120, X(i), Y(j), standin::kLeftButton);
        Wander(random, kDragsPerGesture, true);
        Event(100, 0);
        Event(122);
        Event(100, 1);
        break;
      default: {  // a cut: free drags, the last one (or a snap) setting the end
        Event(120, X(i), Y(j), standin::kLeftButton);
        Wander(random, kDragsPerGesture, true);
        const int32_t di = random.Below(9) - 4, dj = random.Below(9) - 4;
        const int32_t buttons = standin::kLeftButton | (kind == 9 ? standin::kRightButton : 0);
        Event(121, X(i + di) + 1, Y(j + dj) + 1, buttons);
        Event(122);
        break;
      }
    }
    Wander(random, 4, false);
    if (HasFatalFailure()) break;

    const bool cut = Host().edit_done_count != edits_before;
    if (kind <= 3) {
      ASSERT_FALSE(cut) << "gesture " << quiet_gestures + cutting_gestures;
      ASSERT_EQ(grid_->FaceCount(), faces_before);
      QuietHost();
      if (fuzz::kModuleAllocationsCounted) {
        ASSERT_EQ(AllocatedBytes(), bytes_before)
            << "a gesture that cut nothing changed the allocated bytes, gesture "
            << quiet_gestures + cutting_gestures;
      }
      ++quiet_gestures;
    } else {
      cutting_gestures += cut ? 1 : 0;
    }
  }
  EXPECT_GE(events_, kMinimumEvents);
  EXPECT_GT(quiet_gestures, 10);
  EXPECT_GT(cutting_gestures, 10);
  EXPECT_GT(grid_->LiveFaceCount(), kColumns * kRows);
  RecordProperty("events", std::to_string(events_));
  RecordProperty("cutting_gestures", std::to_string(cutting_gestures));
  // The walk's other checks have run; what this test is for has not.
  if (!fuzz::kModuleAllocationsCounted) GTEST_SKIP() << fuzz::kModuleAllocationsUncounted;
}

}  // namespace
