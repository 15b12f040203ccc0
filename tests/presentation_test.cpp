// What the window makes of the state it shows: balls, button states, the roll and its settle,
// the sound's tick rate, the keys and the room between buttons, on every shipped screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/script/driver.hpp"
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

// Opens a screen and runs script lines of `lotto run` on it.
void run(app::App& app, const std::string& screen, const std::string& script) {
  ASSERT_TRUE(app.engine().open(screen));
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run_on(app, in, "test", out, err), script::kOk) << err.str();
}

const window::Item* item_of(const window::Layout& layout, const std::string& object) {
  for (const auto& item : layout.items) {
    if (item.object != nullptr && item.object->name() == object) {
      return &item;
    }
  }
  return nullptr;
}

TEST(Balls, EachLabelKindIsLaidOutAsWhatItShows) {
  struct Case {
    const char* screen;
    const char* object;  // a ball, or a label drawn on one
    const char* text;
    const char* text2;  // the paired label's text, if any
    window::Item::Kind kind;
    engine::BallKind ball;
    bool blank;
    bool missing;
    int number;
  };
  using K = window::Item::Kind;
  using B = engine::BallKind;
  const Case cases[] = {
      {"PlayScreenOZlotto", "Main1", "??", nullptr, K::Ball, B::Main, true, false, -1},
      {"PlayScreenOZlotto", "Main1", "07", nullptr, K::Ball, B::Main, false, false, 7},
      {"PlayScreenOZlotto", "Main7", "--", nullptr, K::Ball, B::Main, false, true, -1},
      {"PlayScreenOZlotto", "Bonus2", "13", nullptr, K::Ball, B::Bonus, false, false, 13},
      {"PlayScreenOZlotto", "MainCaption", "Numbers", nullptr, K::Text, B::None, false, false, -1},
      {"PlayScreen9dayso", "Digit0", "?", "?", K::Ball, B::Main, true, false, -1},
      {"PlayScreen9dayso", "Digit0", "4", "?", K::Ball, B::Main, false, false, -1},
      {"PlayScreen9dayso", "Digit0", "4", "5", K::Ball, B::Main, false, false, 45},
      {"PlayScreen9dayso", "Digit0", "0", "7", K::Ball, B::Main, false, false, 7},
      {"PlayScreen9dayso", "Digit0", "-", "-", K::Ball, B::Main, false, true, -1},
      {"PlayScreen9dayso", "Bonus3", "--", nullptr, K::Ball, B::Bonus, false, true, -1},
  };
  auto app = make_app();
  window::Layout layout;
  for (const auto& c : cases) {
    ASSERT_TRUE(app->engine().open(c.screen));
    const auto* screen = app->engine().screen();
    screen->find(c.object)->label->set_text(c.text);
    const auto& od =
        screen->data().objects[static_cast<std::size_t>(screen->data().find(c.object))];
    if (c.text2 != nullptr) {
      screen->find(od.label->pair)->label->set_text(c.text2);
    }
    window::build_layout(app->engine(), app->ads(), layout);
    const auto* item = item_of(layout, c.object);
    ASSERT_NE(item, nullptr) << c.object << " " << c.text;
    EXPECT_EQ(item->kind, c.kind) << c.object << " " << c.text;
    EXPECT_EQ(item->ball, c.ball) << c.object << " " << c.text;
    EXPECT_EQ(item->blank, c.blank) << c.object << " " << c.text;
    EXPECT_EQ(item->missing, c.missing) << c.object << " " << c.text;
    EXPECT_EQ(item->number, c.number) << c.object << " " << c.text;
    if (!od.label->pair.empty()) {
      // The paired label is drawn on the ball only, and the ball covers both places.
      EXPECT_EQ(item_of(layout, od.label->pair), nullptr);
      EXPECT_EQ(item->text2, c.text2);
      EXPECT_GE(item->box.w, 2.0f * od.rect->w);
    }
  }
}

