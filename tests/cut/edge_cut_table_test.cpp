// EdgeCutTable: heads per smaller vertex, overflow taken in order, lookups in either direction.
#include "cut/edge_cut_table.h"

#include <gtest/gtest.h>
#include <stdint.h>

namespace {

TEST(EdgeCutTable, NewTableHasEmptyHeads) {
  EdgeCutTable table(6 + 4 * 2, 6);
  ASSERT_NE(table.entries, nullptr);
  EXPECT_EQ(table.count, 6);
  EXPECT_EQ(table.head_count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(table.Occupied(i), nullptr) << i;
  EXPECT_EQ(table.Find(0, 1), nullptr);
}

//   vertex 1 has cut edges to 3, 5 and 2 (in that order); vertex 0 to 4
//   heads: [0] -> 4   [1] -> 3 -> (6) 5 -> (7) 2
TEST(EdgeCutTable, ChainsTakeOverflowInOrder) {
  EdgeCutTable table(6 + 4 * 2, 6);
  ASSERT_NE(table.entries, nullptr);
  EdgeCut* first = table.Take(1, 3);
  EdgeCut* second = table.Take(1, 5);
  EdgeCut* other = table.Take(0, 4);
  EdgeCut* third = table.Take(1, 2);

  EXPECT_EQ(first, &table.entries[1]);
  EXPECT_EQ(second, &table.entries[6]);
  EXPECT_EQ(other, &table.entries[0]);
  EXPECT_EQ(third, &table.entries[7]);
  EXPECT_EQ(table.count, 8);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, third);
  EXPECT_EQ(third->next, nullptr);
  EXPECT_EQ(other->next, nullptr);
  for (EdgeCut* entry : {first, second, third, other}) EXPECT_EQ(entry->new_vertex, -1);
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(table.Occupied(i) != nullptr, i <= 1 || i >= 6) << i;
  EXPECT_EQ(table.Occupied(8), nullptr) << "past count";
  EXPECT_EQ(first->far_vertex, 3);
  EXPECT_EQ(second->far_vertex, 5);
  EXPECT_EQ(third->far_vertex, 2);
}

TEST(EdgeCutTable, FindEitherDirectionAndMisses) {
  EdgeCutTable table(6 + 4 * 2, 6);
  ASSERT_NE(table.entries, nullptr);
  EdgeCut* a = table.Take(1, 3);
  EdgeCut* b = table.Take(1, 5);
  EdgeCut* c = table.Take(2, 5);

  struct Lookup {
    int32_t p, q;
    EdgeCut* expected;
  };
  const Lookup lookups[] = {
      {1, 3, a},         {3, 1, a}, {5, 1, b},       {1, 5, b},
      {2, 5, c},         {5, 2, c}, {1, 2, nullptr},  // chain of 1 walked to its end
      {1, 4, nullptr},                                // between recorded far vertices
      {0, 1, nullptr},                                // empty head
      {3, 5, nullptr},                                // empty head of 3
      {1, 1, nullptr},                                // an edge from a vertex to itself
      {-1, 3, nullptr},                               // no chain below 0
      {6, 9, nullptr},                                // no chain at or past the head count
      {-5, -2, nullptr},
  };
  for (const Lookup& lookup : lookups) {
    SCOPED_TRACE(testing::Message() << lookup.p << "-" << lookup.q);
    EXPECT_EQ(table.Find(lookup.p, lookup.q), lookup.expected);
  }
}

TEST(EdgeCutTable, RefusedAllocationLeavesNoEntries) {
  struct Size {
    int64_t capacity;
    int32_t heads;
  };
  // Far beyond any address space, and inconsistent sizes.
  const Size sizes[] = {{int64_t{1} << 60, 10}, {5, 6}, {10, -1}};
  for (const Size& size : sizes) {
    SCOPED_TRACE(size.capacity);
    EdgeCutTable table(size.capacity, size.heads);
    EXPECT_EQ(table.entries, nullptr);
    EXPECT_EQ(table.Find(0, 1), nullptr);
  }
}

}  // namespace
