// The host reports a face count that is not the object's: too large to allocate for, larger or
// smaller than the slots it has. A count too large leaves that object uncut and nothing
// allocated; the others are cut as ever, and so is the object once its count is true again.
#include <stdio.h>

#include "fault_fixture.h"

namespace faults {
namespace {

struct CountCase {
  const char* name;
  int32_t reported;  // -1: the real count
  bool too_large;    // needs a system that refuses allocations larger than its memory
  int32_t a_faces_after;
};
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

// A's real count is 3, and the cut splits its quads into 2 + 2 + 3 pieces. With a count of 1
// only quad 0 is searched and split: two pieces, the knife running through its corner 0.
const CountCase kCountCases[] = {
    {"TooLargeToAllocate", INT32_MAX, true, 3},
    {"LargerThanTheSlots", 3 + 1000, false, 3 + 4},
    {"Zero", 0, false, 3},
    {"One", 1, false, 3 + 1},
};

// Linux with overcommit_memory 1 grants any allocation and fails only when the memory is used.
bool SystemRefusesHugeAllocations() {
#if defined(__linux__)
  FILE* file = fopen("/proc/sys/vm/overcommit_memory", "r");
  if (file == nullptr) return true;
  int mode = 0;
  const bool read = fscanf(file, "%d", &mode) == 1;
  fclose(file);
  return !read || mode != 1;
#else
  return true;
#endif
}

class FaceCounts : public FaultTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(FaceCounts, OnlyTheObjectWithoutATrueCountIsLeftAndTheNextGestureCuts) {
  const CountCase& c = GetParam();
  if (c.too_large && !SystemRefusesHugeAllocations()) {
    GTEST_SKIP() << "this system grants allocations larger than its memory";
  }
  a()->reported_face_count = c.reported;
  CutAcross();
  EXPECT_EQ(FacesOf(kObjectA), c.a_faces_after);
  EXPECT_GT(FacesOf(kObjectB), kStripCells);

  a()->reported_face_count = -1;
  const int32_t faces_before = FacesOf(kObjectA);
  CutAcrossBelow();
  EXPECT_GT(FacesOf(kObjectA), faces_before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaceCounts, ::testing::ValuesIn(kCountCases),
                         [](const ::testing::TestParamInfo<CountCase>& test_info) {
                           return std::string(test_info.param.name);
                         });

}  // namespace
}  // namespace faults
