// Input at its worst: hostile bytes, huge sizes and numbers at every bound. Each must be refused
// with a clear, short, printable message, or work.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "cli/values.hpp"
#include "cli_run.hpp"
#include "engine/echo.hpp"
#include "engine/limits.hpp"
#include "engine/screen_data.hpp"
#include "scratch_path.hpp"
#include "script_run.hpp"

namespace {

// Parses screen text straight from memory against the app's own component types, so a case needs
// no file on disk. The path and the screen name are fixed labels, and the parsed screen itself is
// dropped: an empty list means the text was accepted.
engine::Problems problems_of(const std::string& text) {
  engine::Problems problems;
  engine::parse_screen(text, "screens/Bad.json", "Bad", app::builtin_types(), problems);
  return problems;
}

// Ends each problem with a newline, the one control character that the printable check below lets
// through.
std::string all_of(const engine::Problems& problems) {
  std::string out;
  for (const auto& p : problems) {
    out += p.str() + "\n";
  }
  return out;
}

// No byte that a terminal acts on: no C0 control but the newlines between lines, no DEL.
bool printable(const std::string& text) {
  for (const char c : text) {
    // Plain char may be signed. Without the cast, each byte of a UTF-8 letter or ellipsis would
    // compare as negative, fall below 0x20 and be taken for a control character.
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\n') || b == 0x7f) {
      return false;
    }
  }
  return true;
}

TEST(Echo, EscapesWhatCouldActOnATerminalAndCutsLongValues) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"Menu", "Menu"},
      {std::string("Me\0nu", 5), "Me\\0nu"},
      {"\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
      {"a\xff"
       "b",
       "a\\xffb"},
      {"\xc2\x9b"
       "2J",
       "\\u009b2J"},                                 // the one-byte CSI, as UTF-8
      {"\xe2\x82", "\\xe2\\x82"},                    // a cut sequence
      {"\xc0\xaf", "\\xc0\\xaf"},                    // an overlong '/'
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},           // the same in three bytes
      {"\xe0\x82\x9b", "\\xe0\\x82\\x9b"},           // the one-byte CSI, overlong in three
      {"\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},  // and in four
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"back\\slash", "back\\\\slash"},              // so that an escape in the file reads as one
      {"Giải đặc biệt", "Giải đặc biệt"},
      {std::string(80, 'x'), std::string(80, 'x')},
      {std::string(81, 'x'), std::string(80, 'x') + "\xe2\x80\xa6"},
      {std::string(10'000'000, '\x1b'),
       [] {
         std::string s;
         for (int i = 0; i < 80; ++i) {
           s += "\\x1b";
         }
         return s + "\xe2\x80\xa6";
       }()},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::echo(c.in), c.out) << engine::printable(c.in.substr(0, 100));
  }
  EXPECT_EQ(engine::in_quotes("a\x1b"), "\"a\\x1b\"");
  // A path keeps its start and its end, which names the file; it is escaped the same way.
  const std::string e = "\xe2\x80\xa6";
  const struct {
    std::string in;
    std::string out;
  } paths[] = {
      {"/tmp/a\x1b", "/tmp/a\\x1b"},
      {std::string(80, 'p'), std::string(80, 'p')},
      {"/" + std::string(100, 'p') + "/history.json",
       "/" + std::string(39, 'p') + e + std::string(27, 'p') + "/history.json"},
      {std::string(100'000, '\x1b') + "é",
       [&e] {
         std::string s;
         for (int i = 0; i < 79; ++i) {
           s += (i == 40 ? e : "") + "\\x1b";
         }
         return s + "é";
       }()},
  };
  for (const auto& c : paths) {
    EXPECT_EQ(engine::echo_path(c.in), c.out) << engine::printable(c.in.substr(0, 100));
  }

  // A whole line keeps its own backslashes and is never cut.
  EXPECT_EQ(engine::printable("C:\\x \x1b" + std::string(200, 'y')),
            "C:\\x \\x1b" + std::string(200, 'y'));
}

