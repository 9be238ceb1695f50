// Ids for new vertices and faces: never one held, never past INT64_MAX.
#include "mesh_files/fresh_ids.h"

#include <gtest/gtest.h>

namespace {

// The highest id there can be. Adding one to it would overflow, so the cases that hold or reach it
// expect the free ids counted up from zero instead.
constexpr int64_t kTop = INT64_MAX;

TEST(CliFreshIds, AboveTheLargestThenTheGapsFromZero) {
  const struct Case {
    const char* name;
    std::vector<int64_t> used;
    // When true, -1 marks a face without an id; when false, negative ids count as held, so {-5,
    // -3} goes on at -2.
    bool no_id_below_zero;
    std::vector<int64_t> handed_out;
  } cases[] = {
      {"above the largest", {10, 30, 20}, false, {31, 32}},
      {"none held", {}, false, {0, 1}},
      {"faces without ids only", {-1, -1}, true, {0, 1}},
      {"negative vertex ids are ids", {-5, -3}, false, {-2, -1, 0}},
      {"the largest at the top", {3, kTop, 0, 1, 1}, false, {2, 4, 5}},
      {"the top reached on the way", {kTop - 1, 0}, true, {kTop, 1, 2}},
      {"a face without id beside the top", {-1, kTop, 0}, true, {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshIds fresh(c.used, c.no_id_below_zero);
    std::vector<int64_t> handed_out;
    // One object hands out the whole run: {kTop - 1, 0} gives kTop, then 1 and 2, since 0 is held.
    for (size_t i = 0; i < c.handed_out.size(); ++i) handed_out.push_back(fresh.Next());
    EXPECT_EQ(handed_out, c.handed_out);
  }
}

}  // namespace
