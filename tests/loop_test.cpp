// The fixed-step frame policy against fake clocks: how many engine frames each present runs at
// the usual display rates, on an irregular clock and across a stall, and what duration they get.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "frontend/loop/fixed_step.hpp"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A run of presents, each the same real gap after the one before.
struct Gaps {
  double seconds;
  int presents;
};

struct ClockCase {
  const char* name;
  std::vector<Gaps> clock;
  // Engine frames per present, repeated over the whole clock.
  std::vector<int> pattern;
  int total;
};

std::vector<double> expand(const std::vector<Gaps>& clock) {
  std::vector<double> gaps;
  for (const auto& g : clock) {
    gaps.insert(gaps.end(), static_cast<std::size_t>(g.presents), g.seconds);
  }
  return gaps;
}

TEST(FixedStep, RunsTheEngineFramesOfTheRealTimeAtEveryDisplayRate) {
  const ClockCase cases[] = {
      {"60 Hz", {{1.0 / 60.0, 600}}, {1}, 600},
      {"30 Hz: two engine frames a present", {{1.0 / 30.0, 300}}, {2}, 600},
      {"24 Hz: two and a half a present", {{1.0 / 24.0, 240}}, {2, 3}, 600},
      // 144 Hz is 5 engine frames to 12 presents: one about every other present.
      {"144 Hz", {{1.0 / 144.0, 1440}}, {0, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1}, 600},
      // A vsync'd 60 Hz display whose presents come a little early, then a little late.
      {"60 Hz with vsync wobble",
       {{1.0 / 60.0 - 0.0001, 1}, {1.0 / 60.0 + 0.0001, 1}, {1.0 / 60.0 - 0.00015, 1}},
       {1},
       3},
      {"irregular",
       {{0.005, 1},
        {0.020, 1},
        {0.0, 1},
        {0.040, 1},
        {0.012, 1},
        {0.1, 1},
        {-0.01, 1},
        {kNaN, 1},
        {0.0167, 1},
        {kInf, 1}},
       {0, 1, 0, 2, 1, 6, 0, 0, 1, 15},
       26},
      // A gap shorter than the snap is no wobble about a whole frame: it is real time, and many
      // of them add up (a busy event loop presenting every tenth of a millisecond).
      {"gaps of 0.1 ms", {{0.0001, 1000}}, {}, 6},
      {"gaps just under the snap", {{0.00019, 1000}}, {}, 11},
      {"gaps of 0.1 ms between 60 Hz presents",
       {{1.0 / 60.0, 10}, {0.0001, 500}, {1.0 / 60.0, 10}},
       {},
       23},
      // The stall catches up a quarter of a second, not three: nothing leaps.
      {"3 s stall between 60 Hz presents", {{1.0 / 60.0, 60}, {3.0, 1}, {1.0 / 60.0, 60}}, {}, 135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    loop::FixedStep policy;
    std::vector<float> fed;
    std::vector<int> per_present;
    for (const double gap : expand(c.clock)) {
      per_present.push_back(policy.run(gap, [&](float dt) { fed.push_back(dt); }));
    }
    if (!c.pattern.empty()) {
      for (std::size_t i = 0; i < per_present.size(); ++i) {
        ASSERT_EQ(per_present[i], c.pattern[i % c.pattern.size()]) << "present " << i;
      }
    }
    EXPECT_EQ(static_cast<int>(fed.size()), c.total);
    EXPECT_EQ(policy.frames(), static_cast<std::uint64_t>(c.total));
    for (const float dt : fed) {
      ASSERT_EQ(dt, kStep);  // bit for bit the duration a script's plain `frames N` feeds
    }
  }
}

TEST(FixedStep, AStallRunsAQuarterSecondAtOnceAndThenOneFrameAPresentAgain) {
  loop::FixedStep policy;
  EXPECT_EQ(policy.advance(1.0 / 60.0), 1);
  EXPECT_EQ(policy.advance(3.0), 15);
  EXPECT_EQ(policy.advance(1.0 / 60.0), 1);
}

TEST(FixedStep, TheTurnAfterASleepRunsOneFrameAndCarriesNothing) {
  loop::FixedStep policy;
  EXPECT_EQ(policy.advance(0.010), 0);
  EXPECT_EQ(policy.wake(), 1);
  EXPECT_NEAR(policy.carried(), 0.0, 1e-12);
  EXPECT_EQ(policy.frames(), 1U);
  // Then on as before: the next frame is a whole frame of real time away.
  EXPECT_EQ(policy.advance(0.010), 0);
  EXPECT_EQ(policy.advance(1.0 / 60.0 - 0.010), 1);
}

TEST(FixedStep, SaysHowLongUntilTheNextEngineFrameIsDue) {
  loop::FixedStep policy;
  EXPECT_NEAR(policy.until_next(), 1.0 / 60.0, 1e-12);
  EXPECT_EQ(policy.advance(0.005), 0);
  EXPECT_NEAR(policy.carried(), 0.005, 1e-12);
  EXPECT_NEAR(policy.until_next(), 1.0 / 60.0 - 0.005, 1e-12);
  // Sleeping exactly that long makes the frame due, and nothing is carried past it.
  EXPECT_EQ(policy.advance(policy.until_next()), 1);
  EXPECT_NEAR(policy.carried(), 0.0, 1e-12);
  EXPECT_EQ(policy.advance(0.040), 2);
  EXPECT_NEAR(policy.until_next(), 3.0 / 60.0 - 0.040, 1e-12);
}

}  // namespace