// Millions of small values under the size cap are refused once the bound is passed, with one
// problem, before a tree of them is built; up to the bound they are read (and judged).
TEST(BadInput, AFileOfTooManyValuesIsRefusedAtTheBound) {
  const auto objects = [](std::size_t n) {
    std::string text = R"({"objects": [)";
    for (std::size_t i = 0; i < n; ++i) {
      text += i == 0 ? "{}" : ",{}";
    }
    return text + "]}";
  };
  const auto many = problems_of(objects(engine::limits::kJsonValues + 10));
  ASSERT_EQ(many.size(), 1u) << all_of(many);
  EXPECT_EQ(many[0].code, engine::Code::TooManyValues) << many[0].str();
  EXPECT_EQ(many[0].place, "objects");
  EXPECT_EQ(many[0].text(), "more than 500000 values; expected at most 500000 in one file");
  const auto fewer = problems_of(objects(engine::limits::kJsonValues - 10));
  ASSERT_FALSE(fewer.empty());
  EXPECT_NE(fewer[0].code, engine::Code::TooManyValues) << fewer[0].str();
}

TEST(BadInput, DeepNestingIsRefusedAtOnceWithItsOwnMessage) {
  for (const auto& [open, close] : {std::pair{"[", "]"}, std::pair{"{\"a\": ", "}"}}) {
    std::string text = R"({"objects": )";
    for (int i = 0; i < 80'000; ++i) {
      text += open;
    }
    text += "1";
    for (int i = 0; i < 80'000; ++i) {
      text += close;
    }
    text += "}";
    const auto problems = problems_of(text);
    ASSERT_EQ(problems.size(), 1u) << all_of(problems);
    EXPECT_EQ(problems[0].code, engine::Code::TooDeep) << problems[0].str();
    EXPECT_EQ(problems[0].fact("depth"), "64");
  }
  // Sixty-four levels are still read.
  std::string text = R"({"objects": [], "camera": )";
  for (int i = 0; i < 62; ++i) {
    text += "[";
  }
  for (int i = 0; i < 62; ++i) {
    text += "]";
  }
  const auto problems = problems_of(text + "}");
  ASSERT_EQ(problems.size(), 1u) << all_of(problems);
  EXPECT_EQ(problems[0].code, engine::Code::WrongType);
  EXPECT_EQ(problems[0].place, "camera");
}

// Keys given twice in every object of a deep nest: once an O(n^2) flood of messages.
TEST(BadInput, AFileListsItsFirstHundredProblemsAndCountsTheRest) {
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 500; ++i) {
    text += std::string(i == 0 ? "" : ", ") + R"({"name": "Same", "name": "Same"})";
  }
  text += "]}";
  const auto problems = problems_of(text);
  ASSERT_EQ(problems.size(), 101u);
  EXPECT_EQ(engine::total(problems), 999u);  // 500 keys given twice, 499 names used again
  EXPECT_EQ(problems.back().count, 899u);
  EXPECT_EQ(problems.back().code, engine::Code::TooManyProblems);
  EXPECT_EQ(problems.back().str(),
            "screens/Bad.json: 899 more problems past the first 100, not listed");
  // The counts per file and in all see the unlisted ones too.
  const auto counts = app::count_by_file(problems, {});
  ASSERT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts[0].errors, 999u);
}

TEST(BadInput, MessagesEchoNamesEscapedAndShort) {
  const std::string big(10'000'000, 'N');
  const struct {
    const char* what;
    std::string text;
    // A fragment to find in the messages. Quotes are added outside the cut, so the long reference
    // still ends in a closing quote after its 80 characters and the ellipsis.
    std::string shown;
  } cases[] = {
      {"ESC in a reference",
       R"({"objects": [{"name": "B", "button": {"object": "\u001b]0;x\u0007", "call": "Quit.clickHome"}}]})",
       "\"\\x1b]0;x\\x07\""},
      {"NUL in a reference",
       R"({"objects": [{"name": "B", "button": {"object": "Menu\u0000x", "call": "Quit.clickHome"}}]})",
       "\"Menu\\0x\""},
      {"a ten-megabyte key", R"({"objects": [], ")" + big + R"(": 1})",
       std::string(80, 'N') + "\xe2\x80\xa6"},
      {"a ten-megabyte reference",
       R"({"objects": [{"name": "B", "button": {"object": ")" + big +
           R"(", "call": "Quit.clickHome"}}]})",
       std::string(80, 'N') + "\xe2\x80\xa6\""},
  };
  for (const auto& c : cases) {
    const auto problems = problems_of(c.text);
    const std::string all = all_of(problems);
    EXPECT_NE(all.find(c.shown), std::string::npos) << c.what << ":\n" << all.substr(0, 2000);
    EXPECT_TRUE(printable(all)) << c.what;
    // With ten megabytes going in, this bound on all messages together shows that none of them
    // carries the whole value.
    EXPECT_LT(all.size(), 2000u) << c.what;
  }
}

