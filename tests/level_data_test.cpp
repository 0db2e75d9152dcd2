/*
 * Checks the fixed height table level_array_data for its bounds, its first and last entries, its
 * runs of equal neighbours and a hash over the whole. AllRuns cuts the table into stretches that
 * the counting tests filter, while kLongRuns lists the stretches of ten or more entries expected
 * among them. The LongRun tests use one parameter to index both kLongRuns and kLongRunLengths, so
 * the two arrays and the instantiated range have to change together. The table is only read, so
 * the tests can run in any order.
 */
#include "level-data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Both ends are inclusive: entries 85 to 98 make a length of 98 - 85 + 1 = 14.
struct Stretch {
  int first;
  int last;
  int value;
  int length() const { return last - first + 1; }
};

std::ostream& operator<<(std::ostream& os, const Stretch& r) {
  return os << "entries " << r.first << "-" << r.last << " value " << r.value;
}

// Maximal stretches of equal neighbours, singletons included.
std::vector<Stretch> AllRuns() {
  std::vector<Stretch> runs;
  int first = 0;
  // Goes one step past the last index to close the final stretch; the size test stands first so
  // that no entry beyond the table is read.
  for (int i = 1; i <= kLevelArraySize; ++i) {
    if (i == kLevelArraySize || level_array_data[i] != level_array_data[first]) {
      runs.push_back({first, i - 1, level_array_data[first]});
      first = i;
    }
  }
  return runs;
}

int FirstIndexOf(int value) {
  const int* end = level_array_data + kLevelArraySize;
  // An absent value gives kLevelArraySize, which the bounds test relies on.
  return static_cast<int>(std::find(level_array_data, end, value) - level_array_data);
}

// The landing pads; the level builder depends on each of them.
const Stretch kLongRuns[] = {
    {85, 98, 193},   {200, 214, 72},  {385, 394, 350},
    {582, 645, 44},  {702, 712, 129}, {762, 788, 50},
    {811, 841, 43},  {917, 931, 165}, {974, 983, 228},
};
// Written out separately from the bounds, so that a slip in either shows.
const int kLongRunLengths[] = {14, 15, 10, 64, 11, 27, 31, 15, 10};

TEST(LevelData, ValuesStayWithinBoundsAndReachBoth) {
  for (int i = 0; i < kLevelArraySize; ++i) {
    EXPECT_GE(level_array_data[i], kLevelArrayDataMin) << "entry " << i;
    EXPECT_LE(level_array_data[i], kLevelArrayDataMax) << "entry " << i;
  }
  EXPECT_LT(FirstIndexOf(kLevelArrayDataMin), kLevelArraySize);
  EXPECT_LT(FirstIndexOf(kLevelArrayDataMax), kLevelArraySize);
}

TEST(LevelData, OpensWithFourRowsAt115AndClosesOn115Then116) {
  for (int i = 0; i < 4; ++i) EXPECT_EQ(level_array_data[i], 115) << "entry " << i;
  EXPECT_NE(level_array_data[4], 115);
  EXPECT_EQ(level_array_data[kLevelArraySize - 2], 115);
  EXPECT_EQ(level_array_data[kLevelArraySize - 1], 116);
}

TEST(LevelData, ExtremesFirstOccurAtMountainTopAndLowestValley) {
  EXPECT_EQ(FirstIndexOf(350), 385);
  EXPECT_EQ(FirstIndexOf(43), 811);
}

TEST(LevelData, HoldsExactly118RunsOfTwoOrMore) {
  const std::vector<Stretch> runs = AllRuns();
  const auto count = std::count_if(runs.begin(), runs.end(),
                                   [](const Stretch& r) { return r.length() >= 2; });
  EXPECT_EQ(count, 118);
}

TEST(LevelData, EveryOtherRunIsShorterThanTen) {
  int long_runs_seen = 0;
  for (const Stretch& r : AllRuns()) {
    if (r.length() < 10) continue;
    ++long_runs_seen;
    const bool listed = std::any_of(std::begin(kLongRuns), std::end(kLongRuns), [&](const Stretch& k) {
      return k.first == r.first && k.last == r.last && k.value == r.value;
    });
    EXPECT_TRUE(listed) << "unexpected long run at " << r;
  }
  // The stretches found are distinct and each must be listed, so a count of nine also proves that
  // no listed one is missing.
  EXPECT_EQ(long_runs_seen, 9);
}

// Every entry, in order: 64-bit FNV-1a over the values. Anything else the game
// depends on samples the table only here and there; a regenerated table
// changes this on purpose.
TEST(LevelData, WholeTableMatchesItsChecksum) {
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < kLevelArraySize; ++i) {
    // Mixes in a whole entry per step, not single bytes; the unsigned product wraps modulo 2^64.
    hash ^= static_cast<std::uint64_t>(level_array_data[i]);
    hash *= 1099511628211ull;
  }
  EXPECT_EQ(hash, 0xc48ab6bc84c52620ull);
}

class LongRun : public ::testing::TestWithParam<int> {};

TEST_P(LongRun, SpansItsEntriesAndIsMaximal) {
  const Stretch& r = kLongRuns[GetParam()];
  EXPECT_EQ(r.length(), kLongRunLengths[GetParam()]);
  for (int i = r.first; i <= r.last; ++i) EXPECT_EQ(level_array_data[i], r.value) << "entry " << i;
  // These two asserts keep the neighbour reads below inside the table.
  ASSERT_GT(r.first, 0);
  ASSERT_LT(r.last, kLevelArraySize - 1);
  EXPECT_NE(level_array_data[r.first - 1], r.value) << r << " extends to the left";
  EXPECT_NE(level_array_data[r.last + 1], r.value) << r << " extends to the right";
}

// The level builder splits a run that starts right where another one ended.
TEST_P(LongRun, DoesNotFollowAnotherRun) {
  const Stretch& r = kLongRuns[GetParam()];
  ASSERT_GE(r.first, 2);
  EXPECT_NE(level_array_data[r.first - 2], level_array_data[r.first - 1]) << r;
}

// Names come out like At85To98, unique and alphanumeric as the test library requires.
INSTANTIATE_TEST_SUITE_P(LevelData, LongRun, ::testing::Range(0, 9),
                         [](const ::testing::TestParamInfo<int>& info) {
                           const Stretch& r = kLongRuns[info.param];
                           return "At" + std::to_string(r.first) + "To" + std::to_string(r.last);
                         });

}  // namespace
