// The board table and the three digit-walk controllers, driven directly on a fake host: a dial
// of ten points, a token carrying the controller, and labels that show their own field name until
// a controller writes them.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <span>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "digitwalk/controller.hpp"
#include "digitwalk/steering.hpp"
#include "digitwalk/waypoints.hpp"
#include "fake_host.hpp"

namespace {

using Calls = std::vector<std::pair<std::int32_t, std::int32_t>>;
using Pool = std::array<std::int32_t, 15>;
using BonusPools = std::array<std::int32_t, 10>;

constexpr int kFrameCap = 20000;  // a walk that has not ended by then never will
constexpr float kDt = 0.05f;      // 0.028 units a step at speed 0.7: a row takes about 100 frames

// DC pool 12, 12, 7, 45, ...: distinct 12, 7, 45, 33, 86, 50, 3, whose digits are these, in
// the order the DC rows walk them. 33 puts two equal digits on consecutive rows.
const Pool kDC{12, 12, 7, 45, 7, 33, 86, 50, 3, 91, 3, 3, 3, 3, 3};
const std::string kDCDigits = "12074533865003";
// Lo pool: distinct 64, 20, 18, 99, 5, 78, 42.
const Pool kLo{64, 20, 64, 18, 99, 5, 20, 78, 42, 42, 42, 42, 42, 42, 42};
const std::string kLoDigits = "64201899057842";
// DC bonus 7, 7, 12, 7, 3 shows 07 and 12; Lo bonus 5, 5, 5, 9, 5 shows 05 and 09.
const BonusPools kJp{7, 7, 12, 7, 3, 5, 5, 5, 9, 5};

// Digit d's point on a dial of radius 3 about (5, 5). Every point has x > 0 and y > 0, the
// layout under which the arrival test's comparison of absolute coordinates is the plain one.
host::Vec3 dial(int digit) {
  const double a = 2.0 * std::numbers::pi * digit / 10.0;
  return {static_cast<float>(5.0 + 3.0 * std::sin(a)), static_cast<float>(5.0 + 3.0 * std::cos(a)),
          0.0f};
}

// A board object carrying Waypoints, its children the points of digits 0, 1, ..., woken up in
// the app (the context) given.
struct Board {
  Board(fake::Context& app, int points) {
    for (int d = 0; d < points; ++d) {
      object.add_child(dial(d));
    }
    waypoints.attach(object);
    waypoints.awake(app);
  }
  fake::Object object;
  digitwalk::Waypoints waypoints;
};

// The table is one per app, the context's: every test starts from an app without a board.
class BoardTableTest : public ::testing::Test {
 protected:
  fake::Context app;
  [[nodiscard]] const host::BoardTable& table() const { return app.board; }
};

class DigitWalkBoard : public BoardTableTest {};
class DigitWalkCreation : public BoardTableTest {};
class DigitWalkSequence : public BoardTableTest {};
class DigitWalkSteering : public BoardTableTest {};
class ConquayVariants : public BoardTableTest {};

enum class Seq { DC, Lo };

// A row that passed: in which frame, of which sequence, and where the target pointed after it.
struct Pass {
  int frame;
  Seq seq;
  int row;
  int point;   // board child index of the target, -1 for none
  bool moved;  // the token moved in that frame
};

// A digit-walk screen: the board is woken before the controller's creation step, as the host
// does it. The controller is made from its type declaration, given the declared initialisers and
// then the authored values, and its token stands at the centre of the dial.
struct Screen {
  Screen(const host::TypeDecl& type, const Pool& dc, const Pool& lo, const BonusPools& jp,
         const std::function<void(digitwalk::DigitWalk&)>& author = {}, int board_points = 10,
         const std::vector<std::int32_t>& drawn_on = {})
      : board(std::make_unique<Board>(ctx, board_points)), component(type.create()) {
    for (const auto& pool :
         {std::span<const std::int32_t>(dc), std::span<const std::int32_t>(lo),
          std::span<const std::int32_t>(jp), std::span<const std::int32_t>(drawn_on)}) {
      ctx.values.insert(ctx.values.end(), pool.begin(), pool.end());
    }
    for (const host::FieldDecl& f : type.fields) {
      std::visit(
          [&](const auto& initial) {
            using T = std::decay_t<decltype(initial)>;
            if constexpr (!std::is_same_v<T, std::monostate>) {
              host::field_ref<T>(*component, f) = initial;
            }
          },
          f.initial);
    }
    walk = static_cast<digitwalk::DigitWalk*>(component.get());
    walk->attach(token);
    for (std::size_t n = 0; n < text.size(); ++n) {
      text[n] = std::make_unique<fake::Label>("text" + std::to_string(n));
      walk->text[n] = text[n].get();
    }
    for (std::size_t n = 0; n < textjp.size(); ++n) {
      textjp[n] = std::make_unique<fake::Label>("textjp" + std::to_string(n + 1));
      walk->textjp[n] = textjp[n].get();
    }
    walk->max = 100;
    walk->minjp = 2;
    walk->maxjp = 20;
    if (author) {
      author(*walk);
    }
    walk->start(ctx);
    ctx.dt = kDt;
  }