TEST(BadInput, ALabelTextWithAControlCharacterIsRefusedWhereItIs) {
  const struct {
    const char* text;
    const char* found;
  } cases[] = {
      {R"(07\u0000 hidden)", "\\0 at character 3"},
      {R"(\u001b[2J)", "\\x1b at character 1"},
      {R"(a\nb)", "\\x0a at character 2"},
      {R"(\u009b)", "\\u009b at character 1"},
  };
  for (const auto& c : cases) {
    for (const char* key : {"text", "rolling"}) {
      const auto problems = problems_of(R"({"objects": [{"name": "A", "label": {")" +
                                        std::string(key) + R"(": ")" + c.text + R"("}}]})");
      ASSERT_EQ(problems.size(), 1u) << c.text << all_of(problems);
      EXPECT_EQ(problems[0].place, std::string("objects[0].label.") + key);
      EXPECT_EQ(problems[0].code, engine::Code::NotAllowed) << problems[0].str();
      EXPECT_EQ(problems[0].fact("found"), c.found) << problems[0].str();
    }
  }
  EXPECT_TRUE(
      problems_of(R"({"objects": [{"name": "A", "label": {"text": "Số đặc biệt ✓"}}]})").empty());
}

TEST(BadInput, NumbersInMessagesAreShownAsTheyAre) {
  const auto problems =
      problems_of(R"({"objects": [{"name": "A", "label": {"text": "x", "size": 400.0001}}]})");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].code, engine::Code::OutOfRange);
  EXPECT_EQ(problems[0].fact("high"), "400");
  EXPECT_EQ(problems[0].fact("found"), "400.0001");
  EXPECT_EQ(problems[0].text(),
            "expected a text height in canvas pixels from 0 to 400, found 400.0001");
}

// A digit walk that passes with everything authored but the speed and the counters.
std::string walk(const std::string& values, float board_x = 1.0f) {
  // The order of the objects matters to the callers: the labels D0 to D23 take indexes 0 to 23,
  // Board is 24 and T is 25, hence the "objects[25]" in the places they expect. The extra values
  // are pasted in right after "maxjp", so they must start with a comma.
  std::string labels;
  std::string refs;
  for (int n = 0; n < 24; ++n) {
    labels += R"({"name": "D)" + std::to_string(n) + R"(", "label": {"text": "?"}},)";
    refs += R"("text)" + std::to_string(n) + R"(": "D)" + std::to_string(n) + R"(", )";
  }
  std::string points;
  // All ten points share one position, so board_x alone decides how large the coordinates are.
  for (int n = 0; n < 10; ++n) {
    points += std::string(n == 0 ? "" : ", ") + R"({"name": "P)" + std::to_string(n) +
              R"(", "position": [)" + std::to_string(board_x) + ", 1]}";
  }
  return R"({"objects": [)" + labels +
         R"({"name": "Board", "components": [{"type": "Waypoints"}], "children": [)" + points +
         R"(]}, {"name": "T", "components": [{"type": "Conquay1", "values": {)" + refs +
         R"("max": 46, "minjp": 1, "maxjp": 5)" + values + "}}]}]}";
}

