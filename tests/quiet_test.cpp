// A quiet engine may be left without frames: a session that skips every frame while the engine
// says it is quiet shows, frame for frame, what a session that ran them all shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/script/dump.hpp"
#include "host/frame.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

// An app whose adverts record what they do, which the dumps compare.
std::unique_ptr<app::App> recording_app(std::uint32_t seed) {
  auto app = make_app(seeded(seed), Home::Closed);
  if (app) {
    app->ads().set_recording(true);
  }
  return app;
}

// The dump without its frame count, which is all that skipping frames may change.
std::string state(app::App& app) {
  auto line = nlohmann::json::parse(
      script::dump_line(app.engine(), app.engine().take_log(), app.ads().take_records()));
  line.erase("frame");
  return line.dump();
}

// The public operations that start something on a screen: the draw, then each walk in turn.
std::vector<std::pair<std::string, std::string>> starts(const engine::LiveScreen& screen) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& c : screen.components()) {
    for (const auto& op : c.type->operations) {
      if (op.name == "ButtonClick" || op.name == "clickDC" || op.name == "clickLo") {
        out.emplace_back(c.type->name, op.name);
      }
    }
  }
  return out;
}

struct Session {
  std::vector<std::string> states;  // after every frame that ran with the engine not quiet
  int quiet_frames = 0;             // frames run while quiet (the full session only)
  bool ended_quiet = false;
};

// Opens a screen and plays it out: frames until quiet, then the next start, and so on. `idle`
// frames run each time the engine turns quiet (the full session); with 0 none do (a sleeping one).
// `reversed` starts them last first: a walk's second draw pressed first runs alone.
Session play(int screen, int idle, std::uint32_t seed, bool reversed = false) {
  auto app = recording_app(seed);
  engine::Engine& engine = app->engine();
  engine.open(screen);
  Session s;
  auto ops = starts(*engine.screen());
  if (reversed) {
    std::reverse(ops.begin(), ops.end());
  }
  std::size_t next = 0;
  for (int frame = 0; frame < 20000; ++frame) {
    if (engine.quiet()) {
      for (int i = 0; i < idle; ++i) {
        const std::string before = state(*app);
        engine.frame(host::kFixedFrame);
        EXPECT_EQ(state(*app), before) << "a quiet frame changed something, screen " << screen;
        EXPECT_TRUE(engine.quiet());
        ++s.quiet_frames;
      }
      if (next == ops.size()) {
        s.ended_quiet = true;
        break;
      }
      engine.invoke(ops[next].first, ops[next].second);
      ++next;
    }
    engine.frame(host::kFixedFrame);
    s.states.push_back(state(*app));
  }
  return s;
}

TEST(QuietScreens, SkippingTheQuietFramesOfEveryScreenChangesNothingSeen) {
  const auto app = recording_app(1);
  const auto screens = app->engine().build().size();
  for (std::size_t i = 0; i < screens; ++i) {
    for (const bool reversed : {false, true}) {
      SCOPED_TRACE(app->engine().build()[i].name + (reversed ? ", last start first" : ""));
      const Session full = play(static_cast<int>(i), 40, 7, reversed);
      const Session sleeping = play(static_cast<int>(i), 0, 7, reversed);
      EXPECT_TRUE(full.ended_quiet);
      EXPECT_TRUE(sleeping.ended_quiet);
      EXPECT_GT(full.quiet_frames, 0);
      // The same texts, positions, adverts and log on every frame that could change anything:
      // no quiet frame drew a random number, moved the token or finished a fill.
      EXPECT_EQ(full.states, sleeping.states);
    }
  }
}

TEST(QuietScreens, TheEngineIsQuietExactlyWhileNothingCanChange) {
  auto app = recording_app(3);
  engine::Engine& engine = app->engine();
  // Home: nothing on it moves.
  engine.open(0);
  EXPECT_TRUE(engine.quiet());
  // A load waiting for the next frame is not quiet.
  ASSERT_TRUE(engine.screen()->first_of("MNGMenuTonghop") != nullptr);
  engine.invoke("MNGMenuTonghop", "clickBT1");
  EXPECT_FALSE(engine.quiet());

  const int timed = engine.find_screen("PlayScreen");
  ASSERT_GE(timed, 0);
  engine.open(timed);
  EXPECT_FALSE(engine.quiet()) << "its adverts wait for their fills";
  app->ads().fill_pending();
  EXPECT_TRUE(engine.quiet()) << "a draw not pressed";
  engine.invoke("Hienso9sovietlott", "ButtonClick");
  EXPECT_FALSE(engine.quiet());
  int rolling = 0;
  while (!engine.quiet() && rolling < 1000) {
    engine.frame(host::kFixedFrame);
    ++rolling;
  }
  // 5 s of frames at 60 a second: the quiet comes with the frame that reveals.
  EXPECT_EQ(rolling, 300);
  engine.invoke("Hienso9sovietlott", "ButtonClick");
  EXPECT_TRUE(engine.quiet()) << "a second press changes nothing";
}

}  // namespace