  void press(Seq seq) {
    if (seq == Seq::DC) {
      walk->clickDC(ctx);
    } else {
      walk->clickLo(ctx);
    }
  }

  void frame() {
    const std::int32_t dc = walk->soht;
    const std::int32_t lo = walk->soht1;
    const host::Vec3 was = token.position;
    walk->update(ctx);
    ++frames;
    const bool moved = !(token.position == was);
    if (walk->soht != dc) {
      passes.push_back({frames, Seq::DC, dc, point_of(walk->target()), moved});
    }
    if (walk->soht1 != lo) {
      passes.push_back({frames, Seq::Lo, lo, point_of(walk->target()), moved});
    }
    for (std::size_t n = 0; n < text.size(); ++n) {
      if (text[n]->changes > 0) {
        first_change.try_emplace("text" + std::to_string(n), frames);
      }
    }
    for (std::size_t n = 0; n < textjp.size(); ++n) {
      if (textjp[n]->changes > 0) {
        first_change.try_emplace("textjp" + std::to_string(n + 1), frames);
      }
    }
  }

  void frames_of(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
    }
  }

  // Frames until the running sequence ends; false if it never does.
  bool run_to_end() {
    for (int i = 0; i < kFrameCap && walk->running; ++i) {
      frame();
    }
    return !walk->running;
  }

  [[nodiscard]] int point_of(const host::ObjectRef& ref) const {
    const auto point = ref.lock();
    for (std::size_t i = 0; point && i < board->object.children.size(); ++i) {
      if (board->object.children[i] == point) {
        return static_cast<int>(i);
      }
    }
    return -1;
  }

  // What text0 ... text27 show.
  [[nodiscard]] std::vector<std::string> labels() const {
    std::vector<std::string> out;
    for (const auto& label : text) {
      out.push_back(label->str());
    }
    return out;
  }

  [[nodiscard]] std::vector<std::string> bonus_labels() const {
    std::vector<std::string> out;
    for (const auto& label : textjp) {
      out.push_back(label->str());
    }
    return out;
  }

  fake::Context ctx;
  std::unique_ptr<Board> board;
  fake::Object token{{5.0f, 5.0f, 0.0f}};
  std::unique_ptr<host::Component> component;
  digitwalk::DigitWalk* walk = nullptr;
  std::array<std::unique_ptr<fake::Label>, 28> text;
  std::array<std::unique_ptr<fake::Label>, 4> textjp;
  int frames = 0;
  std::vector<Pass> passes;
  std::map<std::string, int> first_change;  // label name -> frame of its first change
};

std::string dots(std::size_t n) { return std::string(n, '.'); }

