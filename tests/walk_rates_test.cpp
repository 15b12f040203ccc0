// Every shipped digit-walk screen finishes both of its sequences whatever the display's rate,
// when the engine is driven through the interactive frontends' frame policy.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "digitwalk/controller.hpp"
#include "frontend/loop/fixed_step.hpp"
#include "source_data.hpp"

namespace {

// A display's clock: the real gaps between its presents, repeated.
struct Clock {
  const char* name;
  std::vector<double> gaps;
};

const Clock kClocks[] = {
    {"1/60 s", {1.0 / 60.0}},
    {"0.025 s", {0.025}},
    {"1/30 s", {1.0 / 30.0}},
    {"0.05 s", {0.05}},
    {"0.1 s", {0.1}},
    {"24 Hz", {1.0 / 24.0}},
    {"144 Hz", {1.0 / 144.0}},
    {"irregular", {0.004, 0.031, 1.0 / 60.0, 0.0, 0.07, 0.012, 0.2, 0.009}},
    // Every few seconds the app stalls for three.
    {"3 s stalls",
     [] {
       std::vector<double> gaps(200, 1.0 / 60.0);
       gaps.push_back(3.0);
       return gaps;
     }()},
};

struct Walker {
  std::unique_ptr<app::App> app;
  loop::FixedStep policy;
  std::size_t turn = 0;

  const digitwalk::DigitWalk* controller() const {
    for (const auto& c : app->engine().screen()->components()) {
      if (dynamic_cast<const digitwalk::DigitWalk*>(c.component.get()) != nullptr) {
        return static_cast<const digitwalk::DigitWalk*>(c.component.get());
      }
    }
    return nullptr;
  }

  // Presents on the clock until the running sequence ends; false when it has not within a
  // minute of engine time (a walk takes well under twenty seconds).
  bool walk(const Clock& clock, const char* button) {
    app->engine().press(button);
    for (std::uint64_t end = policy.frames() + 3600; policy.frames() < end;) {
      const int due = policy.advance(clock.gaps[turn++ % clock.gaps.size()]);
      for (int i = 0; i < due; ++i) {
        app->engine().frame(loop::FixedStep::step());
      }
      if (!controller()->running) {
        return true;
      }
    }
    return false;
  }
};

TEST(WalkAtEveryRate, EveryShippedDigitWalkFinishesBothSequencesOnEveryClock) {
  // Read once; each walk wires a fresh app over a copy.
  const app::Setup defaults = source_setup();
  auto build = engine::load_build(defaults.screens, app::builtin_types());
  const auto config = app::load_ads_config(defaults.ads_config, build.problems);
  ASSERT_TRUE(build.problems.empty()) << build.problems.front().str();
  std::vector<std::string> screens;
  for (const auto& screen : build.screens) {
    for (const auto& object : screen.objects) {
      for (const auto& c : object.components) {
        if (c.type->name.rfind("Conquay", 0) == 0) {
          screens.push_back(screen.name);
        }
      }
    }
  }
  ASSERT_EQ(screens.size(), 6u);

  constexpr std::uint32_t kSeeds = 10;
  std::map<std::string, int> finished;  // walks whose two sequences both ended, by clock
  int walks = 0;
  for (const auto& clock : kClocks) {
    for (const auto& screen : screens) {
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
        for (const bool dc_first : {true, false}) {
          Walker w;
          w.app = app::App::assemble(build.screens, *config, seed);
          ASSERT_TRUE(w.app->engine().open(screen));
          const char* first = dc_first ? "DCButton" : "LoButton";
          const char* second = dc_first ? "LoButton" : "DCButton";
          const bool ended = w.walk(clock, first) && w.walk(clock, second);
          const auto* c = w.controller();
          const auto rows = static_cast<std::int32_t>(c->table().dc.size());
          EXPECT_TRUE(ended && c->soht == rows + 1 && c->soht1 == rows + 1)
              << screen << ", seed " << seed << ", " << first << " first, clock " << clock.name
              << ": counters " << c->soht << " and " << c->soht1;
          finished[clock.name] += ended ? 1 : 0;
          walks += clock.name == std::string(kClocks[0].name) ? 1 : 0;
        }
      }
    }
  }
  for (const auto& clock : kClocks) {
    EXPECT_EQ(finished[clock.name], walks) << clock.name;
  }
}

}  // namespace
