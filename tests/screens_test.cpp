// The shipped screens, played from end to end through the script driver, against pools worked
// out independently from the same seeded source.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/fairness.hpp"
#include "engine/random.hpp"
#include "fair/proof.hpp"
#include "frontend/script/driver.hpp"
#include "script_run.hpp"

namespace {

// Plays one script with a fixed seed and hands back its dumps in script order. A non-zero exit
// code is only an EXPECT, so the caller still gets whatever was dumped; that is why each test
// asserts the number of dumps before indexing into them.
std::vector<nlohmann::json> run_dumps(const std::string& script, std::uint32_t seed) {
  script::Options options;
  options.seed = seed;
  auto r = run_script(script, options, "walk");
  EXPECT_EQ(r.code, 0) << r.err;
  // The dumps are a member of the result, not a local of their own, so without the explicit move
  // they would be copied.
  return std::move(r.dumps);
}

// Keeps the first occurrence of each value and the order of first appearance: {4, 9, 4, 2} gives
// {4, 9, 2}. The order matters because the walk test compares position by position.
std::vector<std::int32_t> distinct(const std::vector<std::int32_t>& pool) {
  std::vector<std::int32_t> out;
  for (const auto v : pool) {
    if (std::find(out.begin(), out.end(), v) == out.end()) {
      out.push_back(v);
    }
  }
  return out;
}

struct Walk {
  const char* screen;
  // Serves as the component's expected type, the prefix of the handlers to invoke and the name
  // inside the fairness rules.
  const char* type;
  int numbers;         // per sequence
  // Stored because it does not follow from the count: with five numbers DC ends at Digit9, yet Lo
  // starts at Digit14.
  int lo_first_label;  // the Lo sequence's first label field
  bool bonus;
};

const Walk kWalks[] = {
    {"PlayScreen9dayso", "Conquay", 6, 12, true},
    {"PlayScreen9dayso1", "Conquay1", 5, 14, false},
    {"PlayScreen9dayso2", "Conquay2", 7, 14, false},
    {"PlayScreen9dayso3", "Conquay", 6, 12, true},
    {"PlayScreen9dayso1a", "Conquay1", 5, 14, false},
    {"PlayScreen9dayso1b", "Conquay2", 7, 14, false},
};

// The label of a digit: DC digits go to text0 on, Lo digits from lo_first_label on; the digit
// labels of the shipped screens are named after their field.
std::string digit_label(int field) { return "Digit" + std::to_string(field); }

// Plays each screen in both click orders and expects the same split either way: the first half of
// the pool belongs to DC and the second to Lo, whichever is clicked first.
TEST(ShippedScreens, EveryDigitWalkSpellsItsDrawnNumbersInDrawOrder) {
  for (const auto& w : kWalks) {
    for (const bool dc_first : {true, false}) {
      const std::uint32_t seed = dc_first ? 7 : 11;
      const std::string first = dc_first ? ".clickDC" : ".clickLo";
      const std::string second = dc_first ? ".clickLo" : ".clickDC";
      // Three dumps result: the opened screen, the state after the first sequence and the state
      // after both. The first supplies the ranges, the last the finished labels.
      const auto dumps =
          run_dumps(std::string("open ") + w.screen + "\ndump\ninvoke " + w.type + first +
                        "\nframes 1500\ndump\ninvoke " + w.type + second + "\nframes 1500\ndump\n",
                    seed);
      ASSERT_EQ(dumps.size(), 3u);
      const auto& values = dumps[0]["components"][1]["values"];
      ASSERT_EQ(dumps[0]["components"][1]["type"], w.type);
      // Work the pools out again: thirty numbers from [1, max), then ten bonus numbers, from the
      // draw seed of the session's first game opening, without a ticket.
      const std::int32_t max = values["max"].get<std::int32_t>();
      const std::int32_t minjp = values["minjp"].get<std::int32_t>();
      const std::int32_t maxjp = values["maxjp"].get<std::int32_t>();
      const int bonus = w.bonus ? 2 : 0;
      // The digest of these rules goes into the commit that the draw seed is made from, so names,
      // ranges and counts all have to match the game's own. Screens without a bonus keep both
      // bonus entries, with a count of 0.
      const fair::Rules rules{w.type,
                              {{"dc", 1, max, 15, w.numbers},
                               {"lo", 1, max, 15, w.numbers},
                               {"bonus-dc", minjp, maxjp, 5, bonus},
                               {"bonus-lo", minjp, maxjp, 5, bonus}}};
      const auto words =
          fair::draw_seed(fair::derived_secret(seed, 0), "none",
                          fair::Commit{fair::Format::Ruled, w.screen, app::version(),
                                       fair::rules_digest(rules), fair::Derivation{seed, 0}});
      std::seed_seq seeds(words.begin(), words.end());
      engine::TwisterSource source(seeds);
      std::vector<std::int32_t> so;
      std::vector<std::int32_t> jp;
      // Both pools come from one running source, so all thirty main numbers must be drawn before
      // the first bonus number.
      for (int i = 0; i < 30; ++i) {
        so.push_back(source.draw(1, values["max"].get<std::int32_t>()));
      }
      for (int i = 0; i < 10; ++i) {
        jp.push_back(
            source.draw(values["minjp"].get<std::int32_t>(), values["maxjp"].get<std::int32_t>()));
      }
      // Repeats are dropped within each half of fifteen, not across them, so DC and Lo may share a
      // number.
      const auto dc = distinct({so.begin(), so.begin() + 15});
      const auto lo = distinct({so.begin() + 15, so.end()});
      const auto& labels = dumps[2]["labels"];
      const std::string where = std::string(w.screen) + (dc_first ? " DC first" : " Lo first");
      for (int p = 0; p < w.numbers; ++p) {
        // Removing repeats can leave fewer numbers than the walk needs, so the size is asserted
        // before the index is used.
        ASSERT_GT(dc.size(), static_cast<std::size_t>(p)) << where;
        ASSERT_GT(lo.size(), static_cast<std::size_t>(p)) << where;
        // Each number fills two labels, tens first, with a leading zero below ten: 7 as the third
        // DC number (p = 2) puts "0" in Digit4 and "7" in Digit5.
        EXPECT_EQ(labels[digit_label(2 * p)], std::to_string(dc[p] / 10)) << where << " DC " << p;
        EXPECT_EQ(labels[digit_label(2 * p + 1)], std::to_string(dc[p] % 10))
            << where << " DC " << p;
        EXPECT_EQ(labels[digit_label(w.lo_first_label + 2 * p)], std::to_string(lo[p] / 10))
            << where;
        EXPECT_EQ(labels[digit_label(w.lo_first_label + 2 * p + 1)], std::to_string(lo[p] % 10))
            << where;
      }
      if (w.bonus) {
        // Bonus labels hold a whole number padded to two characters, so 7 reads "07".
        const auto two = [](std::int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); };
        const auto dcb = distinct({jp.begin(), jp.begin() + 5});
        const auto lob = distinct({jp.begin() + 5, jp.end()});
        // Using at() makes a pool with fewer than two distinct numbers throw, which fails the test
        // instead of reading past the end.
        EXPECT_EQ(labels["Bonus1"], two(dcb.at(0))) << where;
        EXPECT_EQ(labels["Bonus2"], two(dcb.at(1))) << where;
        EXPECT_EQ(labels["Bonus3"], two(lob.at(0))) << where;
        EXPECT_EQ(labels["Bonus4"], two(lob.at(1))) << where;
      }
      // The first sequence had ended by its dump, and the token stood still after both.
      const auto& mid = dumps[1]["labels"];
      // Index of the last digit the first sequence writes: with six numbers that is 11 for DC, or
      // 12 + 12 - 1 = 23 for Lo.
      const int last_first = dc_first ? 2 * w.numbers - 1 : w.lo_first_label + 2 * w.numbers - 1;
      EXPECT_NE(mid[digit_label(last_first)], "?") << where;
    }
  }
}