// The texts of text0 ... text27 from one character each: a digit or '-' as written, '.' for a
// label that keeps its authored text (its own field name).
std::vector<std::string> shows(const std::string& compact) {
  std::vector<std::string> out;
  for (std::size_t n = 0; n < compact.size(); ++n) {
    out.push_back(compact[n] == '.' ? "text" + std::to_string(n) : std::string(1, compact[n]));
  }
  return out;
}

float distance(const host::Vec3& a, const host::Vec3& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// ---------------------------------------------------------------------------------------------
// The board table

TEST_F(DigitWalkBoard, WakeUpStoresEveryChildInChildOrder) {
  for (const int n : {10, 12}) {
    SCOPED_TRACE(n);
    Board board(app, n);
    ASSERT_EQ(table().points.size(), static_cast<std::size_t>(n));
    for (int d = 0; d < n; ++d) {
      EXPECT_EQ(digitwalk::board_point(table(), d),
                board.object.children[static_cast<std::size_t>(d)])
          << "digit " << d;
    }
    EXPECT_EQ(digitwalk::board_point(table(), n), nullptr);
    EXPECT_EQ(digitwalk::board_point(table(), -1), nullptr);
  }
}

TEST_F(DigitWalkBoard, LastBoardWokenReplacesTheWholeTable) {
  Board twelve(app, 12);
  Board ten(app, 10);
  ASSERT_EQ(table().points.size(), 10u);  // replaced, not merged
  EXPECT_EQ(digitwalk::board_point(table(), 3), ten.object.children[3]);
  EXPECT_EQ(digitwalk::board_point(table(), 10), nullptr);
  twelve.waypoints.awake(app);
  ASSERT_EQ(table().points.size(), 12u);
  EXPECT_EQ(digitwalk::board_point(table(), 3), twelve.object.children[3]);
  EXPECT_EQ(digitwalk::board_point(table(), 11), twelve.object.children[11]);
}

TEST_F(DigitWalkBoard, ClosedBoardLeavesMissingPointsNotDanglingOnes) {
  auto board = std::make_unique<Board>(app, 10);
  ASSERT_NE(digitwalk::board_point(table(), 0), nullptr);
  board.reset();
  // Nothing empties the table, but none of its entries can reach a destroyed point.
  EXPECT_EQ(table().points.size(), 10u);
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(digitwalk::board_point(table(), d), nullptr) << "digit " << d;
  }
}

// ---------------------------------------------------------------------------------------------
// Creation step

TEST_F(DigitWalkCreation, DrawsAllThirtyPoolSlotsThenTheTenBonusSlots) {
  for (const auto* type :
       {&digitwalk::conquay_type(), &digitwalk::conquay1_type(), &digitwalk::conquay2_type()}) {
    SCOPED_TRACE(type->name);
    Screen s(*type, kDC, kLo, kJp, [](digitwalk::DigitWalk& w) {
      w.kc = 5.0f;  // authored; must not survive the creation step
      w.cldc = w.cllo = w.running = true;
    });
    Calls expected(30, {1, 100});
    expected.insert(expected.end(), 10, {2, 20});
    EXPECT_EQ(s.ctx.calls, expected);
    for (std::size_t i = 0; i < 15; ++i) {
      EXPECT_EQ(s.walk->so[i], kDC[i]) << "so" << i;
      EXPECT_EQ(s.walk->so[15 + i], kLo[i]) << "so" << 15 + i;  // so24..so29 drawn, never 0
    }
    EXPECT_EQ(s.walk->jp, kJp);
    EXPECT_FALSE(s.walk->cldc || s.walk->cllo || s.walk->running);
    EXPECT_EQ(s.walk->kc, 0.08f);
    // With the authored 5 the token, three units from point 1, would pass row 1 at once.
    s.press(Seq::DC);
    s.frame();
    EXPECT_EQ(s.walk->soht, 1);
    EXPECT_EQ(s.labels(), shows(dots(28)));
  }
}

// ---------------------------------------------------------------------------------------------
// Sequences

