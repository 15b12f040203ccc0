// What the window makes of the state it shows in a window: the sound's cues, the keys and the room
// between buttons, on every shipped screen. (What it works out with no SDL is view_test.cpp's.)

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/sdl/sound.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/keys.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/show.hpp"

namespace {

class Silent : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};
[[maybe_unused]] const auto* const kSilent = ::testing::AddGlobalTestEnvironment(new Silent);

std::unique_ptr<app::App> make_app() {
  app::Setup setup;
  setup.seed = 7;
  std::ostringstream err;
  auto app = app::App::create(setup, err, "test");
  EXPECT_TRUE(app) << err.str();
  app->engine().open(0);
  return app;
}

TEST(Sound, CuesAreShortBoundedAndMixWithinRange) {
  window::Synth synth;
  for (const auto cue : {window::Cue::Tick, window::Cue::Reveal, window::Cue::Written}) {
    const auto& s = synth.samples(cue);
    ASSERT_FALSE(s.empty());
    EXPECT_LT(s.size(), static_cast<std::size_t>(window::Synth::kRate * 1.5));
    EXPECT_NEAR(s.front(), 0.0f, 0.01f) << "a cue starts without a click";
    EXPECT_NEAR(s.back(), 0.0f, 0.01f) << "and ends in silence";
  }
  // Everything at once stays within the device's range, and then falls silent.
  for (int i = 0; i < 12; ++i) {
    synth.start(window::Cue::Reveal);
  }
  std::vector<float> out(4096);
  synth.mix(out.data(), out.size());
  for (const float v : out) {
    ASSERT_LE(std::abs(v), 1.0f);
  }
  for (int i = 0; i < 20; ++i) {
    synth.mix(out.data(), out.size());
  }
  EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f);
}

TEST(Keys, TheTableNamesRealKeysOnceEachAndTheHelpListsThem) {
  std::set<SDL_Keycode> seen;
  const std::string help = window::keys_help();
  for (const auto& k : window::kKeys) {
    const SDL_Keycode code = SDL_GetKeyFromName(std::string(k.sdl_name).c_str());
    EXPECT_NE(code, SDLK_UNKNOWN) << k.sdl_name;
    EXPECT_TRUE(seen.insert(code).second) << k.sdl_name << " is bound twice";
    EXPECT_NE(help.find(k.shown), std::string::npos) << k.shown;
  }
}

struct Windowed {
  std::unique_ptr<app::App> app = make_app();
  std::unique_ptr<window::Window> window;
  explicit Windowed(int w = 720, int h = 1280, bool mute = false) {
    window::WindowOptions options;
    options.width = w;
    options.height = h;
    options.mute = mute;
    std::ostringstream err;
    window = window::Window::open(*app, options, err, "test");
    EXPECT_TRUE(window) << err.str();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_FALSE(window->step());
    }
  }
  void key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    window->handle(e);
  }
  std::string label(const char* object) {
    return std::string(app->engine().screen()->find(object)->label->text());
  }
};

TEST(Keys, EachKeyDoesWhatTheHelpSays) {
  Windowed w(270, 480);  // small, as three thousand frames are drawn
  ASSERT_TRUE(w.app->engine().open("PlayScreen9dayso"));
  w.frames(20);
  // Space starts the first walk, and again the next one once the first has ended.
  w.key(SDLK_SPACE);
  w.frames(1500);
  EXPECT_NE(w.label("Digit0"), "?");
  EXPECT_EQ(w.label("Digit12"), "?");
  w.key(SDLK_RETURN);
  w.frames(1500);
  EXPECT_NE(w.label("Digit12"), "?");
  // R replays: a fresh opening of the same screen.
  const auto loads = w.app->engine().screen_loads();
  w.key(SDLK_r);
  w.frames(20);
  EXPECT_EQ(w.app->engine().screen_loads(), loads + 1);
  EXPECT_EQ(w.app->engine().screen()->name(), "PlayScreen9dayso");
  EXPECT_EQ(w.label("Digit0"), "?");
  // M turns the sound off and on again (the tests' audio device plays nothing).
  EXPECT_TRUE(w.window->sound().audible());
  EXPECT_FALSE(w.window->sound().muted());
  w.key(SDLK_m);
  EXPECT_TRUE(w.window->sound().muted());
  w.key(SDLK_m);
  EXPECT_FALSE(w.window->sound().muted());
  // Backspace goes home; a key with no binding does nothing.
  w.key(SDLK_x);
  w.frames(2);
  EXPECT_EQ(w.app->engine().screen()->name(), "PlayScreen9dayso");
  w.key(SDLK_BACKSPACE);
  w.frames(2);
  EXPECT_EQ(w.app->engine().screen()->index(), 0);
}

// Waits up to 5 s for the sound's device thread.
bool soon(const std::function<bool()>& condition) {
  for (int i = 0; i < 1000; ++i) {
    if (condition()) {
      return true;
    }
    SDL_Delay(5);
  }
  return false;
}