TEST(ButtonStates, ReflectTheStateOfTheComponentTheButtonCalls) {
  using S = window::Item::State;
  struct Case {
    const char* screen;
    const char* script;
    std::vector<std::pair<const char*, S>> expected;
    bool rolling;
  };
  const Case cases[] = {
      {"PlayScreenOZlotto",
       "frames 10\n",
       {{"DrawButton", S::Fresh}, {"HomeButton", S::Fresh}},
       false},
      {"PlayScreenOZlotto", "press DrawButton\nframes 10\n", {{"DrawButton", S::Busy}}, true},
      {"PlayScreenOZlotto", "press DrawButton\nframes 310\n", {{"DrawButton", S::Spent}}, false},
      {"PlayScreen9dayso", "frames 1\n", {{"DCButton", S::Fresh}, {"LoButton", S::Fresh}}, false},
      // While either walk runs, both wait: a press on the other would be lost.
      {"PlayScreen9dayso",
       "press DCButton\nframes 5\n",
       {{"DCButton", S::Busy}, {"LoButton", S::Busy}},
       true},
      {"PlayScreen9dayso",
       "press DCButton\nframes 1500\n",
       {{"DCButton", S::Spent}, {"LoButton", S::Fresh}},
       false},
      {"PlayScreen9dayso",
       "press LoButton\nframes 1500\n",
       {{"DCButton", S::Fresh}, {"LoButton", S::Spent}},
       false},
      {"PlayScreen9dayso",
       "press DCButton\nframes 1500\npress LoButton\nframes 1500\n",
       {{"DCButton", S::Spent}, {"LoButton", S::Spent}, {"ReplayButton", S::Fresh}},
       false},
  };
  for (const auto& c : cases) {
    auto app = make_app();
    run(*app, c.screen, c.script);
    window::Layout layout;
    window::build_layout(app->engine(), app->ads(), layout);
    for (const auto& [object, state] : c.expected) {
      const auto* item = item_of(layout, object);
      ASSERT_NE(item, nullptr) << object;
      EXPECT_EQ(item->state, state) << c.screen << " after \"" << c.script << "\": " << object;
    }
    EXPECT_EQ(layout.rolling, c.rolling) << c.script;
    if (std::string(c.screen) == "PlayScreenOZlotto") {
      // The result area says that the numbers roll.
      EXPECT_EQ(item_of(layout, "MainCaption")->text, c.rolling ? "Drawing\u2026" : "Numbers");
    }
  }
}

TEST(TickRate, AtMostOneTickPerIntervalHoweverFastTheEventsCome) {
  struct Case {
    double events_per_second;
    double seconds;
    int at_most;
    int at_least;
  };
  const Case cases[] = {{60.0, 1.0, 12, 11}, {240.0, 2.0, 24, 23}, {5.0, 2.0, 10, 10}};
  for (const auto& c : cases) {
    window::RateLimiter limiter(1.0 / window::Show::kTicksPerSecond);
    int ticks = 0;
    const int events = static_cast<int>(c.events_per_second * c.seconds);
    for (int i = 0; i < events; ++i) {
      ticks += limiter.allow(static_cast<double>(i) / c.events_per_second) ? 1 : 0;
    }
    EXPECT_LE(ticks, c.at_most) << c.events_per_second;
    EXPECT_GE(ticks, c.at_least) << c.events_per_second;
  }
}

// A show fed by hand: texts per frame for two balls.
struct Fed {
  window::Show show;
  std::string a = "??";
  std::string b = "??";
  const engine::SceneObject* first = reinterpret_cast<const engine::SceneObject*>(0x10);
  const engine::SceneObject* second = reinterpret_cast<const engine::SceneObject*>(0x20);
  window::ShowEvents frame() {
    const window::Show::Ball balls[] = {{first, a, {}}, {second, b, {}}};
    return show.observe(1, balls, 2, 1.0 / 60.0);
  }
};

TEST(Show, ARollTicksSettlesOnceAndAWalkWriteGlows) {
  Fed f;
  f.frame();
  int ticks = 0;
  int reveals = 0;
  int written = 0;
  for (int i = 0; i < 300; ++i) {  // five seconds of rolling at 60 frames a second
    f.a = std::to_string(10 + i % 30);
    f.b = std::to_string(11 + i % 29);
    const auto e = f.frame();
    ticks += e.tick;
    reveals += e.reveal;
    written += e.written;
    if (i > 2) {
      EXPECT_TRUE(f.show.rolling()) << i;
    }
  }
  EXPECT_LE(ticks, 61);
  EXPECT_GE(ticks, 55);
  EXPECT_EQ(written, 0) << "the first rolling frame over the placeholders is no write";
  EXPECT_EQ(reveals, 0) << "nothing settles while the numbers still roll";
  const auto settled = f.frame();
  EXPECT_TRUE(settled.reveal);
  EXPECT_FALSE(f.show.rolling());
  EXPECT_GT(f.show.settle(f.first), 0.9f);
  EXPECT_TRUE(f.show.animating());
  for (int i = 0; i < 60; ++i) {
    EXPECT_FALSE(f.frame().reveal);
  }
  EXPECT_FALSE(f.show.animating()) << "a settled draw keeps nothing moving";

  Fed walk;
  walk.frame();
  walk.a = "4";
  EXPECT_FALSE(walk.frame().written);  // confirmed by the next frame that leaves it alone
  EXPECT_TRUE(walk.frame().written);
  EXPECT_GT(walk.show.glow(walk.first), 0.9f);
  EXPECT_EQ(walk.show.glow(walk.second), 0.0f);
  EXPECT_FALSE(walk.show.rolling());
}