TEST_F(DigitWalkSequence, DCWalksToEachDigitsPointAndShowsTheDigitOnArrival) {
  Screen s(digitwalk::conquay_type(), kDC, kLo, kJp);
  s.press(Seq::DC);
  for (int i = 0; i < kFrameCap && s.walk->running; ++i) {
    const std::int32_t row = s.walk->soht;
    const host::Vec3 before = s.token.position;
    const std::vector<std::string> shown = s.labels();
    s.frame();
    std::vector<std::string> expected = shown;
    if (s.walk->soht != row) {
      ASSERT_EQ(s.walk->soht, row + 1);
      const auto point = s.walk->target().lock();
      ASSERT_NE(point, nullptr);
      // The row passed because the token stood within kc of its point as the frame began.
      EXPECT_TRUE(digitwalk::arrived(*point, fake::Object(before), 0.08f)) << "row " << row;
      expected[static_cast<std::size_t>(row - 1)] = s.labels()[static_cast<std::size_t>(row - 1)];
    }
    ASSERT_EQ(s.labels(), expected) << "a label changed in a frame whose row did not pass";
  }
  ASSERT_FALSE(s.walk->running);
  std::vector<int> visits;
  for (const Pass& p : s.passes) {
    visits.push_back(p.point);
  }
  // 12, 7, 45, 33, 86, 50: tens digit first, and 7 walks to point 0 for its tens digit.
  EXPECT_EQ(visits, (std::vector<int>{1, 2, 0, 7, 4, 5, 3, 3, 8, 6, 5, 0}));
  EXPECT_EQ(s.labels(), shows(kDCDigits.substr(0, 12) + dots(16)));
  EXPECT_EQ(s.walk->soht, 13);
  EXPECT_EQ(s.walk->soht1, 1);
  // The second 3 of 33: the token is still on point 3, so its row passes in the very next frame.
  ASSERT_EQ(s.passes.size(), 12u);
  EXPECT_EQ(s.passes[7].frame, s.passes[6].frame + 1);
}

struct PressCase {
  const char* name;
  const char* script;  // D clickDC, L clickLo, . frames until the running sequence ends
  bool cldc, cllo, running;
  std::int32_t soht, soht1;
};

