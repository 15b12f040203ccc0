// The draws are fair: every value of a range is equally likely, through the app's own random
// source, and what a timed draw reveals is uniform over its range.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "draw/timed_draw.hpp"
#include "engine/random.hpp"
#include "fake_host.hpp"

namespace {

// The chi-square value that a fair source passes 999 times in 1000, for k degrees of freedom
// (Wilson and Hilferty's approximation, good to well under 1% for k of 10 and more).
double chi_square_bound(int k) {
  const double z = 3.0902;  // the standard normal's 99.9% point
  const double a = 2.0 / (9.0 * k);
  return k * std::pow(1.0 - a + z * std::sqrt(a), 3.0);
}

double chi_square(const std::vector<long long>& counts) {
  long long total = 0;
  for (const long long c : counts) {
    total += c;
  }
  const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
  double sum = 0.0;
  for (const long long c : counts) {
    sum += (static_cast<double>(c) - expected) * (static_cast<double>(c) - expected) / expected;
  }
  return sum;
}

TEST(Fairness, EveryRangeTheScreensUseIsUniform) {
  // [low, high) of every pool and roll on the shipped screens.
  const std::pair<std::int32_t, std::int32_t> ranges[] = {{1, 46}, {1, 56}, {1, 48}, {1, 36},
                                                          {1, 21}, {1, 45}, {1, 13}, {1, 51}};
  engine::TwisterSource source(20261223);
  for (const auto& [low, high] : ranges) {
    std::vector<long long> counts(static_cast<std::size_t>(high - low), 0);
    for (int i = 0; i < 1'000'000; ++i) {
      const std::int32_t v = source.draw(low, high);
      ASSERT_GE(v, low);
      ASSERT_LT(v, high);
      ++counts[static_cast<std::size_t>(v - low)];
    }
    const int k = high - low - 1;
    EXPECT_LT(chi_square(counts), chi_square_bound(k)) << "[" << low << ", " << high << ")";
  }
}

// Adapts the app's random source to a component's context.
class SeededContext final : public host::Context {
 public:
  explicit SeededContext(std::uint32_t seed) : source_(seed) {}
  ~SeededContext() = default;
  std::int32_t random_range(std::int32_t low, std::int32_t high) override {
    return source_.draw(low, high);
  }
  [[nodiscard]] float frame_duration() const override { return 6.0f; }
  void debug_log(std::string_view) override {}
  void load_screen(std::string_view) override {}
  void load_screen(int) override {}
  void quit(int) override {}
  host::AdClient& ads() override { return ads_; }
  [[nodiscard]] const host::AdSettings& ad_settings() const override { return settings_; }
  host::BoardTable& board_table() override { return board_; }

 private:
  engine::TwisterSource source_;
  fake::Ads ads_;
  host::BoardTable board_;
  host::AdSettings settings_;
};

TEST(Fairness, TimedDrawRevealsAreUniformOverTheirRange) {
  // Ruby 7/47's shape: seven different numbers of 1 to 47. Each revealed main number, whatever
  // its position, is equally likely to be any of the 47.
  SeededContext ctx(7);
  std::vector<fake::Label> labels(9);
  std::vector<long long> counts(47, 0);
  std::vector<long long> first(47, 0);
  for (int draw = 0; draw < 40'000; ++draw) {
    draw::Hienso9soVL1 d;
    for (std::size_t n = 0; n < 9; ++n) {
      d.text[n] = &labels[n];
    }
    d.max = 48;
    d.maxjp = 48;
    d.start(ctx);
    d.ButtonClick(ctx);
    d.update(ctx);  // a frame longer than the roll reveals at once
    for (const int n : {0, 1, 2, 3, 4, 7, 8}) {
      const int v = std::stoi(labels[static_cast<std::size_t>(n)].str());
      ASSERT_GE(v, 1);
      ASSERT_LE(v, 47);
      ++counts[static_cast<std::size_t>(v - 1)];
    }
    ++first[static_cast<std::size_t>(std::stoi(labels[0].str()) - 1)];
  }
  EXPECT_LT(chi_square(counts), chi_square_bound(46));
  EXPECT_LT(chi_square(first), chi_square_bound(46));
}

// The chi-square tests cannot see the bias that dropping the refusal would leave (about 1e-8 for
// the screens' ranges), so the refusal is tested on its own, with words chosen in and at the
// edge of the refused zone.
TEST(Fairness, AWordInTheRefusedZoneIsDrawnAgain) {
  // 3 * 2^30: a quarter of all words (those that are multiples of 4) fall in the refused zone.
  constexpr std::uint32_t kWide = 3u << 30;
  struct Case {
    const char* name;
    std::uint32_t range;
    std::vector<std::uint32_t> words;
    std::uint32_t value;
    std::size_t used;
  };
  const Case cases[] = {
      {"refused, then taken", kWide, {4, 5}, 3, 2},
      {"refused three times in a row", kWide, {8, 12, 0, 1}, 0, 4},
      {"taken at once", kWide, {5}, 3, 1},
      {"range 6: zero is refused", 6, {0, 0xffffffffu}, 5, 2},
      {"range 6: a low half of 2 is refused", 6, {715827883u, 1431655766u}, 2, 2},
      {"range 6: a low half at the threshold is taken", 6, {1431655766u}, 2, 1},
      {"a power of two refuses nothing", 1u << 31, {0}, 0, 1},
  };
  for (const auto& c : cases) {
    std::size_t used = 0;
    const auto next = [&] {
      EXPECT_LT(used, c.words.size()) << c.name << ": asked for more words than needed";
      return used < c.words.size() ? c.words[used++] : 0u;
    };
    EXPECT_EQ(engine::bounded_below(c.range, next), c.value) << c.name;
    EXPECT_EQ(used, c.used) << c.name;
  }
}

}  // namespace