TEST(BadInput, AWalkThatCannotMoveIsRefusedAndOneThatNeverEndsIsWarned) {
  EXPECT_TRUE(problems_of(walk(R"(, "speed": 0.0001)")).empty());
  for (const auto& [speed, x] : {std::pair{"1e-30", 1.0f}, std::pair{"0.0001", 90000.0f}}) {
    const auto slow = problems_of(walk(std::string(R"(, "speed": )") + speed, x));
    ASSERT_EQ(slow.size(), 1u) << all_of(slow);
    EXPECT_EQ(slow[0].place, "objects[25].components[0].values.speed");
    EXPECT_NE(slow[0].text().find("too small to move a token"), std::string::npos) << slow[0].str();
  }
  // A counter outside its table: allowed (the walk simply never ends there), so a warning.
  for (const char* counter : {"0", "-2147483648", "2147483647", "99"}) {
    const std::string folder = scratch_path("walk_counter").string();
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/build.json") << R"({"screens": ["W"]})";
    std::ofstream(folder + "/W.json") << walk(std::string(R"(, "soht1": )") + counter);
    const auto build = engine::load_build(folder, app::builtin_types());
    std::filesystem::remove_all(folder);
    EXPECT_TRUE(build.problems.empty()) << all_of(build.problems);
    ASSERT_EQ(build.warnings.size(), 1u) << counter;
    EXPECT_EQ(build.warnings[0].place, "objects[25].components[0].values.soht1");
    EXPECT_NE(build.warnings[0].text().find("never ends"), std::string::npos);
  }
}

// Gives each test a folder named after it, holding one valid screen, Home. The test writes the
// list of screens itself and then loads or checks the folder.
class BuildFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        scratch_path("bad_build_" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "Home.json") << R"({"objects": []})";
  }
  void TearDown() override {
    // One test takes away the right to read the folder, and remove_all has to list it. The rights
    // must come back first; TearDown also runs after a failed ASSERT.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(folder_);
  }
  // Opening the stream truncates the file, so a second call within a test replaces the list.
  void list(const std::string& text) { std::ofstream(folder_ / "build.json") << text; }
  std::filesystem::path folder_;
};

TEST_F(BuildFolder, TheNamesOfTheListAndTheSchemaAreTaken) {
  for (const char* name : {"build", "schema"}) {
    list(R"({"screens": ["Home", ")" + std::string(name) + R"("]})");
    const auto build = engine::load_build(folder_.string(), app::builtin_types());
    ASSERT_EQ(build.problems.size(), 1u) << all_of(build.problems);
    EXPECT_EQ(build.problems[0].place, "screens[1]");
    EXPECT_EQ(build.problems[0].code, engine::Code::ScreenNameTaken) << build.problems[0].str();
    EXPECT_EQ(build.problems[0].fact("screen"), name);
  }
}

TEST_F(BuildFolder, AHundredThousandMissingScreensAreCountedNotListed) {
  std::string names = "\"Home\"";
  for (int i = 0; i < 100'000; ++i) {
    names += ", \"S" + std::to_string(i) + "\"";
  }
  list(R"({"screens": [)" + names + "]}");
  const auto build = engine::load_build(folder_.string(), app::builtin_types());
  // 100 listed problems and the entry that counts the other 99,900.
  EXPECT_EQ(build.problems.size(), 101u);
  EXPECT_EQ(engine::total(build.problems), 100'000u);
  const auto check = run_lotto({"check", folder_.string()});
  EXPECT_EQ(check.code, 3);
  EXPECT_NE(check.err.find("100000 errors and 0 warnings in " + folder_.string()),
            std::string::npos);
  // Less than one byte per missing screen, so the command's output cannot be naming them all.
  EXPECT_LT(check.err.size(), 100'000u);
}

TEST_F(BuildFolder, AFolderThatCannotBeListedIsAnError) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root lists any folder";
  }
  list(R"({"screens": ["Home"]})");
  std::filesystem::permissions(
      folder_, std::filesystem::perms::owner_write | std::filesystem::perms::owner_exec);
  const auto build = engine::load_build(folder_.string(), app::builtin_types());
  ASSERT_EQ(build.problems.size(), 1u) << all_of(build.problems);
  EXPECT_EQ(build.problems[0].file, folder_.string());
  EXPECT_EQ(build.problems[0].code, engine::Code::FolderUnlisted);
}

