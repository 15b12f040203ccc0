// The `lotto` command line: every command's help, both spellings of an option's value, usage
// errors of one line, and the messages that name a bad value.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli_run.hpp"
#include "scratch_path.hpp"

namespace {

// Passes no frontends, so play and shot cannot run through this helper; the test that needs them
// calls run_lotto itself. `input` becomes standard input and is empty unless given. The streams
// are new on each call, so nothing printed by one run shows up in the next.
CliRun lotto(std::vector<std::string> args, const std::string& input = "") {
  return run_lotto(std::move(args), {}, input);
}

// A closing newline adds no entry and an empty text gives none, but an empty line in the middle is
// kept: "a\nb\n" gives two entries, "a\n\nb\n" three. The size check on an error's lines rests on
// this.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

TEST(CommandLine, BadOptionsAreOneLineAndWhereToReadMore) {
  struct Case {
    std::vector<std::string> args;
    // Searched for inside the first error line, so a row may hold just part of the wording, as
    // "--size \"0x5\"" does.
    const char* message;
    const char* help;  // the command whose help the second line names
  };
  // The "--size 720by1280" row gives no command and still expects play's help, because options
  // without a command are read as play's.
  const Case cases[] = {
      {{"run", "--seed", "x1"},
       "--seed \"x1\": expected a whole number from 0 to 4294967295",
       "run"},
      {{"run", "--seed=-1"}, "--seed \"-1\": expected a whole number", "run"},
      {{"run", "--seed"}, "--seed needs a value", "run"},
      {{"run", "--screens="}, "--screens needs a value", "run"},
      {{"run", "--seed", "1", "--seed=2"}, "--seed is given more than once", "run"},
      {{"run", "--random-values", "1,x,3"}, "value 2 (\"x\") is not a 32-bit integer", "run"},
      {{"run", "--random-values=,"}, "--random-values: no values", "run"},
      {{"run", "--random-values", "@/nonexistent/values"},
       "--random-values: cannot read the file \"/nonexistent/values\"",
       "run"},
      {{"run", "--fast"}, "unknown option \"--fast\"", "run"},
      {{"run", "a.txt", "b.txt"}, "at most one script", "run"},
      {{"check", "a", "b"}, "at most one folder", "check"},
      {{"check", "--seed", "1"}, "unknown option \"--seed\"", "check"},
      {{"check", "a", "--screens", "b"}, "DIR or --screens DIR, not both", "check"},
      {{"demo", "extra"}, "demo takes no arguments", "demo"},
      {{"schema", "extra"}, "schema takes no arguments", "schema"},
      {{"play", "extra"}, "play takes no arguments, only options", "play"},
      {{"--size", "720by1280"}, "--size \"720by1280\": expected WIDTHxHEIGHT", "play"},
      {{"play", "--frames", "0"}, "--frames \"0\": expected a whole number of frames", "play"},
      {{"play", "--renderer", "opengl"}, "--renderer \"opengl\": expected software or gpu", "play"},
      {{"shot", "Home", "--size=0x5", "--out", "x.png"}, "--size \"0x5\"", "shot"},
      {{"shot", "Home"}, "shot needs --out FILE.png", "shot"},
      {{"shot", "--out", "x.png"}, "shot takes one screen", "shot"},
  };
  for (const auto& c : cases) {
    const auto r = lotto(c.args);
    EXPECT_EQ(r.code, 2) << c.args[0] << " " << r.err;
    const auto said = lines(r.err);
    // Must be an ASSERT: the next lines index said[0] and said[1]. A failure here ends the whole
    // test, so the rows after it are not tried.
    ASSERT_EQ(said.size(), 2u) << r.err;
    EXPECT_NE(said[0].find(c.message), std::string::npos) << r.err;
    // rfind with position 0 can match at the very start only, which makes this a test of the
    // prefix.
    EXPECT_EQ(said[0].rfind("lotto: ", 0), 0u) << r.err;
    EXPECT_EQ(said[1], std::string("try 'lotto ") + c.help + " --help'");
    EXPECT_EQ(r.out, "");
  }
}

// The mistakes people make at a command line, each with the words that put it right and the
// exit code of its kind.
TEST(CommandLine, MistakesGetTheirFixAndTheHelpOfTheCommandTheyWereGivenTo) {
  namespace fs = std::filesystem;
  // The folder has to exist for the rows that pass it or the file in it. "none" is never created,
  // so that row gets the answer for a missing path rather than the one for a path that is no
  // folder.
  const fs::path dir = scratch_path("lotto_cli_mistakes");
  fs::create_directories(dir);
  const std::string file = (dir / "ok.txt").string();
  // The unnamed stream closes at the end of this statement, so the text is on disk before a
  // command reads it. The same file serves as a script further down.
  std::ofstream(file) << "dump\n";
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string err;  // all of it
  };
  // Code 2 is for a line that is wrong as typed and 3 for a path that check cannot use as a
  // folder; the rows with 3 have no "try" line. An unknown command keeps its hint on the same
  // line, so it has no second line either.
  const Case cases[] = {
      {{"--verison"},
       2,
       "lotto: unknown option \"--verison\"; did you mean \"--version\"?\ntry 'lotto --help'\n"},
      {{"--sede", "3"},
       2,
       "lotto: unknown option \"--sede\"; did you mean \"--seed\"?\ntry 'lotto play --help'\n"},
      {{"run", "--sed", "3"},
       2,
       "lotto: unknown option \"--sed\"; did you mean \"--seed\"?\ntry 'lotto run --help'\n"},
      {{"check", "--fast"}, 2, "lotto: unknown option \"--fast\"\ntry 'lotto check --help'\n"},
      {{"run", "--random-values", "@-"},
       2,
       "lotto: standard input can carry the script or the --random-values list, not both; name a "
       "file for one of them\ntry 'lotto run --help'\n"},
      {{"schema", "--", "x", "y"},
       2,
       "lotto: arguments that are not expected: \"x\" \"y\"\ntry 'lotto schema --help'\n"},
      {{"plya"},
       2,
       "lotto: unknown command \"plya\" (did you mean \"play\"?); try 'lotto --help'\n"},
      {{"help", "chek"},
       2,
       "lotto: unknown command \"chek\" (did you mean \"check\"?); try 'lotto --help'\n"},
      {{"help", "run", "check"},
       2,
       "lotto: help takes one command: lotto help COMMAND\ntry 'lotto --help'\n"},
      {{"--screens", dir.string(), "check"},
       2,
       "lotto: the command \"check\" comes before its options: lotto check --screens " +
           dir.string() + "\ntry 'lotto check --help'\n"},
      {{"check", file},
       3,
       "lotto check: \"" + file +
           "\" is not a folder; expected a folder of screen data with its build.json\n"},
      {{"check", (dir / "none").string()},
       3,
       "lotto check: \"" + (dir / "none").string() +
           "\" does not exist; expected a folder of screen data with its build.json\n"},
      {{"play", "--size", "100000x100000"},
       2,
       "lotto: --size \"100000x100000\": larger than 8K; expected at most 7680x4320 (or "
       "4320x7680) pixels\ntry 'lotto play --help'\n"},
  };
  for (const auto& c : cases) {
    const auto r = lotto(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
    // Compares the whole text, unlike the test above, so a change to a word, a quote or a line
    // break in these messages has to be made here too.
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
  }
  // `--` ends the options: before the command it only marks the command, after it every word is
  // an argument, one that looks like an option too.
  for (const auto& args : {std::vector<std::string>{"run", "--", file},
                           {"--", "run", file},
                           {"run", "--seed", "4", "--", file}}) {
    const auto r = lotto(args);
    EXPECT_EQ(r.code, 0) << args[0] << " " << args[1] << ": " << r.err;
    // The script only dumps, so the screen shown is the one a run starts on. The search text has
    // no space after the colon and so depends on the dump being compact JSON.
    EXPECT_NE(r.out.find("\"screen\":\"Home\""), std::string::npos) << r.out;
  }
  // After `--` the word "--seed" is a script's path. The message shows that it was opened as a
  // file and not refused as an option lacking its value.
  const auto dashed = lotto({"run", "--", "--seed"});
  EXPECT_EQ(dashed.code, 2);
  EXPECT_NE(dashed.err.find("cannot read the script \"--seed\""), std::string::npos) << dashed.err;
  // `lotto help COMMAND` is that command's own help.
  for (const char* command : {"play", "shot", "demo", "run", "check", "schema"}) {
    const auto help = lotto({"help", command});
    EXPECT_EQ(help.code, 0);
    // Compares two live outputs instead of a stored text, so help can be reworded without touching
    // this test.
    EXPECT_EQ(help.out, lotto({command, "--help"}).out) << command;
  }
  fs::remove_all(dir);
}

TEST(CommandLine, AnUnknownCommandIsOneLine) {
  const auto r = lotto({"fly", "--seed", "3"});
  EXPECT_EQ(r.code, 2);
  // No suggestion is expected here, as "fly" is not offered any command, and the options after it
  // are not complained about.
  EXPECT_EQ(r.err, "lotto: unknown command \"fly\"; try 'lotto --help'\n");
}

TEST(CommandLine, EveryCommandAnswersHelpWithItsOwnOptions) {
  struct Case {
    const char* command;
    std::vector<const char*> options;  // each must be in its help, and nobody else's
  };
  // Not all entries are options: play's help must also mention the keys, and shot, run and check
  // must name their argument. An empty list, as for schema, leaves just the command's own name to
  // be found.
  const Case cases[] = {
      {"play",
       {"--frames", "--renderer", "--font", "--size", "--seed", "--screens", "--ads-config",
        "--mute", "Space", "Backspace", "Escape"}},
      {"shot", {"SCREEN", "--out", "--script", "--font", "--size", "--seed", "--screens"}},
      {"demo", {"--seed", "--screens"}},
      {"run", {"SCRIPT", "--random-values", "--seed", "--screens", "--ads-config"}},
      {"check", {"DIR", "--screens", "--ads-config"}},
      {"schema", {}},
  };
  for (const auto& c : cases) {
    for (const char* flag : {"--help", "-h"}) {
      const auto r = lotto({c.command, flag});
      EXPECT_EQ(r.code, 0) << c.command << " " << r.err;
      EXPECT_EQ(r.err, "");
      EXPECT_NE(r.out.find(std::string("lotto ") + c.command), std::string::npos) << r.out;
      for (const char* option : c.options) {
        // A plain substring search, so an entry is also met by a longer word that contains it.
        EXPECT_NE(r.out.find(option), std::string::npos) << c.command << " lacks " << option;
      }
    }
  }
  // Options that belong to one command only stay out of the others' help.
  EXPECT_EQ(lotto({"check", "--help"}).out.find("--seed"), std::string::npos);
  EXPECT_EQ(lotto({"demo", "--help"}).out.find("--random-values"), std::string::npos);

  for (const auto& args : {std::vector<std::string>{"--help"}, {"help"}, {"-h"}}) {
    const auto top = lotto(args);
    EXPECT_EQ(top.code, 0);
    for (const char* command : {"play", "shot", "demo", "run", "check", "schema"}) {
      EXPECT_NE(top.out.find(command), std::string::npos) << top.out;
    }
    EXPECT_NE(top.out.find(LOTTO_VERSION), std::string::npos) << top.out;
  }
  // Help is answered whatever else the line holds, and help has help of its own.
  const struct {
    std::vector<std::string> args;
    std::string same_as;  // the command whose help it is; empty for lotto's
  } asked[] = {
      {{"help", "help"}, ""},
      {{"run", "--help", "--seed", "x"}, "run"},
      {{"run", "--seed", "x", "-h"}, "run"},
      {{"check", "--fast", "--help"}, "check"},
      {{"--bogus", "--help"}, "play"},
      {{"--help", "--bogus"}, ""},
  };
  // Where help is asked for decides whose it is: "--bogus --help" is read as options of play,
  // while "--help --bogus" starts with the request and gives lotto's own. In the run rows the bad
  // seed "x" must not turn the answer into a usage error.
  for (const auto& a : asked) {
    const auto r = lotto(a.args);
    EXPECT_EQ(r.code, 0) << a.args[0] << " " << a.args[1] << ": " << r.err;
    EXPECT_EQ(r.err, "");
    // An empty same_as stands for a plain "--help"; otherwise the expected text comes from running
    // that command with "--help".
    EXPECT_EQ(r.out, lotto(a.same_as.empty() ? std::vector<std::string>{"--help"}
                                             : std::vector<std::string>{a.same_as, "--help"})
                         .out)
        << a.args[0] << " " << a.args[1];
  }
  // Exit code 3 names everything that gives it.
  EXPECT_NE(lotto({"--help"}).out.find("LOTTO_VERIFY_URL"), std::string::npos);

  const auto version = lotto({"--version"});
  EXPECT_EQ(version.code, 0);
  // An exact match: the name, the version and one newline, with nothing around them.
  EXPECT_EQ(version.out, std::string("lotto ") + LOTTO_VERSION + "\n");
}

TEST(CommandLine, AnOptionsValueMayFollowAnEqualsSignOrComeNext) {
  // Both runs get the same script and seed, so their dumps can differ only through the way the
  // options were spelled. Without a fixed seed the comparison would prove nothing.
  const std::string script = "open PlayScreenOZlotto\npress DrawButton\nframes 301\ndump\n";
  const auto spaced = lotto({"run", "--seed", "11", "--screens", LOTTO_SCREENS_DIR}, script);
  // The folder is joined to "--screens=" as adjacent string literals, so LOTTO_SCREENS_DIR has to
  // stay a macro that expands to a literal.
  const auto joined = lotto({"run", "--seed=11", "--screens=" LOTTO_SCREENS_DIR}, script);
  ASSERT_EQ(spaced.code, 0) << spaced.err;
  ASSERT_EQ(joined.code, 0) << joined.err;
  EXPECT_EQ(spaced.out, joined.out);
  // Negative values are values, not options.
  const auto negative = lotto({"run", "--random-values", "-1,2", "-"}, "dump\n");
  // "-1,2" starts with a dash and must still be taken as the value of --random-values. The lone
  // "-" after it stands for standard input, which holds the script.
  EXPECT_EQ(negative.code, 0) << negative.err;
}

TEST(CommandLine, RunReadsStandardInputAndCheckValidatesTheShippedScreens) {
  // With no script named, run takes it from standard input.
  const auto r = lotto({"run", "--seed", "3"}, "open PlayScreen9dayso\ndump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["screen"], "PlayScreen9dayso");
  // The folder may be an argument, the value of --screens, or left out; the last form must find
  // screens without being told where.
  for (const auto& args : {std::vector<std::string>{"check", LOTTO_SCREENS_DIR},
                           {"check", "--screens", LOTTO_SCREENS_DIR},
                           {"check"}}) {
    const auto check = lotto(args);
    EXPECT_EQ(check.code, 0) << check.err;
    EXPECT_NE(check.out.find("no errors"), std::string::npos) << check.out;
  }
  const auto demo = lotto({"demo", "--seed", "7"});
  EXPECT_EQ(demo.code, 0) << demo.err;
  EXPECT_NE(demo.out.find("Title: Ruby 7/47"), std::string::npos) << demo.out;
  const auto missing = lotto({"run", "/nonexistent/script.txt"});
  // An unreadable script is a usage error, 2, whereas check gives 3 for a folder that does not
  // exist.
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("cannot read the script \"/nonexistent/script.txt\""),
            std::string::npos);
}

// A smaller build whose home screen's menu routes lead to screens it leaves out.
TEST(CommandLine, RoutesToScreensTheBuildLacksAreWarningsAndTheirLoadsStayPut) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_smaller_build");
  // Clears what an earlier, interrupted run may have left. A leftover Stray.json would make the
  // first check fail, since that file is meant to appear only in the last part.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"screens": ["Home"]})";
  // Nav has to stay the first object, with its component first, because the expected warning
  // points to objects[0].components[0]. The button calls the route that leads to "Menu", a screen
  // that build.json does not list.
  std::ofstream(dir / "Home.json") << R"({"objects": [
    {"name": "Nav", "components": [{"type": "MNGMenuTonghop"}]},
    {"name": "MenuButton", "button": {"object": "Nav", "call": "MNGMenuTonghop.clickBT1"}}]})";

  const auto warned = lotto({"check", dir.string()});
  EXPECT_EQ(warned.code, 0) << warned.err;
  EXPECT_NE(warned.err.find("warning: " + (dir / "Home.json").string() +
                            ": objects[0].components[0]: MNGMenuTonghop opens the screen \"Menu\""),
            std::string::npos)
      << warned.err;
  EXPECT_EQ(warned.err.find("error: "), std::string::npos) << warned.err;
  // The single component accounts for both warnings, though just the one about "Menu" is matched
  // by its text. Another component with routes would change this count and the one in the last
  // part.
  EXPECT_NE(warned.out.find("no errors, 2 warnings"), std::string::npos) << warned.out;

  // It starts, warns, and a press of the route stays on the home screen.
  const auto r = lotto({"run", "--screens", dir.string()}, "press MenuButton\nframes 1\ndump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  const auto dump = nlohmann::json::parse(r.out);
  EXPECT_EQ(dump["screen"], "Home");
  // The log holds exactly this entry, so the press did reach its handler; it is the load after it
  // that was turned down.
  EXPECT_EQ(dump["log"], nlohmann::json::array({"ben1"}));
  EXPECT_NE(r.err.find("lotto run: warning: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("lotto: no screen named \"Menu\" in the build list; staying on \"Home\"\n"),
            std::string::npos)
      << r.err;

  // With an error as well, check fails with 3 and tells the two apart.
  std::ofstream(dir / "Stray.json") << R"({"objects": []})";
  // Stray.json lies in the folder but not in build.json, which is an error. The two warnings from
  // before remain, hence "1 error and 2 warnings".
  const auto failed = lotto({"check", dir.string()});
  EXPECT_EQ(failed.code, 3);
  EXPECT_NE(failed.err.find("error: " + (dir / "Stray.json").string() + ": is not in the build"),
            std::string::npos)
      << failed.err;
  EXPECT_NE(failed.err.find("warning: "), std::string::npos) << failed.err;
  EXPECT_NE(failed.err.find("lotto check: 1 error and 2 warnings in "), std::string::npos)
      << failed.err;
  fs::remove_all(dir);
}