// Checks only properties of the result, without working the pool out again: the title contains the
// shape, the main numbers differ from one another and the two bonus labels differ.
TEST(ShippedScreens, EveryTimedDrawNamesItsShapeAndRevealsDifferentNumbers) {
  struct Timed {
    const char* screen;
    const char* shape;
    int main;
  };
  const Timed timed[] = {{"PlayScreen", "6/45", 6},         {"PlayScreen1", "6/55", 6},
                         {"PlayScreenOZlotto", "7/47", 7},  {"PlayScreenPowerLotto", "7/35", 7},
                         {"PlayScreenOZlotto1", "7/44", 7}, {"PlayScreenOZlotto2", "6/45", 6}};
  for (const auto& t : timed) {
    const auto dumps =
        run_dumps(std::string("open ") + t.screen + "\npress DrawButton\nframes 301\ndump\n", 5);
    ASSERT_EQ(dumps.size(), 1u);
    const auto& labels = dumps[0]["labels"];
    EXPECT_NE(labels["Title"].get<std::string>().find(t.shape), std::string::npos) << t.screen;
    std::vector<std::int32_t> main;
    for (int i = 1; i <= t.main; ++i) {
      // A label that does not start with a number makes stoi throw, so a number not yet revealed
      // fails here too.
      main.push_back(std::stoi(labels["Main" + std::to_string(i)].get<std::string>()));
    }
    EXPECT_EQ(distinct(main).size(), main.size()) << t.screen;
    // Together with the loop above this pins the exact count: a six-number screen must have Main6
    // but no Main7.
    EXPECT_FALSE(labels.contains("Main" + std::to_string(t.main + 1))) << t.screen;
    EXPECT_NE(labels["Bonus1"], labels["Bonus2"]) << t.screen;
  }
}

TEST(ShippedScreens, BoardsAreDialsOfTenLabelledPointsAwayFromTheAxes) {
  // The arrival test compares absolute coordinates, which agrees with the plain distance only
  // while every point and the token stay at x > 0 and y > 0.
  for (const auto& w : kWalks) {
    // Dumped straight after opening, with no frames run, so the positions are those of the initial
    // layout.
    const auto dumps = run_dumps(std::string("open ") + w.screen + "\ndump\n", 1);
    ASSERT_EQ(dumps.size(), 1u);
    const auto& d = dumps[0];
    for (int digit = 0; digit < 10; ++digit) {
      const std::string point = "Point" + std::to_string(digit);
      // Has to be an assertion, since indexing a const json object with a missing key is undefined
      // behaviour.
      ASSERT_TRUE(d["positions"].contains(point)) << w.screen << " " << point;
      EXPECT_GT(d["positions"][point][0].get<float>(), 0.5f) << w.screen << " " << point;
      EXPECT_GT(d["positions"][point][1].get<float>(), 0.5f) << w.screen << " " << point;
      EXPECT_EQ(d["labels"][point], std::to_string(digit)) << w.screen;
    }
    EXPECT_GT(d["positions"]["Token"][0].get<float>(), 0.5f) << w.screen;
    EXPECT_GT(d["positions"]["Token"][1].get<float>(), 0.5f) << w.screen;
    // The walk test invokes these handlers by name, so this is what ties the visible buttons to
    // them.
    EXPECT_EQ(d["buttons"]["DCButton"], std::string(w.type) + ".clickDC") << w.screen;
    EXPECT_EQ(d["buttons"]["LoButton"], std::string(w.type) + ".clickLo") << w.screen;
  }
}

}  // namespace