TEST_F(DigitWalkSequence, PressesFollowTheStateTable) {
  const PressCase cases[] = {
      {"second clickDC ignored", "DD.", true, false, false, 13, 1},
      {"clickLo during the DC run ignored", "DL.", true, false, false, 13, 1},
      {"clickDC during the Lo run ignored", "LD.", false, true, false, 1, 13},
      {"clickLo after DC ended starts Lo", "D.L", true, true, true, 13, 1},
      {"clickDC after Lo ended starts DC", "L.D", true, true, true, 1, 13},
      {"clickDC after DC ended ignored", "D.D.", true, false, false, 13, 1},
      {"clickLo after Lo ended ignored", "L.L.", false, true, false, 1, 13},
      {"both ended ignores both", "D.L.DL.", true, true, false, 13, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(digitwalk::conquay_type(), kDC, kLo, kJp);
    for (const char* op = c.script; *op != '\0'; ++op) {
      if (*op == 'D') {
        s.press(Seq::DC);
      } else if (*op == 'L') {
        s.press(Seq::Lo);
      } else {
        ASSERT_TRUE(s.run_to_end());
      }
    }
    EXPECT_EQ(s.walk->cldc, c.cldc);
    EXPECT_EQ(s.walk->cllo, c.cllo);
    EXPECT_EQ(s.walk->running, c.running);
    EXPECT_EQ(s.walk->soht, c.soht);
    EXPECT_EQ(s.walk->soht1, c.soht1);
  }
}

TEST_F(DigitWalkSequence, AuthoredCounterOfFiveStartsAtRowFive) {
  Screen s(digitwalk::conquay_type(), kDC, kLo, kJp, [](digitwalk::DigitWalk& w) { w.soht = 5; });
  s.press(Seq::DC);
  ASSERT_TRUE(s.run_to_end());
  EXPECT_EQ(s.labels(), shows(dots(4) + kDCDigits.substr(4, 8) + dots(16)));
  ASSERT_EQ(s.passes.size(), 8u);
  EXPECT_EQ(s.passes[0].row, 5);
  EXPECT_EQ(s.passes[0].point, 4);  // 45, the third number: rows 1 to 4 are skipped, not walked
}

TEST_F(DigitWalkSequence, CounterOutsideItsTableShowsNothingAndNeverEnds) {
  for (const std::int32_t soht : {0, 13, -1}) {
    SCOPED_TRACE(soht);
    Screen s(digitwalk::conquay_type(), kDC, kLo, kJp,
             [soht](digitwalk::DigitWalk& w) { w.soht = soht; });
    s.press(Seq::DC);
    s.frames_of(3000);
    EXPECT_TRUE(s.walk->running);
    EXPECT_EQ(s.walk->soht, soht);
    s.press(Seq::Lo);
    s.frames_of(100);
    EXPECT_FALSE(s.walk->cllo);
    EXPECT_EQ(s.labels(), shows(dots(28)));
    EXPECT_EQ(s.bonus_labels(),
              (std::vector<std::string>{"textjp1", "textjp2", "textjp3", "textjp4"}));
    // No row ever chose a target, so there is nothing to steer toward.
    EXPECT_EQ(s.point_of(s.walk->target()), -1);
    EXPECT_EQ(s.token.moves, 0);
  }
}

struct MissingPointCase {
  const char* name;
  int board_points;
  std::vector<std::size_t> destroyed;  // children destroyed before the press
  bool table_never_filled;
  std::string live;  // digits with a live point
  bool dc_second;    // the DC sequence runs after a whole Lo sequence, steering twice a frame
};

TEST_F(DigitWalkSequence, RowWhoseDigitHasNoLivePointShowsAtOnceWithoutWalking) {
  const MissingPointCase cases[] = {
      {"point 7 destroyed", 10, {7}, false, "012345689", false},
      {"point 7 destroyed, DC second", 10, {7}, false, "012345689", true},
      {"board of five points", 5, {}, false, "01234", false},
      {"board of five points, DC second", 5, {}, false, "01234", true},
      {"whole board destroyed", 10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, false, "", false},
      {"no board woken", 10, {}, true, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(digitwalk::conquay_type(), kDC, kLo, kJp, {}, c.board_points);
    for (const std::size_t d : c.destroyed) {
      s.board->object.children[d].reset();
    }
    if (c.table_never_filled) {
      s.ctx.board.points.clear();
    }
    if (c.dc_second) {
      s.press(Seq::Lo);
      ASSERT_TRUE(s.run_to_end());
      s.passes.clear();
    }
    const int before = s.frames;
    s.press(Seq::DC);
    ASSERT_TRUE(s.run_to_end());
    EXPECT_EQ(s.labels(), shows(kDCDigits.substr(0, 12) +
                                (c.dc_second ? kLoDigits.substr(0, 12) + dots(4) : dots(16))));
    ASSERT_EQ(s.passes.size(), 12u);
    int frame = before;
    int point = c.dc_second ? s.passes.front().point : -1;
    for (const Pass& p : s.passes) {
      const char digit = kDCDigits[static_cast<std::size_t>(p.row - 1)];
      if (c.live.find(digit) == std::string::npos) {
        EXPECT_EQ(p.frame, frame + 1) << "row " << p.row << " waited";
        if (p.row > 1) {
          EXPECT_EQ(p.point, point) << "row " << p.row << " changed the target";
        }
        // Nor does the token steer again toward the point it has already reached.
        EXPECT_FALSE(p.moved) << "row " << p.row << " moved the token";
      } else {
        EXPECT_EQ(p.point, digit - '0') << "row " << p.row;
      }
      frame = p.frame;
      point = p.point;
    }
    if (c.live.empty()) {
      EXPECT_EQ(s.token.moves, 0);
      EXPECT_EQ(s.frames, 12);
    }
  }
}

TEST_F(DigitWalkSequence, BoardClosingMidWalkStopsTheTokenAndShowsTheRestAtOnce) {
  Screen s(digitwalk::conquay_type(), kDC, kLo, kJp);
  s.press(Seq::DC);
  s.frames_of(5);
  ASSERT_EQ(s.point_of(s.walk->target()), 1);
  ASSERT_EQ(s.walk->soht, 1);  // still on the way to point 1
  s.board->object.children.clear();
  const host::Vec3 still = s.token.position;
  ASSERT_TRUE(s.run_to_end());
  EXPECT_EQ(s.frames, 5 + 12);
  EXPECT_EQ(s.token.position, still);
  EXPECT_EQ(s.labels(), shows(kDCDigits.substr(0, 12) + dots(16)));
}

struct ShortPoolCase {
  const char* name;
  const host::TypeDecl* type;
  Pool dc;
  BonusPools jp;
  std::vector<std::int32_t> drawn_on;  // the stream after the forty slots
  std::string shown;                   // the DC labels after the sequence
  std::vector<std::string> bonus;
};

// A sequence whose slots give fewer different numbers than the walk shows goes on drawing from
// the same range and stream once every slot is drawn (DC, Lo, then the bonus pools), skipping
// repeats, until it has them: every row walks to a digit.
TEST_F(DigitWalkSequence, AShortSequenceDrawsOnUntilItShowsEveryNumber) {
  const ShortPoolCase cases[] = {
      {"every DC slot 45, every DC bonus slot 4",
       &digitwalk::conquay_type(),
       {45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45, 45},
       {4, 4, 4, 4, 4, 5, 5, 5, 9, 5},
       {45, 3, 45, 17, 60, 8, 2, 4, 11},
       "450317600802",
       {"04", "11", "textjp3", "textjp4"}},
      {"six distinct values for a seven-number reveal",
       &digitwalk::conquay2_type(),
       {12, 12, 7, 45, 7, 33, 86, 50, 12, 7, 45, 33, 86, 50, 50},
       kJp,
       {50, 9},
       "12074533865009",
       {"textjp1", "textjp2", "textjp3", "textjp4"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(*c.type, c.dc, kLo, c.jp, {}, 10, c.drawn_on);
    EXPECT_EQ(s.ctx.calls.size(), 40 + c.drawn_on.size());
    s.press(Seq::DC);
    ASSERT_TRUE(s.run_to_end());
    EXPECT_EQ(s.labels(), shows(c.shown + dots(28 - c.shown.size())));
    EXPECT_EQ(s.bonus_labels(), c.bonus);
    ASSERT_EQ(s.passes.size(), c.shown.size());
  }
}

// ---------------------------------------------------------------------------------------------
// Token motion across the two sequences

struct OrderCase {
  const char* name;
  Seq first;
  Seq second;
  int moves_in_last_frame;  // DC second: its last row clears running before the Lo block
};

TEST_F(DigitWalkSteering, SecondSequenceStepsTwicePerFrameAndTheTokenRestsBetween) {
  const OrderCase cases[] = {
      {"DC then Lo", Seq::DC, Seq::Lo, 2},
      {"Lo then DC", Seq::Lo, Seq::DC, 1},
  };
  const float step = 0.7f * kDt * 0.8f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s(digitwalk::conquay_type(), kDC, kLo, kJp);
    // One frame well away from the target (the first frame of a sequence only picks it).
    const auto measure = [&s] {
      const host::Vec3 before = s.token.position;
      const int moves = s.token.moves;
      s.frame();
      return std::pair{distance(before, s.token.position), s.token.moves - moves};
    };
    const auto rests = [&s] {
      const host::Vec3 before = s.token.position;
      const int moves = s.token.moves;
      s.frames_of(200);
      EXPECT_EQ(s.token.position, before);
      EXPECT_EQ(s.token.moves, moves);
    };

    rests();  // idle
    s.press(c.first);
    s.frame();
    const auto [one, one_moves] = measure();
    EXPECT_EQ(one_moves, 1);
    EXPECT_NEAR(one, step, 1e-6f);
    ASSERT_TRUE(s.run_to_end());
    rests();  // between the sequences

    s.press(c.second);
    s.frame();
    const auto [two, two_moves] = measure();
    EXPECT_EQ(two_moves, 2);
    EXPECT_NEAR(two, 2.0f * one, 1e-5f);
    int last_moves = 0;
    for (int i = 0; i < kFrameCap && s.walk->running; ++i) {
      const int moves = s.token.moves;
      s.frame();
      last_moves = s.token.moves - moves;
    }
    ASSERT_FALSE(s.walk->running);
    EXPECT_EQ(last_moves, c.moves_in_last_frame);
    rests();  // after both
  }
}

// ---------------------------------------------------------------------------------------------
// The three variants

struct VariantCase {
  const host::TypeDecl* type;
  std::string shown;  // text0 ... text27 after both sequences, '.' for never written
  std::vector<std::string> bonus;
};

TEST_F(ConquayVariants, EachWritesTheLabelsOfItsStepTable) {
  const std::vector<std::string> untouched{"textjp1", "textjp2", "textjp3", "textjp4"};
  const VariantCase cases[] = {
      {&digitwalk::conquay_type(),
       kDCDigits.substr(0, 12) + kLoDigits.substr(0, 12) + dots(4),
       {"07", "12", "05", "09"}},
      // Lo labels start at text14: text10 ... text13 keep their authored text.
      {&digitwalk::conquay1_type(),
       kDCDigits.substr(0, 10) + dots(4) + kLoDigits.substr(0, 10) + dots(4), untouched},
      // The seventh number goes to text12, text13 (DC) and text26, text27 (Lo).
      {&digitwalk::conquay2_type(), kDCDigits + kLoDigits, untouched},
  };
  for (const auto& c : cases) {
    for (const bool dc_first : {true, false}) {
      SCOPED_TRACE(c.type->name + (dc_first ? ", DC first" : ", Lo first"));
      Screen s(*c.type, kDC, kLo, kJp);
      s.press(dc_first ? Seq::DC : Seq::Lo);
      ASSERT_TRUE(s.run_to_end());
      s.press(dc_first ? Seq::Lo : Seq::DC);
      ASSERT_TRUE(s.run_to_end());
      EXPECT_EQ(s.labels(), shows(c.shown));
      EXPECT_EQ(s.bonus_labels(), c.bonus);
    }
  }
}

TEST_F(ConquayVariants, ConquayLastRowShowsTheBonusPairInTheSameFrame) {
  Screen s(digitwalk::conquay_type(), kDC, kLo, kJp);
  s.press(Seq::DC);
  ASSERT_TRUE(s.run_to_end());
  const int dc_end = s.frames;
  EXPECT_EQ(s.first_change.at("text11"), dc_end);
  EXPECT_EQ(s.first_change.at("textjp1"), dc_end);
  EXPECT_EQ(s.first_change.at("textjp2"), dc_end);
  EXPECT_EQ(s.first_change.count("textjp3"), 0u);
  EXPECT_EQ(s.bonus_labels(), (std::vector<std::string>{"07", "12", "textjp3", "textjp4"}));
  s.press(Seq::Lo);
  ASSERT_TRUE(s.run_to_end());
  EXPECT_EQ(s.first_change.at("text23"), s.frames);
  EXPECT_EQ(s.first_change.at("textjp3"), s.frames);
  EXPECT_EQ(s.first_change.at("textjp4"), s.frames);
  EXPECT_EQ(s.bonus_labels(), (std::vector<std::string>{"07", "12", "05", "09"}));
}

}  // namespace