// Three balls fed by hand: two main ones, the right one first in screen order, and a bonus one
// at the far left.
struct Reveal {
  window::Show show;
  std::string texts[3] = {"??", "??", "??"};
  const engine::SceneObject* right = reinterpret_cast<const engine::SceneObject*>(0x10);
  const engine::SceneObject* left = reinterpret_cast<const engine::SceneObject*>(0x20);
  const engine::SceneObject* bonus = reinterpret_cast<const engine::SceneObject*>(0x30);
  window::ShowEvents frame(bool busy = false, double seconds = 1.0 / 60.0) {
    const window::Show::Ball balls[] = {{right, texts[0], {}, false, 300.0f},
                                        {left, texts[1], {}, false, 100.0f},
                                        {bonus, texts[2], {}, true, 10.0f}};
    return show.observe(1, balls, 3, seconds, busy);
  }
  // Five seconds of rolling, then the reveal's texts, all on the frame the draw writes them.
  window::ShowEvents roll_then_reveal() {
    frame();
    for (int i = 0; i < 300; ++i) {
      for (int b = 0; b < 3; ++b) {
        texts[b] = std::to_string(10 + (i + b) % 30);
      }
      frame(true);
    }
    texts[0] = "07";
    texts[1] = "21";
    texts[2] = "03";
    // A number over a number looks like one more roll: the frame that leaves them alone, the
    // draw's next, is the settle.
    frame(false);
    return frame(false);
  }
};

TEST(Show, ARevealSettlesLeftToRightMainThenBonusEachWithItsChimeAndATapEndsIt) {
  Reveal r;
  const auto first = r.roll_then_reveal();
  EXPECT_TRUE(first.reveal);
  EXPECT_EQ(first.chime, 0);
  EXPECT_FALSE(first.chord);
  // The left main ball settles now and shows its number; the others still show the roll's.
  EXPECT_EQ(r.show.held(r.left), nullptr);
  ASSERT_NE(r.show.held(r.right), nullptr);
  EXPECT_NE(*r.show.held(r.right), "07");
  ASSERT_NE(r.show.held(r.bonus), nullptr);
  EXPECT_TRUE(r.show.revealing());
  std::vector<std::pair<int, int>> chimes;  // frame, place
  int chord_frame = -1;
  for (int i = 1; i <= 60; ++i) {
    const auto e = r.frame();
    if (e.chime >= 0) {
      chimes.emplace_back(i, e.chime);
    }
    if (e.chord) {
      chord_frame = i;
    }
  }
  // 0.22 s apart (the first frame at or past it): the right main ball, then the bonus one with the
  // closing chord.
  const std::vector<std::pair<int, int>> expected = {{14, 1}, {27, 2}};
  EXPECT_EQ(chimes, expected);
  EXPECT_EQ(chord_frame, 27);
  EXPECT_FALSE(r.show.revealing());
  EXPECT_EQ(r.show.held(r.bonus), nullptr);

  Reveal tapped;
  tapped.roll_then_reveal();
  tapped.frame();
  const auto skipped = tapped.show.skip();
  EXPECT_TRUE(skipped.chord);
  EXPECT_FALSE(tapped.show.revealing());
  EXPECT_EQ(tapped.show.held(tapped.right), nullptr);
  EXPECT_EQ(tapped.show.held(tapped.bonus), nullptr);
  for (int i = 0; i < 60; ++i) {
    const auto e = tapped.frame();
    EXPECT_FALSE(e.chord || e.chime >= 0) << "a skipped reveal sounds no more";
  }
  EXPECT_FALSE(tapped.show.skip().chord) << "nothing left to skip";
}

TEST(Show, AWalkClosesWithItsBonusPairAMomentAfterItsLastDigitAndAChord) {
  Reveal w;
  w.texts[0] = "?";
  w.texts[1] = "?";
  w.frame();
  w.texts[0] = "4";
  w.frame(true);
  EXPECT_TRUE(w.frame(true).written);
  // The last digit and the bonus number on the frame the walk ends.
  w.texts[1] = "7";
  w.texts[2] = "12";
  w.frame(false);
  const auto next = w.frame(false);
  EXPECT_TRUE(next.written) << "the digit shows at once";
  ASSERT_NE(w.show.held(w.bonus), nullptr);
  EXPECT_EQ(*w.show.held(w.bonus), "??");
  int chord_frame = -1;
  for (int i = 0; i < 60 && chord_frame < 0; ++i) {
    if (w.frame(false).chord) {
      chord_frame = i;
    }
  }
  EXPECT_NEAR(chord_frame, 22, 1) << "0.4 s after the walk's end";
  EXPECT_EQ(w.show.held(w.bonus), nullptr);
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
