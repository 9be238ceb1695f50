// Pieces made on threads are taken in order, each whole, and a refused piece stops the rest; the
// faces a scan wants, found on threads, come back in order.
#include "mesh_files/work_threads.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "knife_session/faces_where.h"

namespace {

// Piece i is its index as text, i % 7 + 1 times over: sizes differ, so a piece taken from the
// wrong slot or with another's size shows.
std::string PieceText(size_t index) {
  std::string text;
  for (size_t k = 0; k <= index % 7; ++k) text += std::to_string(index) + ",";
  return text;
}

size_t MakePiece(size_t index, std::vector<char>& buffer) {
  const std::string text = PieceText(index);
  // Uneven work, so that later pieces are often made before earlier ones.
  if (index % 5 == 0) std::this_thread::yield();
  if (buffer.size() < text.size()) buffer.resize(text.size());
  std::copy(text.begin(), text.end(), buffer.begin());
  return text.size();
}

TEST(CliMakeInOrder, TakesEveryPieceInOrderOnAnyNumberOfThreads) {
  for (const size_t count : {size_t{0}, size_t{1}, size_t{3}, size_t{2000}}) {
    std::string expected;
    for (size_t i = 0; i < count; ++i) expected += PieceText(i);
    for (const int threads : {1, 2, 3, 8, 32}) {
      std::string taken;
      const bool made = MakeInOrder(count, threads, MakePiece, [&](const char* data, size_t size) {
        taken.append(data, size);
        return true;
      });
      EXPECT_TRUE(made);
      EXPECT_EQ(taken, expected) << count << " pieces, " << threads << " threads";
    }
  }
}

TEST(CliMakeInOrder, ARefusedPieceEndsTheTakingAndReturns) {
  for (const int threads : {1, 2, 8}) {
    for (const size_t refused : {size_t{0}, size_t{5}, size_t{499}}) {
      size_t calls = 0;
      std::string taken;
      const bool made = MakeInOrder(500, threads, MakePiece, [&](const char* data, size_t size) {
        if (calls++ == refused) return false;
        taken.append(data, size);
        return true;
      });
      EXPECT_FALSE(made);
      EXPECT_EQ(calls, refused + 1) << threads << " threads";
      std::string expected;
      for (size_t i = 0; i < refused; ++i) expected += PieceText(i);
      EXPECT_EQ(taken, expected);
    }
  }
}

}  // namespace

// The faces a scan wants come back in order however the parts fall, the first and last of a part
// and of the whole among them.
TEST(CliFacesWhere, FindsTheWantedFacesInOrderOnAnyNumberOfThreads) {
  const size_t count = 3 * kItemsPerPart + 5;
  auto wanted = [](size_t f) {
    return f % 997 == 3 || f % kItemsPerPart == 0 || f % kItemsPerPart == kItemsPerPart - 1 ||
           f + 1 == count;
  };
  std::vector<int32_t> expected;
  for (size_t f = 0; f < count; ++f) {
    if (wanted(f)) expected.push_back(static_cast<int32_t>(f));
  }
  for (int threads : {1, 2, 3, 16}) {
    EXPECT_EQ(FacesWhere(count, threads, wanted), expected) << threads << " threads";
  }
  EXPECT_TRUE(FacesWhere(0, 4, wanted).empty());
}