TEST(BadInput, ScriptFramesAndDurationsAreBounded) {
  // The first count does not fit in 32 bits and must still get the range message, not wrap into
  // range. Every ordered comparison with nan is false, so a check for "below 0 or above 60" alone
  // would let it through.
  const struct {
    const char* line;
    const char* message;
  } cases[] = {
      {"frames 99999999999", "from 0 to 1000000"},
      {"frames 1000001", "from 0 to 1000000"},
      {"frames 1 3e38", "from 0 to 60"},
      {"frames 1 60.001", "from 0 to 60"},
      {"frames 1 nan", "from 0 to 60"},
      {"open Menu\x1b]0;x\x07", "no screen named \"Menu\\x1b]0;x\\x07\""},
      {"press \x1b[2J", "no button named \"\\x1b[2J\""},
      {"\xff\xfe", "unknown command \"\\xff\\xfe\""},
  };
  for (const auto& c : cases) {
    const auto r = run_script(std::string(c.line) + "\n", {});
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_TRUE(printable(r.err)) << engine::printable(r.err);
  }
  // Both bounds are themselves allowed: a million frames, and one frame of 60 seconds.
  EXPECT_EQ(run_script("frames 1000000\nframes 1 60\n", {}).code, 0);
}

TEST(BadInput, RandomValuesLeaveNoneOut) {
  // An entry left empty is refused in the middle, at either end, and when it holds just a space.
  for (const char* bad : {"5,,6", "5,", ",5", "5, ,6"}) {
    EXPECT_THROW(cli::read_random_values(bad), cli::BadValue) << bad;
  }
  EXPECT_EQ(cli::read_random_values("5, 6,7"), (std::vector<std::int32_t>{5, 6, 7}));
  // Spaces and newlines separate values without any comma.
  EXPECT_EQ(cli::read_random_values("5 6\n7"), (std::vector<std::int32_t>{5, 6, 7}));
}

TEST(BadInput, TheWindowIsAtMost8K) {
  int w = 0;
  int h = 0;
  cli::read_size("7680x4320", w, h);
  cli::read_size("4320x7680", w, h);
  EXPECT_EQ(w, 4320);
  // The limit is on each side, not on the area: 4321x4321 has fewer pixels than 7680x4320, yet its
  // shorter side is over 4320. The two accepted sizes above show that either side may be the long
  // one.
  for (const char* bad : {"16384x16384", "7681x100", "4321x4321"}) {
    try {
      cli::read_size(bad, w, h);
      ADD_FAILURE() << bad;
    } catch (const cli::BadValue& e) {
      EXPECT_NE(std::string(e.what()).find("at most 7680x4320"), std::string::npos) << e.what();
    }
  }
}

}  // namespace

namespace {

// The heaviest text a screen may carry is bounded as a whole, however each label keeps within its
// own bounds: many labels at the largest size, or of the longest text, are refused together.
TEST(BadInput, AScreensTextIsBoundedAsAWhole) {
  const auto labels = [](int count, const std::string& text, int size) {
    std::string objects;
    for (int i = 0; i < count; ++i) {
      objects += std::string(i == 0 ? "" : ", ") + R"({"name": "L)" + std::to_string(i) +
                 R"(", "rect": [0, 0, 720, 1280], "label": {"text": ")" + text + R"(", "size": )" +
                 std::to_string(size) + "}}";
    }
    return R"({"objects": [)" + objects + "]}";
  };
  for (const auto& heavy :
       {labels(4000, std::string(256, '8'), 400), labels(2, "88", 400), labels(1400, "88", 10)}) {
    const auto problems = problems_of(heavy);
    ASSERT_EQ(problems.size(), 1u) << all_of(problems).substr(0, 1000);
    EXPECT_EQ(problems[0].place, "objects");
    EXPECT_EQ(problems[0].code, engine::Code::TextAreaTooLarge) << problems[0].str();
    EXPECT_EQ(problems[0].fact("limit"), "500000");
  }
  // Up to the bound they pass: few large labels or many small ones.
  EXPECT_TRUE(problems_of(labels(1, "88", 400)).empty());
  EXPECT_TRUE(problems_of(labels(1300, "88", 10)).empty());
}

}  // namespace

namespace {

TEST(BadInput, AScreenHasAtMost4096Objects) {
  std::string objects;
  for (int i = 0; i < 4097; ++i) {
    objects += std::string(i == 0 ? "" : ", ") + R"({"name": "O)" + std::to_string(i) + R"("})";
  }
  const auto problems = problems_of(R"({"objects": [)" + objects + "]}");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].code, engine::Code::TooManyObjects);
  EXPECT_EQ(problems[0].place, "objects");
  EXPECT_EQ(problems[0].fact("count"), "4097");
  EXPECT_EQ(problems[0].fact("limit"), "4096");
}

}  // namespace
