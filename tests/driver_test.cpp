/*
 * Feeds command scripts to script::run as text and checks the exit code, the JSON dumps on the
 * output stream and the messages on the error stream. The run helper supplies the source tree's
 * screens and ads config unless a test sets its own, and last_dump parses the final output line.
 * Randomness is pinned in each draw test, either by an explicit list of values or by a seed, so
 * expected labels and positions can be written out exactly. The last test drives an app::App
 * directly, frame by frame, and runs a script in the middle of it to show that the two do not
 * share walk state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/app.hpp"
#include "digitwalk/controller.hpp"
#include "frontend/script/driver.hpp"
#include "scratch_path.hpp"
#include "source_data.hpp"

namespace {

// One finished script run: the exit code and everything written to each stream. In these tests 0
// is success, 1 a failed random draw, 2 a bad script line and 3 bad screen data.
struct Result {
  int code;
  std::string out;
  std::string err;
};

// Takes the options by value so that filling in the defaults never alters the caller's copy, which
// several tests reuse for a second run. The script is named "test.txt", and that is why expected
// messages begin with "test.txt:" and a line number.
Result run(const std::string& script, script::Options options = {}) {
  if (options.screens.empty()) {
    options.screens = LOTTO_SCREENS_DIR;
  }
  if (options.ads_config.empty()) {
    options.ads_config = LOTTO_ADS_CONFIG;
  }
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  const int code = script::run(options, in, "test.txt", out, err);
  return {code, out.str(), err.str()};
}

// Relies on each dump being one line of JSON and on the script ending with a dump. getline drops
// the closing newline, so the last line read is the dump itself. With no output at all the parse
// is given an empty string and throws, which fails the test.
nlohmann::json last_dump(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  std::string last;
  while (std::getline(lines, line)) {
    last = line;
  }
  return nlohmann::json::parse(last);
}

// The values of one screen opening: fifteen for the main pool, then five for the bonus pool.
// Skipping repeats, the main pool gives 3, 17, 8, 25, 31, 9, 40 and the bonus pool 4, 2. The
// repeats are deliberate, since without them a reveal that failed to skip duplicates would still
// pass.
const std::vector<std::int32_t> kWorkedPools{3, 3, 17, 8,  17, 25, 3, 31, 9, 40,
                                             2, 8, 11, 12, 13, 4,  4, 2,  4, 1};

TEST(ScriptDriver, TheScriptedStreamGivesTheWorkedRevealOnBothTimedDraws) {
  struct Case {
    const char* screen;
    std::vector<std::string> labels;
    std::vector<std::string> shown;
  };
  // Both screens read the same stream. The second shows six main numbers instead of seven, so 40
  // drops out while the bonus pair stays 04, 02, because the whole main pool is drawn before the
  // bonus pool however many numbers are shown.
  const Case cases[] = {
      {"PlayScreenOZlotto",
       {"Main1", "Main2", "Main3", "Main4", "Main5", "Main6", "Main7", "Bonus1", "Bonus2"},
       {"03", "17", "08", "25", "31", "09", "40", "04", "02"}},
      {"PlayScreen",
       {"Main1", "Main2", "Main3", "Main4", "Main5", "Main6", "Bonus1", "Bonus2"},
       {"03", "17", "08", "25", "31", "09", "04", "02"}},
  };
  for (const auto& c : cases) {
    script::Options options;
    options.random_values = kWorkedPools;
    // "frames 1 6" is a single frame lasting six seconds, long enough for the whole timed reveal
    // to finish in one step.
    const auto r =
        run(std::string("open ") + c.screen + "\npress DrawButton\nframes 1 6\ndump\n", options);
    ASSERT_EQ(r.code, 0) << r.err;
    const auto dump = last_dump(r.out);
    for (std::size_t i = 0; i < c.labels.size(); ++i) {
      // The dump is const, and the const operator[] of nlohmann::json requires the key to exist,
      // so every name in the case table must be a label of that screen.
      EXPECT_EQ(dump["labels"][c.labels[i]], c.shown[i]) << c.screen << " " << c.labels[i];
    }
  }
}

// A seed promises no particular numbers here, only rules: two digits per label, no repeats, and
// identical output for a second run. The sixty frames of 0.1 s cover the same six seconds as the
// worked draw, in small steps.
TEST(ScriptDriver, ASeededDrawShowsDifferentNumbersAndRepeatsExactly) {
  const std::string script = "open PlayScreenOZlotto\npress DrawButton\nframes 60 0.1\ndump\n";
  script::Options options;
  options.seed = 7;
  const auto first = run(script, options);
  const auto second = run(script, options);
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, second.out);
  const auto dump = last_dump(first.out);
  std::set<std::string> main;
  std::set<std::string> bonus;
  for (const auto& [name, text] : dump["labels"].items()) {
    const auto t = text.get<std::string>();
    // rfind with position 0 is a prefix test. The captions share the prefixes of the number
    // labels, so they are excluded by name and, like all other labels, reach the continue below
    // without being checked for digits.
    if (name.rfind("Main", 0) == 0 && name != "MainCaption") {
      main.insert(t);
    } else if (name.rfind("Bonus", 0) == 0 && name != "BonusCaption") {
      bonus.insert(t);
    } else {
      continue;
    }
    EXPECT_EQ(t.size(), 2u) << name;
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(t[0])) &&
                std::isdigit(static_cast<unsigned char>(t[1])))
        << t;
  }
  // Sets discard repeats, so a full count of seven and two proves that the numbers shown within
  // each group differ.
  EXPECT_EQ(main.size(), 7u);
  EXPECT_EQ(bonus.size(), 2u);
  EXPECT_EQ(dump["screen"], "PlayScreenOZlotto");
  EXPECT_EQ(dump["frame"], 60);
  EXPECT_EQ(dump["buttons"]["DrawButton"], "Hienso9soVL1.ButtonClick");
  EXPECT_EQ(dump["components"][0]["values"]["max"], 48);
  EXPECT_TRUE(dump["exit"].is_null());
}

TEST(ScriptDriver, AScriptThatBeginsWithItsSeedRunsAsThatSeedDoes) {
  const std::string script = "open PlayScreen9dayso\npress DCButton\nframes 300\ndump\n";
  script::Options seven;
  seven.seed = 7;
  const auto by_option = run(script, seven);
  ASSERT_EQ(by_option.code, 0) << by_option.err;
  // No seed is passed in the options here, so it can come only from the script. The comment and
  // blank line ahead of it show that neither counts as a command, which matters because seed must
  // precede every command.
  const auto by_script = run("# recorded\n\nseed 7  # the session's\n" + script);
  ASSERT_EQ(by_script.code, 0) << by_script.err;
  EXPECT_EQ(by_script.out, by_option.out);
  // The same seed given both ways agrees; any other does not.
  EXPECT_EQ(run("seed 7\n" + script, seven).out, by_option.out);
  script::Options eight;
  eight.seed = 8;
  const auto clash = run("seed 7\n" + script, eight);
  EXPECT_EQ(clash.code, 2);
  EXPECT_NE(clash.err.find("test.txt:1: the script starts from seed 7, but --seed gives 8"),
            std::string::npos)
      << clash.err;
}

TEST(ScriptDriver, AReplayDrawsFreshPools) {
  // The second opening takes the next twenty values of the stream, so its reveal differs.
  std::vector<std::int32_t> values = kWorkedPools;
  // Makes the stream forty values long, exactly two openings. The second gets 20 to 34 as its main
  // pool and 35 to 39 as its bonus pool, all different, so its first labels are 20 and 35.
  for (std::int32_t v = 20; v < 40; ++v) {
    values.push_back(v);
  }
  script::Options options;
  options.random_values = values;
  const auto r =
      run("open PlayScreenOZlotto\npress DrawButton\nframes 1 6\ndump\n"
          "open PlayScreenOZlotto\ndump\npress DrawButton\nframes 1 6\ndump\n",
          options);
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first, reopened, second;
  std::getline(lines, first);
  std::getline(lines, reopened);
  std::getline(lines, second);
  EXPECT_EQ(nlohmann::json::parse(first)["labels"]["Main1"], "03");
  // The reopened screen is dumped before its button is pressed: the placeholder shows that nothing
  // of the first reveal carried over.
  EXPECT_EQ(nlohmann::json::parse(reopened)["labels"]["Main1"], "??");
  EXPECT_EQ(nlohmann::json::parse(second)["labels"]["Main1"], "20");
  EXPECT_EQ(nlohmann::json::parse(second)["labels"]["Bonus1"], "35");
}

TEST(ScriptDriver, BadLinesStopWithTheirLineNumberAndExitCode) {
  struct Case {
    std::string script;
    int code;
    const char* message;
  };
  // Messages are matched as substrings, so a case may give only the part that matters. Line
  // numbers count comments and blank lines, as the first case shows. Scripts that open nothing
  // start on "Home", and 4294967296 is one more than the largest 32-bit seed.
  const Case cases[] = {
      {"# a comment\n\nfly away\n", 2, "test.txt:3: unknown command \"fly\""},
      {"open Nowhere\n", 2, "test.txt:1: no screen named \"Nowhere\""},
      {"open 99\n", 2, "no screen at build index 99"},
      {"open PlayScreen\npress Nope\n", 2,
       "test.txt:2: no button named \"Nope\" on screen \"PlayScreen\"; its buttons: DrawButton"},
      {"invoke Hienso9soVL1.ButtonClick\n", 2, "no Hienso9soVL1 component on screen \"Home\""},
      {"open PlayScreen\ninvoke Hienso9sovietlott.Spin\n", 2, "has no public operation \"Spin\""},
      {"invoke Conquay\n", 2, "expected \"invoke TYPE.OPERATION\""},
      {"invoke Lottery.Spin\n", 2,
       "unknown component type \"Lottery\"; expected one of: Hienso9soVL1"},
      {"frames -1\n", 2, "frame count \"-1\""},
      {"frames 2 abc\n", 2, "frame duration \"abc\""},
      {"frames 2 -0.5\n", 2, "frame duration \"-0.5\""},
      {"frames 2 nan\n", 2, "frame duration \"nan\""},
      {"dump now\n", 2, "dump takes no arguments"},
      {"ads maybe\n", 2, "expected \"ads fill\""},
      {"seed seven\n", 2, "test.txt:1: expected \"seed N\""},
      {"seed 1 2\n", 2, "test.txt:1: expected \"seed N\""},
      {"seed 4294967296\n", 2, "expected \"seed N\", N a whole number from 0 to 4294967295"},
      {"frames 1\nseed 3\n", 2, "test.txt:2: seed must come before every other command"},
      {"seed 3\nseed 3\n", 2, "test.txt:2: seed must come before every other command"},
      // Refused once it passes the cap, as a device on standard input would never end a line.
      {"dump\n" + std::string(70000, 'a'), 2, "test.txt:2: a line of more than 65536 bytes"},
  };
  for (const auto& c : cases) {
    const auto r = run(c.script);
    EXPECT_EQ(r.code, c.code) << c.script;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.script << " gave: " << r.err;
  }
}

TEST(ScriptDriver, AnExhaustedStreamNamesTheCallAndExitsWithOne) {
  script::Options options;
  options.random_values = std::vector<std::int32_t>{1, 2, 3};
  const auto r = run("dump\nopen PlayScreen\n", options);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(
      r.err.find("test.txt:2: random call 4 (range [1, 46)): the --random-values stream ran out"),
      std::string::npos)
      << r.err;
  // A listed value outside the requested range stops the run instead of being clamped or wrapped
  // into it.
  options.random_values = std::vector<std::int32_t>{99};
  const auto out_of_range = run("open PlayScreen\n", options);
  EXPECT_EQ(out_of_range.code, 1);
  EXPECT_NE(out_of_range.err.find("value 1 of --random-values is 99, outside the range"),
            std::string::npos);
  // The high bound is excluded: 46 is no draw of [1, 46).
  options.random_values = std::vector<std::int32_t>{46};
  const auto at_high = run("open PlayScreen\n", options);
  EXPECT_EQ(at_high.code, 1);
  EXPECT_NE(at_high.err.find("random call 1 (range [1, 46)): value 1 of --random-values is 46"),
            std::string::npos)
      << at_high.err;
}

TEST(ScriptDriver, BadScreenDataExitsWithThree) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_driver_bad_screens");
  // Clears anything an interrupted earlier run left behind, so that only the two files written
  // below are read.
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Each ofstream is a temporary destroyed at the end of its statement, so the file is flushed and
  // closed before the driver opens it.
  std::ofstream(dir / "build.json") << R"({"screens": ["Home"]})";
  std::ofstream(dir / "Home.json") << R"({"objects": [{"name": 3}]})";
  script::Options options;
  options.screens = dir.string();
  const auto r = run("dump\n", options);
  // The checks use EXPECT, not ASSERT, so that a failure still reaches the removal of the scratch
  // directory at the end.
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("Home.json: objects[0].name: expected the object's name"), std::string::npos)
      << r.err;
  fs::remove_all(dir);
}

}  // namespace

// A seeded walk's path is part of what a record replays: the token stands where it stood, to the
// last bit, at 1/60 s frames and at others. (Dumps write the shortest text that reads back as the
// same float, so these texts are the exact positions.)
TEST(ScriptDriver, ASeededWalkKeepsItsPathToTheLastBit) {
  script::Options options;
  options.seed = 1;
  // A first row, the end of the DC sequence, a Lo row, and the end of the Lo sequence walked at
  // 0.03 s frames.
  const auto r =
      run("open PlayScreen9dayso\ninvoke Conquay.clickDC\nframes 97\ndump\nframes 2903\ndump\n"
          "invoke Conquay.clickLo\nframes 200\ndump\nframes 400 0.03\ndump\n",
          options);
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::vector<std::string> path;
  for (std::string line; std::getline(lines, line);) {
    // Keeps the position as JSON text, so the comparison below is exact, with no tolerance for
    // rounding.
    path.push_back(nlohmann::json::parse(line)["positions"]["Token"].dump());
  }
  // The game's draw seeds from the session's first derived secret (no ticket), so these are the
  // points of the digits that seed's pools spell.
  const std::vector<std::string> expected{"[2.458911,5.5700006,0.0]", "[5.8165865,8.022242,0.0]",
                                          "[3.8636777,7.8100357,0.0]", "[3.1809607,8.038722,0.0]"};
  EXPECT_EQ(path, expected);
}

// The page runs a script on an app of its own (`Module.runScript`) beside the game on its canvas.
// Each app has its own board table: a digit walk on one app walks as it would alone, bit for bit,
// while the other opens, walks and closes a digit-walk screen of its own.
TEST(TwoApps, AScriptRunBesideADigitWalkLeavesTheWalkAsItWouldBeAlone) {
  // What one complete walk leaves behind, for comparing the two runs. A default Walk, with an
  // empty path and ended false, is what a failed app creation returns.
  struct Walk {
    std::vector<host::Vec3> path;  // the token's world position after every frame
    std::vector<std::string> digits;
    bool ended = false;
  };
  const auto walk = [](bool script_beside) {
    Walk w;
    app::Setup setup = source_setup();
    setup.seed = 29;
    std::ostringstream err;
    auto game = app::App::create(setup, err, "test");
    EXPECT_NE(game, nullptr) << err.str();
    // ASSERT macros return void and cannot be used in a lambda that returns a Walk, so the null
    // case is left by hand.
    if (!game) {
      return w;
    }
    engine::Engine& e = game->engine();
    EXPECT_TRUE(e.open("PlayScreen9dayso"));
    const auto* walker =
        dynamic_cast<const digitwalk::DigitWalk*>(e.screen()->first_of("Conquay")->component.get());
    const engine::SceneObject* token = e.screen()->find("Token");
    // The sequences must run one after the other, as a click during a running sequence is ignored.
    // The cap of 20000 frames per sequence turns a walk that never ends into a failed check
    // instead of a hang.
    for (const char* sequence : {"clickDC", "clickLo"}) {
      EXPECT_EQ(e.invoke("Conquay", sequence), engine::Engine::Route::Called);
      for (int i = 0; i < 20000 && walker->running; ++i) {
        // The path grows by one entry per frame, so this holds in a single iteration, just before
        // frame 301. The script therefore runs whole between two frames of the game.
        if (script_beside && w.path.size() == 300) {
          script::Options options;
          options.screens = LOTTO_SCREENS_DIR;
          options.ads_config = LOTTO_ADS_CONFIG;
          options.seed = 3;
          std::istringstream in("open PlayScreen9dayso\ninvoke Conquay.clickLo\nframes 200\n");
          std::ostringstream out;
          std::ostringstream script_err;
          EXPECT_EQ(script::run(options, in, "page", out, script_err), cli::kOk)
              << script_err.str();
        }
        e.frame(1.0f / 60.0f);
        w.path.push_back(token->world_position());
      }
    }
    w.ended = !walker->running;
    for (int n = 0; n < 24; ++n) {
      w.digits.emplace_back(e.screen()->find("Digit" + std::to_string(n))->label->text());
    }
    return w;
  };
  const Walk alone = walk(false);
  const Walk beside = walk(true);
  // The baseline is checked first: two walks that both failed would compare equal, and one of 300
  // frames or fewer would never have had the script run beside it.
  ASSERT_TRUE(alone.ended);
  ASSERT_GT(alone.path.size(), 300u);
  EXPECT_TRUE(beside.ended);
  // Stops at the shorter path to stay in bounds and reports the first frame that differs. The
  // lengths are compared afterwards, since a difference in position explains more than a
  // difference in count.
  for (std::size_t f = 0; f < std::min(alone.path.size(), beside.path.size()); ++f) {
    const host::Vec3& a = alone.path[f];
    const host::Vec3& b = beside.path[f];
    ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z)
        << "frame " << f + 1 << ": alone (" << a.x << ", " << a.y << "), beside (" << b.x << ", "
        << b.y << ")";
  }
  EXPECT_EQ(beside.path.size(), alone.path.size()) << "frames the two sequences took";
  EXPECT_EQ(beside.digits, alone.digits);
}
