/*
 * Feeds hand-written screen files and whole build folders to the loader and checks what it
 * reports: the code, the place inside the file and the facts of each problem. Most screen cases
 * grow from one valid text, a timed draw or a digit walk, with a piece swapped or added, so the
 * places they expect depend on the order in which the builders lay the objects out. Single texts
 * go through the parser under an invented file name and touch no disk. The build list tests write
 * real folders under a path of this process, load them, and compare problems and warnings in the
 * order they come, since that order is part of what is promised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/builtin_types.hpp"
#include "engine/duplicate_keys.hpp"
#include "engine/screen_data.hpp"
#include "scratch_path.hpp"

namespace {

// A valid eight-label timed draw; each bad case below changes one thing in it.
std::string timed(const std::string& values = R"("max": 46, "maxjp": 46)",
                  const std::string& extra_objects = "") {
  // Labels L0 to L7 become objects[0] to objects[7], and the refs tie text0 to text7 to them.
  // Every ref ends in a comma, so whatever is passed as values must hold at least one pair, or the
  // JSON breaks.
  std::string labels;
  std::string refs;
  for (int n = 0; n < 8; ++n) {
    labels += R"({"name": "L)" + std::to_string(n) + R"(", "label": {"text": "??"}},)";
    refs += R"("text)" + std::to_string(n) + R"(": "L)" + std::to_string(n) + R"(", )";
  }
  // Extra objects go between the labels and the draw, so the first of them is objects[8] and each
  // one pushes Draw and B one place on. With none, Draw is objects[8]; with one, it is objects[9].
  // An extra text must end in its own comma. Moving a piece here shifts the places that the cases
  // below spell out.
  return R"({"objects": [)" + labels + extra_objects +
         R"({"name": "Draw", "components": [{"type": "Hienso9sovietlott", "values": {)" + refs +
         values +
         R"(}}]}, {"name": "B", "button": {"object": "Draw", "call": "Hienso9sovietlott.ButtonClick"}}]})";
}

// Parses a text under the name screens/Bad.json and hands back its problems. It also holds each
// caller to one rule of the parser: a screen comes back exactly when no problem was listed, so a
// fault can neither pass in silence nor be listed beside a usable screen.
engine::Problems problems_of(const std::string& text) {
  engine::Problems problems;
  const auto screen =
      engine::parse_screen(text, "screens/Bad.json", "Bad", app::builtin_types(), problems);
  // EXPECT rather than ASSERT, because a function that returns a value cannot use the fatal form.
  EXPECT_EQ(screen.has_value(), problems.empty());
  return problems;
}

// The base text must be good by itself, or the bad cases built on it would prove nothing about the
// one thing they change.
TEST(ScreenData, AValidScreenLoadsWholly) {
  engine::Problems problems;
  const auto screen = engine::parse_screen(timed(), "f.json", "F", app::builtin_types(), problems);
  // Fatal, because the lines after it look inside the screen.
  ASSERT_TRUE(screen) << problems[0].str();
  // Eight labels, the draw and its button make ten, which puts the button at index 9.
  EXPECT_EQ(screen->objects.size(), 10u);
  EXPECT_EQ(screen->objects[9].button->call(), "Hienso9sovietlott.ButtonClick");
}

TEST(ScreenData, EveryBadFileNamesTheFileThePlaceAndWhatWasExpected) {
  // Each case names the problem by its code and exact place, and by the one fact that tells it
  // apart; a component type's own rule is told by its words.
  struct Fact {
    // Both null means the case is told by its code and place alone. The name "text" is special:
    // its value need only occur somewhere in the message, while any other fact must be equal in
    // full.
    const char* name = nullptr;
    const char* value = nullptr;
  };
  // One bad text and the single problem it must bring out. The text may bring out others too; the
  // loop after the table looks for this one among them.
  struct Case {
    const char* what;
    std::string text;
    const char* place;
    engine::Code code;
    Fact fact;
  };
  // A board with two points, too few for a walk. The walk cases that share it are about other
  // fields, or about this very shortage, so they cannot expect their problem to be the only one.
  // It counts as one object of the list, as its points are nested children.
  const std::string board =
      R"({"name": "Board", "components": [{"type": "Waypoints"}], "children": [)"
      R"({"name": "P0"}, {"name": "P1"}]},)";
  // A walk needs 24 labels, D0 to D23, tied to text0 to text23. They fill objects[0] to
  // objects[23], the board is objects[24], and so the walk itself is objects[25] in every place
  // below.
  std::string walk_labels;
  std::string walk_refs;
  for (int n = 0; n < 24; ++n) {
    walk_labels += R"({"name": "D)" + std::to_string(n) + R"(", "label": {"text": "?"}},)";
    walk_refs += R"("text)" + std::to_string(n) + R"(": "D)" + std::to_string(n) + R"(", )";
  }
  const Case cases[] = {
      {"syntax",
       "{\n  \"objects\": [\n    {\"name\": }\n  ]\n}",
       "line 3, column 14",
       engine::Code::InvalidJson,
       {}},
      {"not an object", "[1, 2]", "", engine::Code::WrongType, {"found", "a list"}},
      {"number too large for any type",
       R"({"objects": [], "x": 730511e824609351})",
       "",
       engine::Code::InvalidJson,
       {}},
      {"no objects", "{}", "", engine::Code::Missing, {"key", "objects"}},
      {"unknown key",
       R"({"objects": [], "colour": 3})",
       "colour",
       engine::Code::UnknownKey,
       {"expected", "one of: $schema, camera, objects"}},
      {"unknown type",
       timed("\"max\": 46, \"maxjp\": 46",
             R"({"name": "X", "components": [{"type": "Lottery"}]},)"),
       "objects[8].components[0].type",
       engine::Code::UnknownType,
       {"type", "Lottery"}},
      {"unknown field",
       timed(R"("max": 46, "maxjp": 46, "maxx": 3)"),
       "objects[8].components[0].values.maxx",
       engine::Code::UnknownField,
       {"field", "maxx"}},
      {"wrong value type",
       timed(R"("max": "46", "maxjp": 46)"),
       "objects[8].components[0].values.max",
       engine::Code::WrongType,
       {"expected", "an integer (32-bit)"}},
      {"fractional integer",
       timed(R"("max": 46.5, "maxjp": 46)"),
       "objects[8].components[0].values.max",
       engine::Code::WrongType,
       {"expected", "an integer (32-bit)"}},
      {"integer out of range",
       timed(R"("max": 4294967296, "maxjp": 46)"),
       "objects[8].components[0].values.max",
       engine::Code::WrongType,
       {"found", "4294967296"}},
      {"missing label",
       timed(R"("max": 46, "maxjp": 46, "text0": "Nowhere")"),
       "objects[8].components[0].values.text0",
       engine::Code::NoSuchObject,
       {"object", "Nowhere"}},
      {"object without a label",
       timed(R"("max": 46, "maxjp": 46, "text0": "Draw")"),
       "objects[8].components[0].values.text0",
       engine::Code::NoLabel,
       {"object", "Draw"}},
      {"label not set",
       R"({"objects": [{"name": "D", "components": [{"type": "Hienso9soVL1", "values": {"max": 48, "maxjp": 48}}]}]})",
       "objects[0].components[0].values.text8",
       engine::Code::ComponentRule,
       {"text", "is not set"}},
      {"bounds too narrow",
       timed(R"("max": 6, "maxjp": 46)"),
       "objects[8].components[0].values.max",
       engine::Code::ComponentRule,
       {"text", "at least 7"}},
      {"empty bonus range",
       timed(R"("max": 46, "maxjp": 1)"),
       "objects[8].components[0].values.maxjp",
       engine::Code::ComponentRule,
       {"text", "at least 3"}},
      {"unknown operation",
       R"({"objects": [{"name": "B", "button": {"object": "B", "call": "Waypoints.Go"}}, {"name": "W", "components": [{"type": "Waypoints"}]}]})",
       "objects[0].button.call",
       engine::Code::UnknownOperation,
       {"operation", "Go"}},
      {"button without a target",
       timed(
           "\"max\": 46, \"maxjp\": 46",
           R"({"name": "C", "button": {"object": "L0", "call": "Hienso9sovietlott.ButtonClick"}},)"),
       "objects[8].button.object",
       engine::Code::NoComponent,
       {"object", "L0"}},
      {"duplicate name",
       timed("\"max\": 46, \"maxjp\": 46", R"({"name": "L3"},)"),
       "objects[8].name",
       engine::Code::DuplicateName,
       {"object", "L3"}},
      {"bad position",
       R"({"objects": [{"name": "A", "children": [{"name": "B", "position": [1]}]}]})",
       "objects[0].children[0].position",
       engine::Code::WrongType,
       {"found", "a list of 1"}},
      {"digit-walk max above 100",
       R"({"objects": [)" + walk_labels + board +
           R"({"name": "T", "components": [{"type": "Conquay1", "values": {)" + walk_refs +
           R"("max": 101, "minjp": 1, "maxjp": 5}}]}]})",
       "objects[25].components[0].values.max",
       engine::Code::ComponentRule,
       {"text", "from 8 to 100"}},
      {"board of two points",
       R"({"objects": [)" + walk_labels + board +
           R"({"name": "T", "components": [{"type": "Conquay1", "values": {)" + walk_refs +
           R"("max": 46, "minjp": 1, "maxjp": 5}}]}]})",
       "objects[25].components[0]",
       engine::Code::ComponentRule,
       {"text", "has 2 children; expected at least ten"}},
      {"bonus range of one value",
       R"({"objects": [)" + walk_labels + board +
           R"({"name": "T", "components": [{"type": "Conquay", "values": {)" + walk_refs +
           R"("max": 46, "minjp": 5, "maxjp": 6}}]}]})",
       "objects[25].components[0].values.maxjp",
       engine::Code::ComponentRule,
       {"text", "at least minjp + 2"}},
      {"digit-walk speed whose steering step is wider than the tolerance",
       R"({"objects": [)" + walk_labels + board +
           R"({"name": "T", "components": [{"type": "Conquay1", "values": {)" + walk_refs +
           R"("max": 46, "minjp": 1, "maxjp": 5, "speed": 7}}]}]})",
       "objects[25].components[0].values.speed",
       engine::Code::ComponentRule,
       {"text",
        "is 7: one steering step at the fixed frame of 1/60 s is 0.09333334 world units, wider "
        "than the arrival tolerance of 0.08, so the token could swing about a point for ever; "
        "expected a speed above 0 and below 6 world units a second"}},
      {"digit-walk speed of 0",
       R"({"objects": [)" + walk_labels + board +
           R"({"name": "T", "components": [{"type": "Conquay1", "values": {)" + walk_refs +
           R"("max": 46, "minjp": 1, "maxjp": 5, "speed": 0}}]}]})",
       "objects[25].components[0].values.speed",
       engine::Code::ComponentRule,
       {"text", "is 0: the token would never reach a point"}},
      // Presentation fields: how labels and buttons are drawn.
      {"unknown ball kind",
       timed("\"max\": 46, \"maxjp\": 46",
             R"({"name": "X", "label": {"text": "??", "ball": "gold"}},)"),
       "objects[8].label.ball",
       engine::Code::NotAllowed,
       {"found", "\"gold\""}},
      {"pair of a plain label",
       timed("\"max\": 46, \"maxjp\": 46", R"({"name": "X", "label": {"pair": "L1"}},)"),
       "objects[8].label.pair",
       engine::Code::PairWithoutBall,
       {}},
      {"pair with no label",
       timed("\"max\": 46, \"maxjp\": 46",
             R"({"name": "X", "label": {"ball": "main", "pair": "Draw"}},)"),
       "objects[8].label.pair",
       engine::Code::NoPairLabel,
       {"object", "Draw"}},
      {"pair with a ball",
       timed(
           "\"max\": 46, \"maxjp\": 46",
           R"({"name": "X", "label": {"ball": "main", "pair": "Y"}}, {"name": "Y", "label": {"ball": "main"}},)"),
       "objects[8].label.pair",
       engine::Code::PairIsBall,
       {"object", "Y"}},
      {"label paired twice",
       timed(
           "\"max\": 46, \"maxjp\": 46",
           R"({"name": "X", "label": {"ball": "main", "pair": "L1"}}, {"name": "Y", "label": {"ball": "main", "pair": "L1"}},)"),
       "objects[9].label.pair",
       engine::Code::PairTaken,
       {"object", "L1"}},
      {"rolling text too long",
       timed("\"max\": 46, \"maxjp\": 46",
             R"({"name": "X", "label": {"rolling": ")" + std::string(65, 'a') + R"("}},)"),
       "objects[8].label.rolling",
       engine::Code::TooLong,
       {"length", "65"}},
      {"reflected field that is not declared state",
       timed(
           "\"max\": 46, \"maxjp\": 46",
           R"({"name": "C", "button": {"object": "Draw", "call": "Hienso9sovietlott.ButtonClick", "spent": "max"}},)"),
       "objects[8].button.spent",
       engine::Code::NotAllowed,
       {"found", "\"max\""}},
      {"reflected field of a type with none",
       R"({"objects": [{"name": "B", "button": {"object": "W", "call": "Quit.clickHome", "busy": "running"}}, {"name": "W", "components": [{"type": "Quit"}]}]})",
       "objects[0].button.busy",
       engine::Code::NotAllowed,
       {"found", "\"running\""}},
      {"unknown key role",
       timed(
           "\"max\": 46, \"maxjp\": 46",
           R"({"name": "C", "button": {"object": "Draw", "call": "Hienso9sovietlott.ButtonClick", "role": "enter"}},)"),
       "objects[8].button.role",
       engine::Code::NotAllowed,
       {"found", "\"enter\""}},
      // What passes must be drawable at any window size: the bounds of what the window draws.
      {"label size past the limit",
       R"({"objects": [{"name": "A", "rect": [0, 0, 10, 10], "label": {"text": "x", "size": 20000}}]})",
       "objects[0].label.size",
       engine::Code::OutOfRange,
       {"high", "400"}},
      {"label text past the limit",
       R"({"objects": [{"name": "A", "label": {"text": ")" + std::string(257, 'x') + R"("}}]})",
       "objects[0].label.text",
       engine::Code::TooLong,
       {"length", "257"}},
      {"rect placed far outside",
       R"({"objects": [{"name": "A", "rect": [-3e38, 0, 10, 10]}]})",
       "objects[0].rect[0]",
       engine::Code::OutOfRange,
       {"found", "-3e+38"}},
      {"rect too wide",
       R"({"objects": [{"name": "A", "rect": [0, 0, 3e38, 10]}]})",
       "objects[0].rect[2]",
       engine::Code::OutOfRange,
       {"expected", "a width in canvas pixels"}},
      {"rect too tall",
       R"({"objects": [{"name": "A", "rect": [0, 0, 10, 3e38]}]})",
       "objects[0].rect[3]",
       engine::Code::OutOfRange,
       {"expected", "a height in canvas pixels"}},
      {"rect placed far below",
       R"({"objects": [{"name": "A", "rect": [0, 3e38, 10, 10]}]})",
       "objects[0].rect[1]",
       engine::Code::OutOfRange,
       {"expected", "a y in canvas pixels"}},
      {"position far away",
       R"({"objects": [{"name": "A", "position": [0, 0, -1e9]}]})",
       "objects[0].position[2]",
       engine::Code::OutOfRange,
       {"found", "-1000000000"}},
      {"camera height too small",
       R"({"camera": {"height": 1e-9}, "objects": []})",
       "camera.height",
       engine::Code::OutOfRange,
       {"low", "0.001"}},
      {"camera centre far away",
       R"({"camera": {"center": [0, 1e7]}, "objects": []})",
       "camera.center[1]",
       engine::Code::OutOfRange,
       {"high", "100000"}},
      // A key named twice would otherwise let its last value win without a word.
      {"duplicate key",
       timed(R"("max": 3, "max": 48, "maxjp": 46)"),
       "objects[8].components[0].values",
       engine::Code::DuplicateKey,
       {"key", "max"}},
      {"duplicate key at the top",
       R"({"objects": [], "objects": []})",
       "",
       engine::Code::DuplicateKey,
       {"key", "objects"}},
  };
  // Each case passes if one of its problems matches in full; the file name and the start of the
  // message are checked on all of them.
  for (const auto& c : cases) {
    const auto problems = problems_of(c.text);
    // Fatal, so a text that wrongly loads ends the whole table here and the later cases do not
    // run.
    ASSERT_FALSE(problems.empty()) << c.what;
    bool found = false;
    for (const auto& p : problems) {
      EXPECT_EQ(p.file, "screens/Bad.json") << c.what;
      // Finding the prefix at position 0 with a search that may start nowhere else is a test for
      // "starts with": the printed line must open with the file and a colon.
      EXPECT_EQ(p.str().rfind("screens/Bad.json: ", 0), 0u) << c.what;
      // True at once when the case names no fact. For a component's own rule the wording is
      // searched for a part, such as "at least 7"; for the rest the fact must equal the value, so
      // "65" does not match "650".
      const bool told =
          c.fact.name == nullptr || (std::string_view(c.fact.name) == "text"
                                         ? p.fact("text").find(c.fact.value) != std::string::npos
                                         : p.fact(c.fact.name) == c.fact.value);
      // Code, place and fact must meet in one and the same problem. The right code at one place
      // and the right place under another code do not add up to a match.
      found = found || (p.code == c.code && p.place == c.place && told);
    }
    // Gathered for the failure message only, so that a miss shows what was reported in its stead.
    std::string all;
    for (const auto& p : problems) {
      all += "\n  " + p.str();
    }
    EXPECT_TRUE(found) << c.what << ": expected code " << static_cast<int>(c.code) << " at \""
                       << c.place << "\" with " << (c.fact.name ? c.fact.name : "") << " "
                       << (c.fact.value ? c.fact.value : "") << " in:" << all;
  }
}

// A key named more than once is one problem of its object, however often it comes; each object
// and each key is its own problem.
TEST(ScreenData, EachDuplicateKeyIsReportedOnceWhereItIs) {
  struct Case {
    const char* text;
    std::vector<std::string> problems;  // "place: key"
  };
  // The key "a" given three times is still one problem. The nested case has "k" twice in p and
  // once in q, which is one problem for p and none for q; the last case uses "a" in two different
  // objects and has none.
  const Case cases[] = {
      {R"({"a": 1, "a": 2, "a": 3})", {": a"}},
      {R"({"a": 1, "b": 2, "a": 3, "b": 4, "a": 5})", {": a", ": b"}},
      {R"({"o": [{"k": 1, "k": 2}, {"k": 3, "k": 4, "k": 5}]})", {"o[0]: k", "o[1]: k"}},
      {R"({"p": {"k": 1, "q": {"k": 2}, "k": 3}})", {"p: k"}},
      {R"({"a": 1, "b": {"a": 2}})", {}},
  };
  for (const auto& c : cases) {
    engine::Problems problems;
    {
      // The per-file wrapper lives in a block of its own, and the list is read only after that
      // block has closed.
      engine::FileProblems file(std::string("f.json"), problems);
      engine::find_duplicate_keys(c.text, file);
    }
    std::vector<std::string> found;
    for (const auto& p : problems) {
      EXPECT_EQ(p.code, engine::Code::DuplicateKey) << p.str();
      // The outermost object has an empty place, which is why its entries in the table begin with
      // the colon.
      found.push_back(p.place + ": " + p.fact("key"));
    }
    // Compares whole lists, so an extra report, a missing one or another order all fail.
    EXPECT_EQ(found, c.problems) << c.text;
  }
}

// One reading both checks the keys and builds the tree: the tree is the plain parse's, last value
// of a doubled key included, and a text that breaks gets the one message saying where, not its
// duplicate keys too.
TEST(ScreenData, ReadingJsonBuildsThePlainTreeAndABrokenTextGetsOneMessage) {
  // Holds negative, fractional, boolean, null and nested values, then names "a" again. The list is
  // replaced by 7 in the finished tree, so the comparison below also shows that the first value
  // leaves nothing behind.
  const std::string good = R"({"a": [1, -2, 3.5, true, null, "x"], "b": {"c": {}}, "a": 7})";
  engine::Problems problems;
  std::optional<nlohmann::json> read;
  {
    engine::FileProblems file(std::string("f.json"), problems);
    read = engine::read_json(good, file);
  }
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(*read, nlohmann::json::parse(good));
  // A doubled key is reported without costing the caller the tree: both come back from the same
  // reading.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].code, engine::Code::DuplicateKey);
  EXPECT_EQ(problems[0].fact("key"), "a");

  // The list is used again, and the problem of the first text would otherwise count towards the
  // single one expected of the second.
  problems.clear();
  {
    engine::FileProblems file(std::string("f.json"), problems);
    // The doubled "a" is read before the text breaks, so the reader has already met it when it
    // fails; it must still give only the syntax message. The wrong bracket follows one space on
    // the second line, hence column 2.
    read = engine::read_json("{\"a\": 1, \"a\": 2,\n ]", file);
  }
  EXPECT_FALSE(read.has_value());
  ASSERT_EQ(problems.size(), 1u) << problems[0].str();
  EXPECT_EQ(problems[0].place, "line 2, column 2");
  EXPECT_EQ(problems[0].code, engine::Code::InvalidJson);
}

// Texts are bounded in characters, as the schema counts them: "\u00e9" is two bytes of UTF-8, so a
// text at its limit has twice as many bytes as characters and still passes.
TEST(ScreenData, TextLimitsCountCharactersNotBytes) {
  // Gives n characters in 2n bytes: 64 of them take 128 bytes, which a limit counted in bytes
  // would refuse.
  const auto accents = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) {
      s += "\xc3\xa9";
    }
    return s;
  };
  struct Case {
    const char* what;
    std::string label;
    const char* problem;  // empty: the label passes
  };
  // Limits are tried in pairs, at the last length that passes and one character past it, so a
  // limit that is off by one fails on one side or the other.
  const Case cases[] = {
      {"rolling at the limit", R"({"ball": "main", "rolling": ")" + accents(64) + "\"}", ""},
      {"rolling past it", R"({"ball": "main", "rolling": ")" + accents(65) + "\"}",
       "at most 64 characters, found 65 characters"},
      {"done at the limit", R"({"done": ")" + accents(64) + "\"}", ""},
      {"done past it", R"({"done": ")" + accents(65) + "\"}",
       "at most 64 characters, found 65 characters"},
      {"text at the limit", R"({"text": ")" + accents(256) + "\"}", ""},
      {"text past it", R"({"text": ")" + accents(257) + "\"}", "at most 256 characters, found 257"},
  };
  for (const auto& c : cases) {
    // The label is set into one extra object of an otherwise valid screen, so any problem that
    // turns up comes from the label.
    const auto problems =
        problems_of(timed(R"("max": 46, "maxjp": 46)",
                          R"({"name": "X", "rect": [0, 0, 100, 100], "label": )" + c.label + "},"));
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(problems.empty()) << c.what << ": " << problems.front().str();
    } else {
      // One problem and no more: a text that is too long must not set off a second complaint about
      // the same label.
      ASSERT_EQ(problems.size(), 1u) << c.what;
      EXPECT_NE(problems[0].text().find(c.problem), std::string::npos)
          << c.what << ": " << problems[0].str();
    }
  }
}

// A steering step of 0.8 x speed x 1/60 s, in float, is no wider than 0.08 for every speed below
// 6, and 6 itself is just too fast.
TEST(ScreenData, TheFastestDigitWalkSpeedIsTheLastFloatBelowSix) {
  std::string labels;
  std::string refs;
  for (int n = 0; n < 24; ++n) {
    labels += R"({"name": "D)" + std::to_string(n) + R"(", "label": {"text": "?"}},)";
    refs += R"("text)" + std::to_string(n) + R"(": "D)" + std::to_string(n) + R"(", )";
  }
  // Ten points are the fewest a walk's board may have, so here the speed is the only thing that
  // can be wrong, unlike in the cases with the board of two.
  std::string points;
  for (int n = 0; n < 10; ++n) {
    points += std::string(n == 0 ? "" : ", ") + R"({"name": "P)" + std::to_string(n) + R"("})";
  }
  // Takes the speed as text, so that the digits reach the parser just as written and the rounding
  // to float is the loader's.
  const auto walk = [&](const char* speed) {
    return R"({"objects": [)" + labels +
           R"({"name": "Board", "components": [{"type": "Waypoints"}], "children": [)" + points +
           R"(]}, {"name": "T", "components": [{"type": "Conquay1", "values": {)" + refs +
           R"("max": 46, "minjp": 1, "maxjp": 5, "speed": )" + speed + "}}]}]}";
  };
  // Floats just below 6 lie about 0.00000048 apart, so this text rounds to the nearest one under
  // 6, not to 6 itself.
  EXPECT_TRUE(problems_of(walk("5.9999995")).empty());
  // There is no lower limit but zero: a very slow token still arrives.
  EXPECT_TRUE(problems_of(walk("0.0001")).empty());
  const auto six = problems_of(walk("6"));
  ASSERT_EQ(six.size(), 1u);
  // 0.8 x 6 / 60 is 0.08 on paper, but in float it lands one step above the float nearest to 0.08,
  // and that is enough to be refused.
  EXPECT_NE(six[0].text().find("is 0.080000006 world units"), std::string::npos) << six[0].str();
}

// Someone mending a screen file should see all its faults in one run, so no stage of the check may
// stop at the first problem or keep a later stage from running.
TEST(ScreenData, OneRunListsEveryProblemOfAFile) {
  // The three are the unknown field "speed", a max of 2 where 7 is the least, and a maxjp of 2
  // where 3 is the least.
  const auto problems = problems_of(timed(R"("max": 2, "maxjp": 2, "speed": 1)"));
  // An unknown field does not hide the bound checks: all three are listed.
  EXPECT_EQ(problems.size(), 3u);
  const auto bounds = problems_of(timed(R"("max": 2, "maxjp": 2)"));
  EXPECT_EQ(bounds.size(), 2u);
  // One fault from each stage: reading the values, resolving names, the type's own check.
  const auto stages = problems_of(timed(
      R"("max": 2, "maxjp": 46, "speed": 1)",
      R"({"name": "C", "button": {"object": "Nobody", "call": "Hienso9sovietlott.ButtonClick"}},)"));
  // Pairs of code and place, in the order reported, so the comparison below also fixes the order
  // of the stages.
  std::vector<std::pair<engine::Code, std::string>> found;
  for (const auto& p : stages) {
    found.emplace_back(p.code, p.place);
  }
  // The order is by stage and not by object: the draw at objects[9] comes first for its unknown
  // field, then the button at objects[8] for its missing target, then the draw again for its
  // bound.
  EXPECT_EQ(found, (std::vector<std::pair<engine::Code, std::string>>{
                       {engine::Code::UnknownField, "objects[9].components[0].values.speed"},
                       {engine::Code::NoSuchObject, "objects[8].button.object"},
                       {engine::Code::ComponentRule, "objects[9].components[0].values.max"}}));
}

// Loads a folder whose list is wrong in several ways and expects the good screen to load all the
// same, with each fault told against the file it belongs to.
TEST(BuildList, ProblemsOfTheListAndItsFoldersAreAllReported) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_build_list_test");
  // Clears what an earlier run with the same process number may have left; a stray file there
  // would be reported as not listed.
  fs::remove_all(dir);
  fs::create_directories(dir);
  const auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on the disk before the folder is loaded.
    std::ofstream(dir / name) << text;
  };
  // Index 0 is the one good entry and index 2 names a file that is not there. The escape in index
  // 5 stays as it is in the raw string, so it is the JSON parser that turns it into a zero
  // character inside the name.
  write(
      "build.json",
      R"({"screens": ["Home", "../etc", "Missing", "Home", "/etc/passwd", "Ho\u0000me", "a/b"]})");
  write("Home.json",
        R"({"objects": [{"name": "Nav", "components": [{"type": "MNGMenuTonghop"}]}]})");
  // A valid screen that the list leaves out, to be reported as such and not loaded.
  write("Stray.json", R"({"objects": []})");
  const auto build = engine::load_build(dir.string(), app::builtin_types());
  using Seen = std::tuple<std::string, std::string, engine::Code>;  // file, place, code
  const auto seen = [](const engine::Problems& problems) {
    std::vector<Seen> out;
    for (const auto& p : problems) {
      // Only the file's own name is kept, because the folder's path changes with the process
      // number.
      out.emplace_back(fs::path(p.file).filename().string(), p.place, p.code);
    }
    return out;
  };
  // Home is listed twice but loaded once; the second entry is a problem of the list.
  EXPECT_EQ(build.screens.size(), 1u);
  // A name is never a path: none of screens[1], [4], [5] and [6] opens a file, inside the folder
  // or out of it.
  const std::vector<Seen> problems = {
      {"build.json", "screens[1]", engine::Code::NotAllowed},
      {"Missing.json", "", engine::Code::FileMissing},
      {"build.json", "screens[3]", engine::Code::ListedTwice},
      {"build.json", "screens[4]", engine::Code::NotAllowed},
      {"build.json", "screens[5]", engine::Code::NotAllowed},
      {"build.json", "screens[6]", engine::Code::NotAllowed},
      {"Stray.json", "", engine::Code::NotListed},
  };
  // The missing file's problem stands between those of screens[1] and screens[3], where its entry
  // is in the list, and the stray file comes after all the entries.
  EXPECT_EQ(seen(build.problems), problems);
  EXPECT_EQ(build.problems[2].fact("screen"), "Home");
  // A route to a screen the build lacks is a warning, not an error.
  std::vector<std::string> opened;
  for (const auto& w : build.warnings) {
    EXPECT_EQ(Seen(fs::path(w.file).filename().string(), w.place, w.code),
              Seen("Home.json", "objects[0].components[0]", engine::Code::OpensUnlisted));
    opened.push_back(w.fact("screen"));
  }
  // The menu component in Home can open both of these, and neither is in the list, so one
  // component gives two warnings at the same place.
  EXPECT_EQ(opened, std::vector<std::string>({"Menu", "Menu9dayso"}));
  fs::remove_all(dir);
}

TEST(BuildList, ScreensReadSideBySideReportInListOrder) {
  // More screens than the threads that share them out, each with a problem of its own, between
  // problems of the list itself: everything comes out in list order, as one screen after another.
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_build_order_test");
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Left open here; the loop adds the names and the closing brackets are written with the file.
  std::string list = R"({"screens": ["Home")";
  std::vector<std::string> expected;
  std::vector<std::string> expected_warnings;
  std::ofstream(dir / "Home.json") << R"({"objects": []})";
  for (int i = 1; i <= 12; ++i) {
    const std::string name = "S" + std::to_string(i);
    list += ", \"" + name + "\"";
    // Each screen has one fault and one source of warnings: a component type that does not exist,
    // numbered so that it can be told apart, and a menu whose routes the build lacks.
    std::ofstream(dir / (name + ".json"))
        << R"({"objects": [{"name": "Nav", "components": [{"type": "MNGMenuTonghop"}]}, )"
        << R"({"name": "O", "components": [{"type": "NoType)" << i << R"("}]}]})";
    expected.push_back(name + ".json");
    expected_warnings.push_back(name + ".json");
    // After S3, S6, S9 and S12 comes an entry that is a fault of the list itself. With Home at 0,
    // the first of these is screens[4], between the problems of S3 and S4.
    if (i % 3 == 0) {
      list += ", \"bad name\"";
      expected.push_back("screens[");
    }
  }
  std::ofstream(dir / "build.json") << list << "]}";
  const auto build = engine::load_build(dir.string(), app::builtin_types());
  // Brings a problem down to what the order is judged by: the screen's file name, or for the list
  // the first eight characters of the place, "screens[", which leaves out the index.
  const auto files = [](const engine::Problems& problems) {
    std::vector<std::string> out;
    for (const auto& p : problems) {
      out.push_back(p.file.substr(p.file.rfind('/') + 1) == "build.json"
                        ? p.place.substr(0, 8)
                        : p.file.substr(p.file.rfind('/') + 1));
    }
    return out;
  };
  std::string all;
  for (const auto& p : build.problems) {
    all += p.str() + "\n";
  }
  EXPECT_EQ(files(build.problems), expected) << all;
  // Each screen's warnings together, the screens in list order.
  auto warned = files(build.warnings);
  // Removes only neighbours that are equal. The two warnings of one screen fold into one entry,
  // but if another screen's warning came between them the name would stay twice and the comparison
  // would fail.
  warned.erase(std::unique(warned.begin(), warned.end()), warned.end());
  EXPECT_EQ(warned, expected_warnings);
  for (int i = 1; i <= 12; ++i) {
    // The closing quote is part of the search, so that NoType1 is not found inside NoType10,
    // NoType11 or NoType12.
    EXPECT_NE(all.find("NoType" + std::to_string(i) + "\""), std::string::npos) << i << all;
  }
  fs::remove_all(dir);
}

}  // namespace
