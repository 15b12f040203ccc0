/*
 * Checks movement between screens at three levels: single operations called on a fake context,
 * scripts run through run_script and judged by their JSON dumps, and whole apps assembled from the
 * shipped build. The table kOperations ties the first and last together: one test holds it against
 * the registered types, another uses it to predict where each real button lands. A requested
 * screen is loaded by the next frame, so the tests step at least one frame between a press and a
 * check of the new screen.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "engine/screen_data.hpp"
#include "fake_host.hpp"
#include "frontend/script/driver.hpp"
#include "script_run.hpp"
#include "source_data.hpp"

namespace {

// One expected outcome of calling an operation. The tests dereference opens and log without a null
// check, so a row with nothing to expect must give "" and not a null pointer.
struct Op {
  const char* type;
  const char* operation;
  // a screen name, "#0" for home, "quit" for the end of the app, "" for nothing asked of the
  // host (the language, which the frontend changes)
  const char* opens;
  // The single line the operation logs, or "" for none. It is compared with the whole log, so an
  // extra line fails too.
  const char* log;
};

// Rows must be distinct: the first test compares their number with the number of declared
// operations. An operation added to one of the four types therefore needs its row here.
const Op kOperations[] = {
    {"MNGMenuTonghop", "clickBT1", "Menu", "ben1"},
    {"MNGMenuTonghop", "clickBT2", "Menu9dayso", "ben2"},
    {"clickPlay", "clickBT", "PlayScreen", ""},
    {"clickPlay", "clickBT1", "PlayScreenOZlotto", ""},
    {"clickPlay", "clickBT2", "PlayScreenPowerLotto", ""},
    {"clickPlay", "clickBT3", "PlayScreen1", ""},
    {"clickPlay", "clickBT4", "PlayScreenOZlotto1", ""},
    {"clickPlay", "clickBT5", "PlayScreenOZlotto2", ""},
    {"clickPlay", "click9dsBT", "PlayScreen9dayso", ""},
    {"clickPlay", "click9dsBT1", "PlayScreen9dayso1", ""},
    {"clickPlay", "click9dsBT2", "PlayScreen9dayso2", ""},
    {"clickPlay", "click9dsBT3", "PlayScreen9dayso3", ""},
    {"clickPlay", "click9dsBT4", "PlayScreen9dayso1a", ""},
    {"clickPlay", "click9dsBT5", "PlayScreen9dayso1b", ""},
    {"Quit", "clickRePlay", "PlayScreen", ""},
    {"Quit", "clickRePlay1", "PlayScreenOZlotto", ""},
    {"Quit", "clickRePlay2", "PlayScreenPowerLotto", ""},
    {"Quit", "clickRePlay3", "PlayScreenOZlotto1", ""},
    {"Quit", "clickRePlay4", "PlayScreenOZlotto2", ""},
    {"Quit", "clickQuit", "quit", ""},
    {"Quit", "clickHome", "#0", ""},
    {"Quit", "clickLanguage", "", ""},
    {"MNGBUTT", "clickReplay", "PlayScreen9dayso", ""},
    {"MNGBUTT", "clickReplay1", "PlayScreen9dayso1", ""},
    {"MNGBUTT", "clickReplay2", "PlayScreen9dayso2", ""},
    {"MNGBUTT", "clickReplay3", "PlayScreen9dayso3", ""},
    {"MNGBUTT", "clickReplay4", "PlayScreen9dayso1a", ""},
    {"MNGBUTT", "clickReplay5", "PlayScreen9dayso1b", ""},
    {"MNGBUTT", "clickHome", "#0", ""},
    {"MNGBUTT", "clickQuit", "quit", ""},
};

// Equal counts, with each row found on its type, mean that the table and the declared operations
// are the same set. Each row is then called on its own and everything the context recorded is
// compared, not just the expected part.
TEST(Navigation, EveryOperationMakesExactlyItsOneRequest) {
  std::set<std::string> declared;
  for (const char* type : {"MNGMenuTonghop", "clickPlay", "Quit", "MNGBUTT"}) {
    const host::TypeDecl* decl = app::builtin_types().find(type);
    // Asserted, not expected, because the next lines dereference decl.
    ASSERT_NE(decl, nullptr) << type;
    // With no fields to fill in, a component straight from create() is ready to be called below.
    EXPECT_TRUE(decl->fields.empty()) << type;
    for (const auto& op : decl->operations) {
      declared.insert(std::string(type) + "." + op.name);
    }
  }
  EXPECT_EQ(declared.size(), std::size(kOperations));
  for (const auto& op : kOperations) {
    const host::TypeDecl* decl = app::builtin_types().find(op.type);
    const host::OperationDecl* call = decl->operation(op.operation);
    ASSERT_NE(call, nullptr) << op.type << "." << op.operation;
    // A new context for each row, so that the requests recorded in it come from this one call.
    fake::Context ctx;
    const auto component = decl->create();
    call->call(*component, ctx);
    const std::string where = std::string(op.type) + "." + op.operation;
    if (std::string(op.opens) == "quit") {
      // The braces build a one-element vector holding 0, so this asks for exactly one quit, with
      // code 0.
      EXPECT_EQ(ctx.quits, std::vector<int>{0}) << where;
      EXPECT_TRUE(ctx.loads.empty()) << where;
    } else if (*op.opens == '\0') {
      EXPECT_TRUE(ctx.loads.empty()) << where;
      EXPECT_TRUE(ctx.quits.empty()) << where;
    } else {
      // Home takes this branch as well: the request is recorded as the text "#0" and is not
      // resolved to a screen here.
      EXPECT_EQ(ctx.loads, std::vector<std::string>{op.opens}) << where;
      EXPECT_TRUE(ctx.quits.empty()) << where;
    }
    const std::vector<std::string> log =
        *op.log ? std::vector<std::string>{op.log} : std::vector<std::string>{};
    EXPECT_EQ(ctx.log, log) << where;
    // The context's calls record the range of each random draw, so an empty list shows that
    // navigating takes nothing from the random stream.
    EXPECT_TRUE(ctx.calls.empty()) << where;
  }
}

// The default seed matters: the numbers expected by the whole tour below are those of seed 4.
ScriptRun run(const std::string& script, std::uint32_t seed = 4) {
  script::Options options;
  options.seed = seed;
  return run_script(script, options, "nav");
}

TEST(Navigation, MenuLinesAreWrittenOnTheScreenThatCarriesTheButton) {
  const auto r = run("press TimedButton\ndump\nframes 1\ndump\n");
  // Stops here if the script failed, since the dumps indexed below might then not exist.
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.dumps[0]["screen"], "Home");  // the load completes by the next frame
  EXPECT_EQ(r.dumps[0]["log"], nlohmann::json::array({"ben1"}));
  EXPECT_EQ(r.dumps[1]["screen"], "Menu");
  EXPECT_EQ(r.dumps[1]["log"], nlohmann::json::array());
}

TEST(Navigation, QuitEndsTheAppWithZeroAndOpensNothing) {
  const auto r = run("press QuitButton\nframes 1\ndump\nopen Menu\ndump\n");
  EXPECT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 1u);  // nothing after the quit runs
  EXPECT_EQ(r.dumps[0]["exit"], 0);
  EXPECT_EQ(r.dumps[0]["screen"], "Home");
  // Still frame 0, although the script asks for a frame after the press: the quit took effect
  // before it.
  EXPECT_EQ(r.dumps[0]["frame"], 0);
}

TEST(Navigation, HomeOnHomeReopensItAndAReplayDrawsAfresh) {
  // A scripted stream shows that a replay makes a fresh component that draws its pools again.
  script::Options options;
  std::vector<std::int32_t> values;
  for (int opening = 0; opening < 2; ++opening) {
    for (int i = 0; i < 20; ++i) {
      // Opening 0 supplies 1 to 20 and opening 1 supplies 8 to 27. Main1 shows 01 from the start
      // of the first batch and, after the replay, 08 from the start of the second, which tells a
      // new draw from numbers kept over.
      values.push_back(1 + (i + opening * 7) % 40);
    }
  }
  options.random_values = values;
  const auto replay = run_script(
      "open PlayScreen\npress DrawButton\nframes 1 6\ndump\npress ReplayButton\nframes 1\ndump\n"
      "press DrawButton\nframes 1 6\ndump\n",
      options, "replay");
  ASSERT_EQ(replay.code, 0) << replay.err;
  const auto& d = replay.dumps;
  EXPECT_EQ(d[0]["labels"]["Main1"], "01");
  EXPECT_EQ(d[1]["screen"], "PlayScreen");
  EXPECT_EQ(d[1]["labels"]["Main1"], "??");  // fresh labels, fresh component
  EXPECT_EQ(d[2]["labels"]["Main1"], "08");  // fresh pools

  // Reaches Home by its button and then by index 0. The TimedButton press that follows shows that
  // the reopened Home still responds.
  const auto home = run(
      "open Menu\npress HomeButton\nframes 1\ndump\nopen 0\npress TimedButton\nframes 1\ndump\n");
  EXPECT_EQ(home.dumps[0]["screen"], "Home");
  EXPECT_EQ(home.dumps[1]["screen"], "Menu");
}

// The shipped build and advertising settings, loaded and checked once for the tests that open
// many fresh apps: each app is wired over a copy, so none sees another's state.
struct Shipped {
  std::vector<engine::ScreenData> screens;
  app::AdsConfig config;
};

// The static is filled on the first call and shared after that. A failed load is reported only in
// the test that made that first call and leaves an empty Shipped behind, so callers must check
// that screens is not empty.
const Shipped& shipped() {
  static const Shipped loaded = [] {
    const app::Setup defaults = source_setup();
    auto build = engine::load_build(defaults.screens, app::builtin_types());
    auto config = app::load_ads_config(defaults.ads_config, build.problems);
    if (!build.problems.empty() || !config) {
      ADD_FAILURE() << "the shipped build does not load";
      return Shipped{};
    }
    return Shipped{std::move(build.screens), *config};
  }();
  return loaded;
}

// Every button of every screen, pressed on a fresh opening, lands where its operation says.
TEST(Navigation, EveryButtonOfEveryScreenLandsWhereItSays) {
  const Shipped& build = shipped();
  // Without this, an empty build would pass, as the loops below would have nothing to visit.
  ASSERT_FALSE(build.screens.empty());
  std::map<std::string, std::string> opens;
  for (const auto& op : kOperations) {
    if (*op.opens != '\0') {  // a button that opens nothing keeps its screen
      opens[std::string(op.type) + "." + op.operation] = op.opens;
    }
  }
  // The ticket screen's ways in and out: opened on its own, with no game before it, its Back
  // button leads home.
  opens["TicketLink.clickTicket"] = "Ticket";
  opens["TicketGrid.back"] = "#0";
  opens["TicketLink.clickHistory"] = "History";
  opens["HistoryBoard.back"] = "#0";
  // Every press gets its own app, so a quit, a load or a changed label from one button cannot
  // affect the next.
  const auto fresh = [&] { return app::App::assemble(build.screens, build.config, 4); };
  // Home counts as reached from the start, because the app begins there.
  std::set<std::string> reached{"Home"};
  std::set<std::string> leads_home;
  for (const auto& screen : build.screens) {
    const std::string& name = screen.name;
    // Names are copied into strings because the app they are read from is destroyed at the end of
    // the block below.
    std::vector<std::pair<std::string, std::string>> buttons;  // object, call
    {
      auto a = fresh();
      ASSERT_TRUE(a->engine().open(name)) << name;
      for (const auto* object : a->engine().screen()->objects()) {
        if (object->button) {
          buttons.emplace_back(object->name(),
                               object->button->type->name + "." + object->button->operation->name);
        }
      }
    }
    for (const auto& [button, call] : buttons) {
      auto a = fresh();
      engine::Engine& e = a->engine();
      ASSERT_TRUE(e.open(name));
      const std::string where = name + " " + button + " (" + call + ")";
      ASSERT_EQ(e.press(button), engine::Engine::Route::Called) << where;
      // One frame completes the load that the press asked for; before it the old screen would
      // still be showing.
      e.frame(1.0f / 60.0f);
      // Looked up with count first, because opens[call] would insert an empty target for an
      // unknown call.
      if (!opens.count(call)) {
        // A game's own buttons: the screen stays.
        EXPECT_EQ(e.screen()->name(), name) << where;
        continue;
      }
      const std::string target = opens[call];
      if (target == "quit") {
        EXPECT_EQ(e.exit_code(), 0) << where;
      } else if (target == "#0") {
        EXPECT_EQ(e.screen()->index(), 0) << where;
        leads_home.insert(name);
      } else {
        EXPECT_EQ(e.screen()->name(), target) << where;
        reached.insert(target);
      }
    }
  }
  // A separate pass, since a screen may be reached only from one that comes later in the build.
  for (const auto& screen : build.screens) {
    EXPECT_TRUE(reached.count(screen.name)) << screen.name << " is not reached from a button";
    if (screen.name != "Home") {
      EXPECT_TRUE(leads_home.count(screen.name)) << screen.name << " has no way home";
    }
  }
}

// One script plays all twelve games in a single run and dumps three times for each: played,
// replayed, back on Home. The random stream runs on from game to game, so reordering the games or
// adding a draw can change the numbers expected afterwards.
TEST(Navigation, AWholeTourFromHomeThroughEveryGameAndBack) {
  struct Game {
    const char* menu_button;  // on Home
    int game;                 // GameN on the menu
    std::string play;         // how to play it
  };
  std::string script;
  int expected_dumps = 0;
  const std::string timed = "press DrawButton\nframes 301\n";
  for (int g = 1; g <= 6; ++g) {
    script += "press TimedButton\nframes 1\npress Game" + std::to_string(g) + "Button\nframes 1\n" +
              timed + "dump\npress ReplayButton\nframes 1\n" + timed +
              "dump\npress HomeButton\nframes 1\ndump\n";
    expected_dumps += 3;
  }
  // The component type whose walk each game invokes, at index g - 1; games 4 to 6 use the same
  // three types again.
  const char* walk_types[] = {"Conquay", "Conquay1", "Conquay2", "Conquay", "Conquay1", "Conquay2"};
  for (int g = 1; g <= 6; ++g) {
    const std::string t = walk_types[g - 1];
    const std::string walk =
        "invoke " + t + ".clickDC\nframes 1500\ninvoke " + t + ".clickLo\nframes 1500\n";
    // Unlike the timed games, the replay is dumped without being played again, so its digits must
    // still be blank.
    script += "press WalkButton\nframes 1\npress Game" + std::to_string(g) + "Button\nframes 1\n" +
              walk + "dump\npress ReplayButton\nframes 1\ndump\npress HomeButton\nframes 1\ndump\n";
    expected_dumps += 3;
  }
  const auto r = run(script);
  ASSERT_EQ(r.code, 0) << r.err;
  // 6 x 3 timed and 6 x 3 walk dumps make 36. Checked before the loops below index up to 35.
  ASSERT_EQ(r.dumps.size(), static_cast<std::size_t>(expected_dumps));
  // Seed 4 draws these: each screen's first main number, drawn and drawn again on a replay, and
  // the first and last digits of a walk, which a replay's fresh opening shows blank again.
  const struct {
    const char* screen;
    const char* main1;
    const char* replayed_main1;
  } timed_screens[] = {{"PlayScreen", "43", "33"},           {"PlayScreenOZlotto", "13", "08"},
                       {"PlayScreenPowerLotto", "13", "35"}, {"PlayScreen1", "17", "30"},
                       {"PlayScreenOZlotto1", "04", "28"},   {"PlayScreenOZlotto2", "13", "10"}};
  const struct {
    const char* screen;
    const char* digit0;
    const char* digit23;
  } walk_screens[] = {{"PlayScreen9dayso", "0", "6"},   {"PlayScreen9dayso1", "3", "9"},
                      {"PlayScreen9dayso2", "0", "3"},  {"PlayScreen9dayso3", "2", "1"},
                      {"PlayScreen9dayso1a", "2", "9"}, {"PlayScreen9dayso1b", "0", "0"}};
  for (int g = 0; g < 6; ++g) {
    const auto& want = timed_screens[g];
    // Game g owns dumps 3g, 3g + 1 and 3g + 2, so the last timed game (g = 5) has 15, 16 and 17.
    const auto& played = r.dumps[static_cast<std::size_t>(3 * g)];
    const auto& replayed = r.dumps[static_cast<std::size_t>(3 * g + 1)];
    EXPECT_EQ(played["screen"], want.screen);
    EXPECT_EQ(replayed["screen"], want.screen);
    EXPECT_EQ(played["labels"]["Main1"], want.main1) << want.screen;
    EXPECT_EQ(replayed["labels"]["Main1"], want.replayed_main1) << want.screen;
    EXPECT_EQ(r.dumps[static_cast<std::size_t>(3 * g + 2)]["screen"], "Home");
  }
  for (int g = 0; g < 6; ++g) {
    const auto& want = walk_screens[g];
    // The walks start after the 18 timed dumps; the last one (g = 5) has 33, 34 and 35.
    const auto& played = r.dumps[static_cast<std::size_t>(18 + 3 * g)];
    const auto& replayed = r.dumps[static_cast<std::size_t>(18 + 3 * g + 1)];
    EXPECT_EQ(played["screen"], want.screen);
    EXPECT_EQ(played["labels"]["Digit0"], want.digit0) << want.screen;
    EXPECT_EQ(played["labels"]["Digit23"], want.digit23) << want.screen;
    EXPECT_EQ(replayed["labels"]["Digit0"], "?") << want.screen;  // a fresh opening
    EXPECT_EQ(r.dumps[static_cast<std::size_t>(18 + 3 * g + 2)]["screen"], "Home");
  }
  // Of navigation, only the menu buttons wrote debug lines: one "ben1" or "ben2" per visit. The
  // play screens' interstitials, in test mode, write theirs once per opening.
  int ben1 = 0;
  int ben2 = 0;
  int adverts = 0;
  for (const auto& d : r.dumps) {
    // The totals rely on a dump listing just the lines written since the previous dump: the "ben1"
    // logged on leaving Home appears in that game's first dump and is not counted again in the
    // next two.
    for (const auto& line : d["log"]) {
      ben1 += line == "ben1";
      ben2 += line == "ben2";
      adverts += line == "chua Load";
      // Any other line fails, so a new log message on this route has to be added here.
      EXPECT_TRUE(line == "ben1" || line == "ben2" || line == "chua Load") << line;
    }
  }
  EXPECT_EQ(ben1, 6);
  EXPECT_EQ(ben2, 6);
  EXPECT_EQ(adverts, 24);  // twelve games, each opened and replayed
}

}  // namespace