// A run reads a screen when a line first reaches it: a broken screen it never reaches costs it
// nothing, and one it reaches stops it where it is reached, with what check says of it.
TEST(CommandLine, RunStopsAtABrokenScreenWhereItReachesItAndCheckFindsItAnyway) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_broken_later");
  // The ASSERT below can end this test before its cleanup at the end, so the folder is emptied
  // here too.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"screens": ["Home", "Menu"]})";
  std::ofstream(dir / "Home.json") << R"({"objects": [
    {"name": "Nav", "components": [{"type": "MNGMenuTonghop"}]},
    {"name": "MenuButton", "button": {"object": "Nav", "call": "MNGMenuTonghop.clickBT1"}}]})";
  // Listed in the build and well-formed JSON, but with a component type that does not exist, so
  // the screen can be found and still fails its check.
  std::ofstream(dir / "Menu.json")
      << R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})";

  const auto check = lotto({"check", dir.string()});
  EXPECT_EQ(check.code, 3);
  const std::string menu = (dir / "Menu.json").string() + ": objects[0].components[0]";
  // "error: " is 7 characters long, so the problem's text starts at at + 7 and runs to the next
  // newline. With at = 0 and the newline at 50, that is 43 characters from index 7.
  const auto at = check.err.find("error: " + menu);
  // Must stop the test on a miss: npos would make the positions worked out below meaningless.
  ASSERT_NE(at, std::string::npos) << check.err;
  // The problem's own line, as check words it.
  const std::string problem = check.err.substr(at + 7, check.err.find('\n', at) - at - 7);

  struct Case {
    const char* script;
    int code;
    int stopped_line;  // 0: it never reaches the broken screen
  };
  const Case cases[] = {
      {"dump\n", 0, 0},
      {"press MenuButton\ndump\n", 0, 0},  // asked for, not yet loaded: the next frame loads it
      {"open Menu\ndump\n", 3, 1},
      {"press MenuButton\nframes 3\ndump\n", 3, 2},
      {"# a note\nticket Menu none\ndump\n", 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const auto r = lotto({"run", "--seed", "4", "--screens", dir.string()}, c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    if (c.stopped_line == 0) {
      EXPECT_EQ(r.err.find("Menu.json"), std::string::npos) << r.err;
      // Parsing needs exactly one JSON value in the output, so a script in these rows may dump
      // only once.
      EXPECT_EQ(nlohmann::json::parse(r.out)["screen"], "Home");
      continue;
    }
    // Run must repeat the problem in check's own words, with just the prefix changed, so the two
    // commands cannot drift apart unnoticed.
    EXPECT_NE(r.err.find("lotto run: " + problem + "\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":" + std::to_string(c.stopped_line) +
                         ": stopped: a screen this line reaches does not check\n"),
              std::string::npos)
        << r.err;
    // In the rows that stop, the dump comes after the stopping line, so any output would mean that
    // the script went on.
    EXPECT_EQ(r.out, "") << "nothing after the line that reached it runs";
  }
  fs::remove_all(dir);
}

TEST(CommandLine, CheckNamesTheFileOfEachProblemAndCountsThemPerFile) {
  namespace fs = std::filesystem;
  const fs::path dir = scratch_path("lotto_check_files");
  fs::create_directories(dir);
  std::ofstream(dir / "build.json") << R"({"screens": ["Home"]})";
  // A cut-off JSON text, which counts as the one error of this file.
  std::ofstream(dir / "Home.json") << "{";
  // Kept outside the screen folder, so it is not taken for one of its files and its errors are
  // counted apart.
  const fs::path ads = scratch_path("lotto_check_ads.json");
  // Holds two mistakes: the interstitial unit repeats the banner's value, and test_device is far
  // too short. The banner unit itself is not among the errors expected.
  std::ofstream(ads) << R"({"app_id": "sim-ad-pub-7305118246093517~4827163095",
    "banner_unit": "sim-ad-pub-7305118246093517/5190348276",
    "interstitial_unit": "sim-ad-pub-7305118246093517/5190348276", "test_device": "x"})";
  const auto r = lotto({"check", dir.string(), "--ads-config", ads.string()});
  EXPECT_EQ(r.code, 3);
  // One count for each file and then a total over both places: 1 error in Home.json and 2 in the
  // ads file give 3. A bad screen must therefore not keep the ads file from being checked.
  for (const std::string& expected :
       {(dir / "Home.json").string() + ": ", ads.string() + ": interstitial_unit: expected a unit",
        ads.string() + ": test_device: expected 32",
        "lotto check: 1 error and 0 warnings in " + (dir / "Home.json").string() + "\n",
        "lotto check: 2 errors and 0 warnings in " + ads.string() + "\n",
        "lotto check: 3 errors and 0 warnings in " + dir.string() + " and " + ads.string() +
            "\n"}) {
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << " in " << r.err;
  }
  fs::remove_all(dir);
  fs::remove(ads);
}

