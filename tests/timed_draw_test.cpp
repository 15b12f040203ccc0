#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "draw/timed_draw.hpp"
#include "fake_host.hpp"

namespace {

using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The worked pools: main 3, 3, 17, 8, 17, 25, 3, 31, 9, 40, 2, 8, 11, 12, 13; bonus 4, 4, 2, 4, 1.
const std::vector<std::int32_t> kWorkedPools{3, 3, 17, 8,  17, 25, 3, 31, 9, 40,
                                             2, 8, 11, 12, 13, 4,  4, 2,  4, 1};

// Wires a draw type to fake labels and runs its creation step, so a test begins just before the
// press. Loops follow the table's row count because the types differ: one fills nine labels, the
// other eight.
template <class Draw>
struct Screen {
  explicit Screen(std::vector<std::int32_t> pools, std::int32_t max = 48, std::int32_t maxjp = 11)
      : ctx(std::move(pools)) {
    for (std::size_t n = 0; n < draw.table().rows.size(); ++n) {
      labels[n] = std::make_unique<fake::Label>("??");
      draw.text[n] = labels[n].get();
    }
    // The bounds must be set before start, which draws all twenty pool values from them at once.
    draw.max = max;
    draw.maxjp = maxjp;
    draw.start(ctx);
  }

  void frame(float dt) {
    ctx.dt = dt;
    draw.update(ctx);
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (std::size_t n = 0; n < draw.table().rows.size(); ++n) {
      out.push_back(labels[n]->str());
    }
    return out;
  }
  // Counts writes as well as texts, since rewriting a label with the same text would not show in
  // texts().
  int writes() const {
    int total = 0;
    for (std::size_t n = 0; n < draw.table().rows.size(); ++n) {
      total += labels[n]->writes;
    }
    return total;
  }

