// The one start of a session and the one reading of "a screen by name or build index", which
// every frontend takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/builtin_types.hpp"
#include "app/session.hpp"
#include "frontend/script/driver.hpp"
#include "host/frame.hpp"
#include "scratch_path.hpp"
#include "source_data.hpp"

namespace {

TEST(Session, StartsWithTheHomeScreenOpenAndItsErrorsAndLogWhereAsked) {
  app::Setup setup = source_setup();
  setup.seed = 7;
  std::ostringstream err;
  std::ostringstream log;
  auto session = app::Session::start(setup, err, "lotto test", &log);
  ASSERT_TRUE(session) << err.str();
  EXPECT_EQ(session.failure, app::Session::Failure::None);
  engine::Engine& engine = session.app->engine();
  ASSERT_NE(engine.screen(), nullptr);
  EXPECT_EQ(engine.screen()->index(), 0);
  EXPECT_EQ(session.app->seed(), 7u);
  engine.debug_log("a line");
  EXPECT_EQ(log.str(), "a line\n") << "written as it comes, not kept";
  EXPECT_TRUE(engine.take_log().empty());
  EXPECT_FALSE(engine.open("NoSuchScreen"));
  EXPECT_NE(err.str().find("NoSuchScreen"), std::string::npos) << "host errors go to err";

  // Without a log stream the lines are kept for the dumps.
  auto kept = app::Session::start(setup, err, "lotto test");
  ASSERT_TRUE(kept);
  kept.app->engine().debug_log("kept");
  EXPECT_EQ(kept.app->engine().take_log(), std::vector<std::string>{"kept"});
}

// The stream an app is made with may end with the call that made it (a check on a thread of its
// own, a page's start): what the app reports later goes where its engine's errors go, never to
// that stream. A sanitizer build sees any write to it once it is gone.
TEST(Session, AnAppOutlivesTheStreamItWasMadeWith) {
  const auto folder = scratch_path("lotto_short_stream");
  std::filesystem::remove_all(folder);
  std::ofstream(folder) << "a file where the history's folder should be\n";
  app::Setup setup = source_setup();
  setup.seed = 3;
  setup.history = folder.string();
  auto short_lived = std::make_unique<std::ostringstream>();
  auto app = app::App::create(setup, *short_lived, "lotto test");
  ASSERT_TRUE(app) << short_lived->str();
  short_lived.reset();
  std::ostringstream later;
  app->engine().set_error_stream(later);
  EXPECT_FALSE(app->engine().open("NoSuchScreen"));
  EXPECT_NE(later.str().find("NoSuchScreen"), std::string::npos) << later.str();
  later.str("");
  ASSERT_TRUE(app->engine().open("PlayScreenOZlotto"));
  app->engine().press("DrawButton");
  for (int i = 0; i < 400; ++i) {
    app->engine().frame(host::kFixedFrame);
  }
  app->fairness().report();
  EXPECT_EQ(later.str().rfind("lotto test: ", 0), 0u) << "the history's trouble: " << later.str();
  app->engine().set_error_stream(std::cerr);
  std::filesystem::remove_all(folder);
}

TEST(Session, SaysWhyItDidNotStartAndWhichExitCodeThatIs) {
  app::Setup setup = source_setup();
  setup.screens = "/nonexistent/screens";
  std::ostringstream err;
  const auto broken = app::Session::start(setup, err, "lotto test");
  EXPECT_FALSE(broken);
  EXPECT_EQ(broken.failure, app::Session::Failure::Screens);
  EXPECT_EQ(script::exit_code(broken.failure), cli::kBadScreens);
  EXPECT_EQ(err.str().rfind("lotto test: ", 0), 0u) << err.str();

  // A home screen that draws at its opening, from a scripted stream too short for it.
  auto build = engine::load_build(LOTTO_SCREENS_DIR, app::builtin_types());
  ASSERT_TRUE(build.problems.empty());
  auto walk =
      std::find_if(build.screens.begin(), build.screens.end(),
                   [](const engine::ScreenData& s) { return s.name == "PlayScreen9dayso"; });
  ASSERT_NE(walk, build.screens.end());
  std::rotate(build.screens.begin(), walk, walk + 1);
  engine::Problems problems;
  const auto config = app::load_ads_config(LOTTO_ADS_CONFIG, problems);
  ASSERT_TRUE(config);
  auto app = app::App::assemble(std::move(build.screens), *config, 1,
                                std::make_unique<engine::ScriptedSource>(std::vector{5}));
  err.str("");
  const auto dry = app::Session::open(std::move(app), err);
  EXPECT_FALSE(dry);
  EXPECT_EQ(dry.failure, app::Session::Failure::HomeScreen);
  ASSERT_TRUE(dry.random_failure);
  EXPECT_EQ(dry.random_failure->kind, engine::RandomFailure::Kind::RanOut);
  EXPECT_EQ(dry.random_failure->call, 2u);
  EXPECT_EQ(dry.random_failure->values, 1u);
  // The session leaves the telling to its frontend.
  EXPECT_EQ(err.str(), "");
  EXPECT_EQ(script::refused(dry, err, "lotto test"), cli::kRuntimeError);
  EXPECT_EQ(err.str().rfind("lotto test: opening the home screen: random call 2", 0), 0u)
      << err.str();
  EXPECT_FALSE(app::Session::open(nullptr, err));
}

TEST(FindScreen, ANameFirstThenAWholeNumberAsABuildIndex) {
  std::vector<engine::ScreenData> build(3);
  build[0].name = "Home";
  build[1].name = "2";  // a name of digits only: it is still reached by its name
  build[2].name = "Menu";
  struct Case {
    const char* word;
    std::optional<int> index;
    // Tells whether the word reads as a whole number, apart from whether a screen was found: "3"
    // is a number without an index, "Menu" an index without a number.
    bool number;
  };
  const Case cases[] = {
      {"Home", 0, false},
      {"Menu", 2, false},
      {"2", 1, true},
      {"0", 0, true},
      {"1", 1, true},
      {"3", std::nullopt, true},
      {"-1", std::nullopt, true},
      {"1x", std::nullopt, false},
      {"menu", std::nullopt, false},
      {"", std::nullopt, false},
  };
  for (const auto& c : cases) {
    // Three screens make 0 to 2 the valid indexes. "2" matches the name at index 1 before it is
    // tried as an index, so the result is 1, not 2.
    const app::ScreenChoice choice = app::find_screen(build, c.word);
    EXPECT_EQ(choice.index, c.index) << '"' << c.word << '"';
    EXPECT_EQ(choice.number, c.number) << '"' << c.word << '"';
  }
  EXPECT_EQ(app::screen_names(build), "Home, 2, Menu");
}

}  // namespace
