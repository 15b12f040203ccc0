#include <gtest/gtest.h>

#include <vector>

#include "draw/pool.hpp"
#include "fake_host.hpp"

namespace {

std::vector<std::int32_t> distinct_of(const std::vector<std::int32_t>& pool) {
  // Pools are fixed at 15 or 5 slots; shorter cases are padded with a value they already hold,
  // which a distinct sequence leaves out.
  std::array<std::int32_t, 15> slots{};
  // Needs a pool of 1 to 15 values, as back() reads the last one and the copy must fit. For {30,
  // 4, 17} the twelve spare slots hold 17, and the result is still three values long.
  slots.fill(pool.back());
  std::copy(pool.begin(), pool.end(), slots.begin());
  const draw::Distinct d(slots);
  std::vector<std::int32_t> out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    out.push_back(d.at(i));
  }
  return out;
}

struct DistinctCase {
  std::vector<std::int32_t> pool;
  std::vector<std::int32_t> expected;
};

TEST(PoolRules, DistinctSequenceKeepsDrawOrderAndDropsLaterRepeats) {
  const DistinctCase cases[] = {
      {{12, 5, 12, 40, 5, 7}, {12, 5, 40, 7}},
      {{30, 4, 17}, {30, 4, 17}},  // not sorted
      {{9, 9, 9, 9}, {9}},
      {{0, 3, 0}, {0, 3}},  // an undrawn slot takes part with 0
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(distinct_of(c.pool), c.expected) << "pool starting " << c.pool.front();
  }
}

TEST(PoolRules, RevealReadsOnlyPositionsThatExist) {
  const std::array<std::int32_t, 5> pool{12, 5, 12, 40, 5};
  const draw::Distinct d(pool);
  // The distinct sequence is 12, 5, 40, so position 2 holds 40 although slot 2 of the pool holds
  // 12, and position 3 does not exist although the pool has five slots.
  EXPECT_EQ(d.at(2), 40);
  EXPECT_TRUE(d.has(2));
  EXPECT_FALSE(d.has(3));
  const std::array<std::int32_t, 5> ones{1, 1, 1, 1, 1};
  EXPECT_FALSE(draw::Distinct(ones).has(1));  // too short for a reveal of two
}

TEST(PoolRules, DrawFillsEverySlotInOrderFromTheRange) {
  fake::Context ctx({4, 4, 2});
  std::array<std::int32_t, 3> slots{};
  draw::draw_pool(slots, 1, 6, ctx);
  EXPECT_EQ(slots, (std::array<std::int32_t, 3>{4, 4, 2}));  // repeats are kept, not redrawn
  // One draw for each slot, with the bounds passed on unchanged.
  EXPECT_EQ(ctx.calls, (std::vector<std::pair<std::int32_t, std::int32_t>>(3, {1, 6})));
}

TEST(PoolRules, DigitSplitAndFormats) {
  struct SplitCase {
    std::int32_t value, tens, units;
  };
  // Tens is not cut to a single digit: 123 gives 12 and 3.
  for (const auto& c :
       {SplitCase{45, 4, 5}, SplitCase{7, 0, 7}, SplitCase{0, 0, 0}, SplitCase{9, 0, 9},
        SplitCase{10, 1, 0}, SplitCase{99, 9, 9}, SplitCase{123, 12, 3}}) {
    EXPECT_EQ(draw::split(c.value).tens, c.tens) << c.value;
    EXPECT_EQ(draw::split(c.value).units, c.units) << c.value;
  }
  struct FormatCase {
    std::int32_t value;
    const char* two;
    const char* one;
  };
  // Padding counts digits and not the minus sign, so -5 becomes "-05", and longer numbers are
  // written in full. The last value is the smallest 32-bit integer, which has no positive
  // counterpart in that type; it is written as a subtraction because 2147483648 does not fit in an
  // int.
  for (const auto& c :
       {FormatCase{0, "00", "0"}, FormatCase{5, "05", "5"}, FormatCase{7, "07", "7"},
        FormatCase{10, "10", "10"}, FormatCase{45, "45", "45"}, FormatCase{100, "100", "100"},
        FormatCase{-5, "-05", "-5"}, FormatCase{-2147483647 - 1, "-2147483648", "-2147483648"}}) {
    EXPECT_EQ(draw::format00(c.value).view(), c.two) << c.value;
    EXPECT_EQ(draw::format0(c.value).view(), c.one) << c.value;
  }
}

}  // namespace

// The numbers from the stream alone: every pool's slots first, in pool order, then each pool
// drawn on from its own range, in the same order; drawn-on positions are marked.
TEST(PoolRules, NumbersFromTheStreamDrawSlotsFirstThenDrawOnPoolByPool) {
  const std::vector<std::int32_t> stream{4, 4, 2, 3, 3, 8, 4, 5, 1};
  std::size_t next = 0;
  std::vector<std::pair<std::int32_t, std::int32_t>> calls;
  const auto random = [&](std::int32_t low, std::int32_t high) {
    calls.emplace_back(low, high);
    return stream.at(next++);
  };
  const std::array<draw::PoolPlan, 3> plans{
      {{1, 6, 3, 3, false}, {1, 4, 2, 2, true}, {7, 9, 1, 0, true}}};  // the last one shows none
  const host::DrawResult r = draw::draw_numbers(plans, random);
  EXPECT_EQ(std::vector<std::int32_t>(r.main.begin(), r.main.end()),
            (std::vector<std::int32_t>{4, 2, 5}));
  EXPECT_EQ(std::vector<std::int32_t>(r.bonus.begin(), r.bonus.end()),
            (std::vector<std::int32_t>{3, 1}));
  EXPECT_EQ(r.main_drawn_on, 0b100u);
  EXPECT_EQ(r.bonus_drawn_on, 0b10u);
  EXPECT_EQ(calls, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                       {1, 6}, {1, 6}, {1, 6}, {1, 4}, {1, 4}, {7, 9}, {1, 6}, {1, 6}, {1, 4}}));
}

// A pool whose range cannot give what it shows stops drawing on and shows the rest as missing.
TEST(PoolRules, NumbersFromAShortRangeShowTheRestAsMissing) {
  int draws = 0;
  const auto random = [&](std::int32_t low, std::int32_t) {
    ++draws;
    return low;
  };
  const std::array<draw::PoolPlan, 1> plans{{{2, 3, 2, 3, false}}};
  const host::DrawResult r = draw::draw_numbers(plans, random);
  EXPECT_EQ(std::vector<std::int32_t>(r.main.begin(), r.main.end()),
            (std::vector<std::int32_t>{2, host::kMissingNumber}));
  EXPECT_EQ(draws, 2 + draw::kMostDrawsOn);
}