// The device opens for the first cue, on a thread of its own, closes when rested with nothing
// sounding, and opens again for the next cue; a window closed while its device is opening
// closes cleanly; a muted window never opens one.
TEST(Sound, OpensForACueAndClosesOnceNothingSounds) {
  {
    Windowed w(270, 480);
    window::Sound& sound = w.window->sound();
    w.frames(30);  // Home: nothing sounds, so nothing opens
    EXPECT_EQ(sound.openings(), 0);
    EXPECT_TRUE(sound.audible());  // shown on until known to be missing
    ASSERT_TRUE(w.app->engine().open("PlayScreenOZlotto"));
    w.frames(20);
    w.app->engine().press("DrawButton");
    w.frames(30);  // the ticks of the roll open it
    ASSERT_TRUE(soon([&] { return sound.device_open(); }));
    w.frames(320);  // the reveal's chimes
    EXPECT_TRUE(sound.sounding());
    sound.rest();  // not while they sound
    ASSERT_TRUE(soon([&] { return !sound.sounding(); }));
    EXPECT_TRUE(sound.device_open());
    sound.rest();
    ASSERT_TRUE(soon([&] { return !sound.device_open(); }));
    EXPECT_EQ(sound.openings(), 1);
    EXPECT_TRUE(sound.audible());
    sound.play(window::Cue::Tick);
    ASSERT_TRUE(soon([&] { return sound.device_open(); }));
    EXPECT_EQ(sound.openings(), 2);
  }
  {
    Windowed w(270, 480);
    w.window->sound().play(window::Cue::Tick);  // and closed at once, while it opens
  }
  Windowed muted(270, 480, true);
  muted.window->sound().play(window::Cue::Reveal);
  EXPECT_FALSE(muted.window->sound().sounding());
  EXPECT_FALSE(muted.window->sound().device_open());
  EXPECT_FALSE(muted.window->sound().audible());
}

TEST(Keys, SpaceOnATimedDrawPressesDrawOnceAndMutedWindowsStayMuted) {
  Windowed w(720, 1280, true);
  ASSERT_TRUE(w.app->engine().open("PlayScreenOZlotto"));
  w.frames(20);
  w.key(SDLK_SPACE);
  w.frames(1);
  EXPECT_NE(w.label("Main1"), "??");
  EXPECT_TRUE(w.window->sound().muted());
  EXPECT_FALSE(w.window->sound().audible());
}

TEST(Presses, APressJustAfterAScreenChangeIsIgnored) {
  Windowed w;
  ASSERT_TRUE(w.app->engine().open("PlayScreenOZlotto"));
  w.frames(1);
  const auto at = [&] {
    for (const auto& item : w.window->layout().items) {
      if (item.object != nullptr && item.object->name() == "DrawButton") {
        return w.window->painter().viewport().to_output(item.box.center());
      }
    }
    return window::Point{};
  }();
  const auto click = [&] {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = static_cast<Sint32>(at.x);
      e.button.y = static_cast<Sint32>(at.y);
      w.window->handle(e);
    }
  };
  click();  // 1/60 s after the screen opened: the tail of a double click
  w.frames(1);
  EXPECT_EQ(w.label("Main1"), "??");
  w.frames(14);
  click();
  w.frames(1);
  EXPECT_NE(w.label("Main1"), "??");
  // The sound control is a press like any other.
  const auto mute = w.window->painter().viewport().to_output(window::kMuteBox.center());
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<Sint32>(mute.x);
    e.button.y = static_cast<Sint32>(mute.y);
    w.window->handle(e);
  }
  EXPECT_TRUE(w.window->sound().muted());
}

// Buttons, the sound control and the banner keep a fingertip apart on every shipped screen in
// both orientations, inside the canvas, and no button's title runs past its button.
TEST(Spacing, EveryShippedScreenInBothOrientationsLeavesRoomToTap) {
  for (const auto size : {SDL_Point{720, 1280}, SDL_Point{1440, 720}}) {
    Windowed w(size.x, size.y);
    for (int index = 0; index < static_cast<int>(w.app->engine().build().size()); ++index) {
      ASSERT_TRUE(w.app->engine().open(index));
      w.app->ads().fill_pending();
      w.frames(1);
      const std::string where = w.app->engine().screen()->name() + " at " + std::to_string(size.x) +
                                "x" + std::to_string(size.y);
      const auto& layout = w.window->layout();
      std::vector<window::Box> buttons;
      std::vector<std::string> names;
      std::optional<window::Box> banner;
      for (const auto& item : layout.items) {
        if (item.kind == window::Item::Kind::Button || item.kind == window::Item::Kind::Mute) {
          window::Box b = item.box;
          if (item.kind == window::Item::Kind::Button) {
            b.h += window::kShadowDrop;
          }
          EXPECT_TRUE(b.x >= 0.0f && b.y >= 0.0f && b.x + b.w <= layout.width &&
                      b.y + b.h <= layout.height)
              << where;
          buttons.push_back(b);
          names.push_back(item.object != nullptr ? item.object->name() : "the sound control");
        } else if (item.kind == window::Item::Kind::Banner) {
          banner = item.box;
        }
      }
      const auto gap = [](const window::Box& a, const window::Box& b) {
        return std::max(
            {b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h)});
      };
      for (std::size_t i = 0; i < buttons.size(); ++i) {
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
          EXPECT_GE(gap(buttons[i], buttons[j]), window::kButtonSpacing - 0.01f)
              << where << ": " << names[i] << " and " << names[j];
        }
        if (banner) {
          EXPECT_GE(gap(buttons[i], *banner), window::kButtonSpacing - 0.01f)
              << where << ": " << names[i] << " and the banner";
        }
      }
      ASSERT_TRUE(w.window->capture());  // a whole frame drawn, every title with it
      for (const auto& d : w.window->painter().drawn()) {
        if (d.kind == window::Item::Kind::Button && d.text.w > 0.0f) {
          EXPECT_GE(d.text.x, d.shape.x) << where << ": " << d.object->name();
          EXPECT_LE(d.text.x + d.text.w, d.shape.x + d.shape.w)
              << where << ": " << d.object->name();
        }
      }
    }
  }
}

}  // namespace