  fake::Context ctx;
  Draw draw;
  // Sized for the larger table; with eight rows the last slot stays null. The draw holds plain
  // pointers to these labels, and this array owns them.
  std::array<std::unique_ptr<fake::Label>, 9> labels;
};

TEST(TimedDraw, CreationStepDrawsTwentyValuesInOrderAndIgnoresAuthoredMin) {
  fake::Context ctx(kWorkedPools);
  draw::Hienso9soVL1 d;
  d.min = 10;
  d.max = 48;
  d.maxjp = 11;
  d.click = true;
  d.start(ctx);
  Calls expected(15, {1, 48});
  expected.insert(expected.end(), 5, {1, 11});
  EXPECT_EQ(ctx.calls, expected);
  EXPECT_EQ(d.min, 1);
  EXPECT_FALSE(d.click);
}

TEST(TimedDraw, LabelsKeepTheirTextUntilThePress) {
  Screen<draw::Hienso9soVL1> s(kWorkedPools);
  for (int i = 0; i < 500; ++i) {
    s.frame(0.5f);
  }
  // Zero writes also covers the creation step: it fills the pools without touching a label.
  EXPECT_EQ(s.writes(), 0);
  EXPECT_EQ(s.ctx.calls.size(), 20u);
}

TEST(TimedDraw, QuarterSecondsRollThreeFramesAndRevealOnTheFourth) {
  Screen<draw::Hienso9soVL1> s(kWorkedPools);
  s.draw.ButtonClick(s.ctx);
  // Without repeats the main pool reads 3, 17, 8, 25, 31, 9, 40 and the bonus pool 4, 2. The
  // labels take five main numbers, the two bonus ones, then the sixth and seventh main.
  const std::vector<std::string> reveal{"03", "17", "08", "25", "31", "04", "02", "09", "40"};
  for (int frame = 1; frame <= 4; ++frame) {
    // Rolling values are the low bound of each label's range, plus the frame number, so each
    // frame's texts are recognisable.
    for (int n = 0; n < 9; ++n) {
      s.ctx.values.push_back(frame);
    }
    // Four frames of 1.25 add up to exactly 5 in binary floating point, so the countdown lands on
    // 0 with no rounding left over.
    s.frame(1.25f);
    const std::string rolled = "0" + std::to_string(frame);
    if (frame < 4) {
      EXPECT_EQ(s.texts(), std::vector<std::string>(9, rolled)) << "frame " << frame;
    } else {
      EXPECT_EQ(s.texts(), reveal) << "frame " << frame;
    }
  }
  EXPECT_EQ(s.draw.timeshow, 0.0f);
  // Every frame after the press drew nine rolling values, the fourth as well: it rolled, then
  // revealed over the top.
  EXPECT_EQ(s.ctx.calls.size(), 20u + 4 * 9);
  // The sixth and seventh labels roll within the bonus range, matching the places where the bonus
  // numbers are revealed.
  const Calls rolling{{1, 48}, {1, 48}, {1, 48}, {1, 48}, {1, 48},
                      {1, 11}, {1, 11}, {1, 48}, {1, 48}};
  EXPECT_EQ(Calls(s.ctx.calls.end() - 9, s.ctx.calls.end()), rolling);
  // Revealed is final: later frames draw nothing and rewrite the same texts.
  s.frame(1.25f);
  EXPECT_EQ(s.ctx.calls.size(), 20u + 4 * 9);
  EXPECT_EQ(s.texts(), reveal);
}

TEST(TimedDraw, ALongFirstFrameRevealsWithoutRolling) {
  Screen<draw::Hienso9sovietlott> s(kWorkedPools);
  s.draw.ButtonClick(s.ctx);
  // 5 - 6 gives -1. Below zero the frame only reveals, whereas landing exactly on 0 still rolls
  // first.
  s.frame(6.0f);
  EXPECT_EQ(s.draw.timeshow, -1.0f);
  EXPECT_EQ(s.ctx.calls.size(), 20u);
  EXPECT_EQ(s.texts(), (std::vector<std::string>{"03", "17", "08", "25", "31", "04", "02", "09"}));
}

TEST(TimedDraw, ASecondPressNeitherResetsNorRestartsTheRoll) {
  Screen<draw::Hienso9soVL1> s(kWorkedPools);
  s.draw.ButtonClick(s.ctx);
  s.frame(2.0f);
  s.draw.ButtonClick(s.ctx);
  s.frame(2.0f);
  // 5 - 2 - 2 = 1; had the second press reset the countdown, 3 would be left.
  EXPECT_EQ(s.draw.timeshow, 1.0f);
  s.frame(1.0f);
  EXPECT_EQ(s.texts()[0], "03");
  s.draw.ButtonClick(s.ctx);
  s.frame(0.0f);
  EXPECT_EQ(s.texts()[0], "03");
  EXPECT_EQ(s.draw.timeshow, 0.0f);
}

TEST(TimedDraw, BothTypesRevealTheWorkedPoolsInDrawOrder) {
  Screen<draw::Hienso9soVL1> nine(kWorkedPools);
  Screen<draw::Hienso9sovietlott> eight(kWorkedPools);
  nine.draw.ButtonClick(nine.ctx);
  eight.draw.ButtonClick(eight.ctx);
  nine.frame(5.0f);
  eight.frame(5.0f);
  const std::vector<std::string> expected{"03", "17", "08", "25", "31", "04", "02", "09", "40"};
  EXPECT_EQ(nine.texts(), expected);
  EXPECT_EQ(eight.texts(), std::vector<std::string>(expected.begin(), expected.end() - 1));
}

// A pool whose slots give fewer different numbers than the reveal shows goes on drawing from
// the same range and stream, after every slot, main pool first, until it has them; a repeat
// drawn then is skipped as a repeat in the slots is.
TEST(TimedDraw, AShortPoolDrawsOnUntilTheRevealShowsEveryBall) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> values;
    Calls draws_on;  // the calls after the twenty slots
    std::vector<std::string> shown;
  };
  std::vector<std::int32_t> equal_bonus = kWorkedPools;
  std::fill(equal_bonus.end() - 5, equal_bonus.end(), 4);
  equal_bonus.insert(equal_bonus.end(), {4, 4, 7});
  std::vector<std::int32_t> six_main(kWorkedPools);
  std::fill(six_main.begin(), six_main.begin() + 15, 5);
  std::copy_n(std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}.begin(), 6, six_main.begin());
  six_main.insert(six_main.end(), {6, 1, 44});
  const Case cases[] = {
      {"all five bonus draws equal",
       equal_bonus,
       Calls(3, {1, 11}),
       {"03", "17", "08", "25", "31", "04", "07", "09", "40"}},
      {"six different main numbers",
       six_main,
       Calls(3, {1, 48}),
       {"01", "02", "03", "04", "05", "04", "02", "06", "44"}},
  };
  for (const auto& c : cases) {
    Screen<draw::Hienso9soVL1> s(c.values);
    const Calls after(s.ctx.calls.begin() + 20, s.ctx.calls.end());
    EXPECT_EQ(after, c.draws_on) << c.what;
    s.draw.ButtonClick(s.ctx);
    s.frame(1.0f);  // a rolling frame first: the reveal must not leave its values behind
    s.frame(4.0f);
    EXPECT_EQ(s.texts(), c.shown) << c.what;
  }
  // Slots that gave enough draw nothing more: a complete draw stays as it always was.
  Screen<draw::Hienso9soVL1> worked(kWorkedPools);
  EXPECT_EQ(worked.ctx.calls.size(), 20u);
}

}  // namespace