TEST(CommandLine, WithoutTheWindowFrontendItsCommandsSaySo) {
  // The empty list is plain `lotto`, which means play, and so do options alone. As that row has no
  // first word, args[0] must not be used in a failure message here.
  for (const auto& args : {std::vector<std::string>{},
                           {"play"},
                           {"--seed", "4"},
                           {"shot", "Home", "--out", "x.png"}}) {
    const auto r = lotto(args);
    // Code 1 sets a command this build cannot carry out apart from a mistyped line, 2, and bad
    // data, 3.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("built without the window frontend"), std::string::npos) << r.err;
  }
}

// Two frontends as a build's table lists them: the first plays only, the second plays and shoots.
// Each says which of them ran, and with what seed.
std::string ran;
// A seed that was not passed on would be recorded as 0, so the 5 in the expected text shows that
// the option arrived.
int first_play(const view::PlayOptions& o, std::ostream&, std::ostream&) {
  ran = "first play " + std::to_string(o.setup.seed.value_or(0));
  return 0;
}
int second_play(const view::PlayOptions& o, std::ostream&, std::ostream&) {
  ran = "second play " + std::to_string(o.setup.seed.value_or(0));
  return 0;
}
// Records the screen instead of the seed, which shows that shot's argument reached its options.
int second_shot(const view::ShotOptions& o, std::ostream&, std::ostream&) {
  ran = "second shot " + o.screen;
  return 0;
}

