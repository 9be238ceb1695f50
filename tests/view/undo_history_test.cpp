/*
 * Checks the undo history's limits on steps and bytes, and how steps move between its undo and
 * redo sides.
 */
#include "view/undo_history.h"

#include <gtest/gtest.h>

namespace {

UndoHistory::Step StepOf(int32_t vertices) {
  UndoHistory::Step step;
  auto object = std::make_unique<standin::Object>("o");
  for (int32_t i = 0; i < vertices; ++i) object->AddVertex({0.0f, 0.0f, 0.0f});
  // Has to be read before the next line moves `object` away and leaves it null.
  step.bytes = object->StorageBytes();
  step.objects.emplace_back(0, std::move(object));
  return step;
}

TEST(ViewUndoHistory, KeepsAtMostItsStepsAndBytesButAlwaysTheNewest) {
  UndoHistory by_steps(32, size_t{1} << 30);
  for (int i = 0; i < 40; ++i) by_steps.Record(StepOf(1));
  EXPECT_EQ(by_steps.UndoCount(), 32u);

  const size_t one = StepOf(1000).bytes;
  UndoHistory by_bytes(64, one * 3);
  for (int i = 0; i < 10; ++i) by_bytes.Record(StepOf(1000));
  EXPECT_EQ(by_bytes.UndoCount(), 3u);
  // A single step larger than the whole byte limit is still kept.
  UndoHistory tiny(64, 1);
  tiny.Record(StepOf(1000));
  EXPECT_EQ(tiny.UndoCount(), 1u);
}

TEST(ViewUndoHistory, ANewEditDropsWhatCouldBeRedone) {
  UndoHistory history(8, size_t{1} << 30);
  history.Record(StepOf(1));
  history.Record(StepOf(2));
  history.PushRedo(history.TakeUndo());
  EXPECT_TRUE(history.CanRedo());
  history.PushUndo(history.TakeRedo());
  EXPECT_EQ(history.UndoCount(), 2u);
  // One step is left to undo here; Record makes it two again and empties the redo side.
  history.PushRedo(history.TakeUndo());
  history.Record(StepOf(3));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(history.UndoCount(), 2u);
}

}  // namespace