TEST(CommandLine, PlayAndShotRunInTheFrontendTheTableOffersOrTheOneNamed) {
  // A null pointer marks a command the frontend lacks. The order matters: without --frontend the
  // first entry that has the command is used, so play goes to "first" and shot passes over it to
  // "second".
  const cli::Frontend table[] = {{"first", &first_play, nullptr},
                                 {"second", &second_play, &second_shot}};
  // Added after the words of each row. For the empty row the line then begins with an option,
  // which still means play.
  const std::vector<std::string> data{"--screens",      LOTTO_SCREENS_DIR, "--ads-config",
                                      LOTTO_ADS_CONFIG, "--seed",          "5"};
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* ran;  // the command that ran, or none
    // Compared with the start of standard error only, so "" accepts whatever was printed.
    const char* err;  // in what standard error says
  };
  const Case cases[] = {
      {{"play"}, 0, "first play 5", ""},
      {{}, 0, "first play 5", ""},  // plain lotto plays
      {{"play", "--frontend", "second"}, 0, "second play 5", ""},
      {{"shot", "Home", "--out", "x.png"}, 0, "second shot Home", ""},  // the first has no shot
      {{"shot", "Home", "--out", "x.png", "--frontend", "first"},
       2,
       nullptr,
       "lotto: the first frontend has no shot\ntry 'lotto shot --help'\n"},
      {{"play", "--frontend", "third"},
       2,
       nullptr,
       "lotto: no frontend \"third\" in this lotto; expected one of: first, second\n"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), data.begin(), data.end());
    SCOPED_TRACE(testing::PrintToString(args));
    // `ran` is shared by the three functions and outlives a run; without this, a row where nothing
    // runs would still show the command of the row before.
    ran.clear();
    const auto r = run_lotto(args, cli::Frontends{table, nullptr});
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_EQ(ran, c.ran != nullptr ? c.ran : "");
    EXPECT_EQ(r.err.substr(0, std::string_view(c.err).size()), c.err);
  }
  // A build with no frontend at all says which frontends there are: none.
  const auto r = lotto({"play", "--frontend", "window"});
  // Naming a frontend that is not there is a bad option value, so the code is 2, while plain
  // "play" in the same build gives 1.
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("expected none: it was built without them (LOTTO_SDL=OFF)"),
            std::string::npos)
      << r.err;
}

}  // namespace
