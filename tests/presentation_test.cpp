// What the window makes of the state it shows in a window: the sound's cues, the keys and the room
// between buttons, on every shipped screen. (What it works out with no SDL is view_test.cpp's.)

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/sdl/sound.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/controller.hpp"
#include "frontend/view/keys.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/show.hpp"
#include "offscreen.hpp"
#include "source_data.hpp"
#include "test_app.hpp"
#include "windowed.hpp"

namespace {

const view::Item* item_of(const view::Layout& layout, const std::string& object) {
  for (const auto& item : layout.items) {
    if (item.object != nullptr && item.object->name() == object) {
      return &item;
    }
  }
  return nullptr;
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
  const std::string help = view::keys_help();
  for (const auto& k : view::kKeys) {
    const SDL_Keycode code = SDL_GetKeyFromName(std::string(k.sdl_name).c_str());
    EXPECT_NE(code, SDLK_UNKNOWN) << k.sdl_name;
    EXPECT_TRUE(seen.insert(code).second) << k.sdl_name << " is bound twice";
    EXPECT_NE(help.find(k.shown), std::string::npos) << k.shown;
  }
}

// The shared window, with the keys and labels these tests read.
struct Windowed : lotto_test::Windowed {
  using lotto_test::Windowed::Windowed;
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
  EXPECT_EQ(w.label("Digit0"), "1");  // what seed 7 draws first
  EXPECT_EQ(w.label("Digit12"), "?");
  w.key(SDLK_RETURN);
  w.frames(1500);
  EXPECT_EQ(w.label("Digit12"), "1");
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

// Tab and the arrows walk a visible focus ring over every pressable thing of a screen in the
// order they are laid out, row by row and left to right, round and back; Enter presses the
// focused one, Escape and Backspace go back, and once a draw is done Space presses Play again.
TEST(Keys, TabWalksAFocusRingInLayoutOrderAndEnterPressesIt) {
  Windowed w(390, 844);
  ASSERT_TRUE(w.app->engine().open("PlayScreenOZlotto"));
  w.app->ads().fill_pending();
  w.frames(20);
  const auto focused = [&] {
    w.frames(1);
    std::string name;
    int rings = 0;
    for (const auto& item : w.window->layout().items) {
      if (item.focused) {
        ++rings;
        name = item.object != nullptr ? item.object->name() : "(sound)";
      }
    }
    EXPECT_LE(rings, 1);
    return name;
  };
  EXPECT_EQ(focused(), "") << "no ring before a key moves it";
  const std::vector<std::string> order = {"(sound)",    "TicketButton",     "NoAdButton",
                                          "AdButton",   "DrawButton",       "ReplayButton",
                                          "HomeButton", "BannerCloseButton"};
  for (const auto& name : order) {
    w.key(SDLK_TAB);
    EXPECT_EQ(focused(), name);
  }
  w.key(SDLK_DOWN);
  EXPECT_EQ(focused(), order.front()) << "round to the first";
  w.key(SDLK_UP);
  EXPECT_EQ(focused(), order.back()) << "and back to the last";
  w.key(SDLK_LEFT);
  EXPECT_EQ(focused(), "HomeButton");
  w.key(SDLK_RIGHT);
  w.key(SDLK_LEFT);
  w.key(SDLK_LEFT);
  w.key(SDLK_LEFT);
  EXPECT_EQ(focused(), "DrawButton");
  {
    // The ring shows: gold just outside the button's top edge.
    const auto image = w.window->capture();
    ASSERT_TRUE(image);
    const view::Item* draw = item_of(w.window->layout(), "DrawButton");
    const auto at = w.window->painter().viewport().to_output(
        {draw->box.center().x, draw->box.y - view::kShadowDrop * 0.5f});
    Uint8 r = 0;
    Uint8 g = 0;
    Uint8 b = 0;
    const auto* pixels = static_cast<const Uint32*>(image->pixels);
    SDL_GetRGB(pixels[static_cast<int>(at.y) * (image->pitch / 4) + static_cast<int>(at.x)],
               image->format, &r, &g, &b);
    EXPECT_TRUE(r > 200 && g > 150 && b < 130) << int(r) << "," << int(g) << "," << int(b);
  }
  w.key(SDLK_RETURN);  // presses the focused DRAW
  w.frames(400);
  EXPECT_NE(w.label("Main1"), "??");
  // The draw done, Space presses the next step, the focused DRAW being spent: Play again, a
  // fresh opening of the screen.
  const auto loads = w.app->engine().screen_loads();
  const view::Item* again = item_of(w.window->layout(), "ReplayButton");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->text, "Play again");
  EXPECT_TRUE(std::get<view::Item::Button>(again->payload).primary);
  w.key(SDLK_SPACE);
  w.frames(20);
  EXPECT_EQ(w.app->engine().screen_loads(), loads + 1);
  EXPECT_EQ(w.label("Main1"), "??");
  EXPECT_EQ(item_of(w.window->layout(), "ReplayButton")->text, "New draw");
  EXPECT_EQ(focused(), "") << "a new screen starts with no ring";
  // Escape goes back home; on a menu, Tab reaches every entry and Home.
  w.key(SDLK_ESCAPE);
  w.frames(20);
  EXPECT_EQ(w.app->engine().screen()->index(), 0);
  ASSERT_TRUE(w.app->engine().open("Menu9dayso"));
  w.frames(20);
  std::vector<std::string> menu;
  for (int i = 0; i < 8; ++i) {
    w.key(SDLK_TAB);
    menu.push_back(focused());
  }
  EXPECT_EQ(menu,
            (std::vector<std::string>{"(sound)", "Game1Button", "Game2Button", "Game3Button",
                                      "Game4Button", "Game5Button", "Game6Button", "HomeButton"}));
  w.key(SDLK_BACKSPACE);
  w.frames(2);
  EXPECT_EQ(w.app->engine().screen()->index(), 0);
}

// On home, both menus, a timed draw and a walk, held upright and turned, one round of Tab rings
// every pressable thing once, never going back up the screen within the round.
TEST(Keys, OneRoundOfTabRingsEveryTargetOnceDownTheScreen) {
  for (const auto size : {SDL_Point{390, 844}, SDL_Point{844, 390}}) {
    Windowed w(size.x, size.y);
    for (const char* screen :
         {"Home", "Menu", "Menu9dayso", "PlayScreenOZlotto", "PlayScreen9dayso"}) {
      ASSERT_TRUE(w.app->engine().open(screen));
      w.app->ads().fill_pending();
      w.frames(2);
      std::set<std::string> all;
      for (const auto& item : w.window->layout().items) {
        if (view::pressable(item)) {
          all.insert(item.object != nullptr ? item.object->name() : "(sound)");
        }
      }
      std::set<std::string> seen;
      float last_top = -1.0f;
      for (std::size_t i = 0; i < all.size(); ++i) {
        w.key(SDLK_TAB);
        w.frames(1);
        const view::Item* ring = nullptr;
        for (const auto& item : w.window->layout().items) {
          if (item.focused) {
            ring = &item;
          }
        }
        ASSERT_NE(ring, nullptr) << screen;
        EXPECT_TRUE(seen.insert(ring->object != nullptr ? ring->object->name() : "(sound)").second)
            << screen << ": ringed twice in one round";
        EXPECT_GE(ring->box.y + ring->box.h, last_top) << screen << ": back up the screen";
        last_top = ring->box.y;
      }
      EXPECT_EQ(seen, all) << screen << " at " << size.x << "x" << size.y;
    }
  }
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
// closes cleanly; muting silences what sounds; a muted window never opens one.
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
  {
    // Muting stops a chord under way at once, not at its end.
    Windowed w(270, 480);
    window::Sound& sound = w.window->sound();
    sound.play(window::Cue::Reveal);
    EXPECT_TRUE(sound.sounding());
    sound.toggle_mute();
    EXPECT_FALSE(sound.sounding());
    EXPECT_EQ(sound.seconds_left(), 0.0);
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
    return view::Point{};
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
  const auto mute = w.window->painter().viewport().to_output(view::kMuteBox.center());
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

// A frontend with no window, whose output is `width` x `height` player units at `density` output
// pixels each: a high-density phone's screen, or a page on one (the window's tests draw offscreen
// at one pixel a point).
struct Dense final : view::Frontend {
  int width = 0;
  int height = 0;
  float density = 1.0f;
  Dense(int w, int h, float d) : width(w), height(h), density(d) {}
  [[nodiscard]] view::Output output() const override {
    return {static_cast<int>(static_cast<float>(width) * density),
            static_cast<int>(static_cast<float>(height) * density), density};
  }
};

// What the spacing checks see of one laid-out screen: the layout, and where its canvas lands
// for the player (in the player's units, and the bars round it as shares of the output's sides).
struct Shown {
  const view::Layout& layout;
  std::function<view::Box(view::Box)> seen;
  float bar_x = 0.0f;
  float bar_y = 0.0f;
};

// Every pressable thing, the sound control and an interstitial's close included, is at least 44
// player units on a side and inside the canvas; any two keep 8 player units apart, and buttons a
// fingertip on the canvas and from the banner (its own close aside, which sits on it); a click
// at each one's centre lands on it; Quit shows on home only, never beside Home. Gives the
// smallest side seen.
float check_spacing(const Shown& shown, bool home, const std::string& where) {
  const auto& layout = shown.layout;
  float smallest = 1e9f;
  EXPECT_LE(shown.bar_x, 0.02f) << where;
  EXPECT_LE(shown.bar_y, 0.02f) << where;
  std::vector<const view::Item*> targets;
  std::optional<view::Box> banner;
  bool quit = false;
  for (const auto& item : layout.items) {
    if (item.kind() == view::Item::Kind::Banner) {
      banner = item.box;
    }
    if (!view::pressable(item) || (layout.interstitial && item.kind() != view::Item::Kind::Close)) {
      continue;
    }
    targets.push_back(&item);
    quit = quit || item.role() == engine::ButtonRole::Quit;
    const view::Box seen = shown.seen(item.box);
    smallest = std::min({smallest, seen.w, seen.h});
    EXPECT_GE(seen.w, view::kMinTarget - 0.01f) << where << ": " << view::focus_of(item).object;
    EXPECT_GE(seen.h, view::kMinTarget - 0.01f) << where << ": " << view::focus_of(item).object;
    view::Box b = item.box;
    if (item.kind() == view::Item::Kind::Button) {
      b.h += view::kShadowDrop;
    }
    EXPECT_TRUE(b.x >= 0.0f && b.y >= 0.0f && b.x + b.w <= layout.width + 0.01f &&
                b.y + b.h <= layout.height + 0.01f)
        << where << ": " << view::focus_of(item).object;
    EXPECT_EQ(view::hit(layout, item.box.center()), &item)
        << where << ": a click at the centre of " << view::focus_of(item).object;
  }
  EXPECT_EQ(quit, home && !layout.interstitial) << where << ": Quit on home only";
  const auto gap = [](view::Box a, const view::Item& ia, view::Box b, const view::Item& ib) {
    if (ia.kind() == view::Item::Kind::Button) a.h += view::kShadowDrop;
    if (ib.kind() == view::Item::Kind::Button) b.h += view::kShadowDrop;
    return std::max({b.x - (a.x + a.w), a.x - (b.x + b.w), b.y - (a.y + a.h), a.y - (b.y + b.h)});
  };
  const float per_unit = shown.seen({0.0f, 0.0f, 1.0f, 1.0f}).w;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const view::Item& a = *targets[i];
    for (std::size_t j = i + 1; j < targets.size(); ++j) {
      const view::Item& b = *targets[j];
      const std::string pair =
          std::string(view::focus_of(a).object) + " and " + std::string(view::focus_of(b).object);
      EXPECT_GE(gap(a.box, a, b.box, b) * per_unit, view::kMinTargetGap - 0.01f)
          << where << ": " << pair << " in player units";
      // Two numbers of a ticket's slip sit as close as the least room between targets in the
      // player's units, as a slip's grid of the whole range must; any other two, a fingertip on
      // the canvas.
      const auto* ba = a.as<view::Item::Button>();
      const auto* bb = b.as<view::Item::Button>();
      if (ba != nullptr && bb != nullptr && ba->toggle && bb->toggle) {
        continue;
      }
      EXPECT_GE(gap(a.box, a, b.box, b), view::kButtonSpacing - 0.01f) << where << ": " << pair;
      const bool quit_home =
          (a.role() == engine::ButtonRole::Quit && b.role() == engine::ButtonRole::Home) ||
          (b.role() == engine::ButtonRole::Quit && a.role() == engine::ButtonRole::Home);
      EXPECT_FALSE(quit_home) << where << ": Quit beside Home";
    }
    if (banner && a.role() != engine::ButtonRole::BannerClose &&
        a.kind() == view::Item::Kind::Button && !layout.interstitial) {
      EXPECT_GE(gap(a.box, a, *banner, a), view::kButtonSpacing - 0.01f)
          << where << ": " << view::focus_of(a).object << " and the banner";
    }
  }
  return smallest;
}

// On every shipped screen (Ticket and History with the rest), at phone and desktop sizes in both
// orientations and at pixel densities 1, 2 and 3: the canvas takes the output's shape (no bar
// thicker than 2% of a side) and its targets leave room to tap (check_spacing). At density 1 in
// the window itself, where no button's title runs past its button either; at 2 and 3 through the
// controller the window and the page lay out with, on an output that many pixels a unit.
TEST(Spacing, EveryShippedScreenAtEverySizeAndDensityLeavesRoomToTap) {
  const SDL_Point sizes[] = {{360, 640}, {390, 844},  {412, 915},  {844, 390},
                             {640, 360}, {1280, 720}, {1920, 1080}};
  for (const auto size : sizes) {
    for (const int density : {1, 2, 3}) {
      std::unique_ptr<Windowed> w;
      std::unique_ptr<app::App> dense_app;
      std::unique_ptr<Dense> frontend;
      std::unique_ptr<view::Controller> controller;
      if (density == 1) {
        w = std::make_unique<Windowed>(size.x, size.y);
      } else {
        dense_app = make_app(seeded(7));
        frontend = std::make_unique<Dense>(size.x, size.y, static_cast<float>(density));
        controller = std::make_unique<view::Controller>(*dense_app, *frontend);
      }
      app::App& a = w ? *w->app : *dense_app;
      float smallest = 1e9f;
      for (int index = 0; index < static_cast<int>(a.engine().build().size()); ++index) {
        for (const bool interstitial : {false, true}) {
          ASSERT_TRUE(a.engine().open(index));
          a.ads().fill_pending();
          if (interstitial && a.engine().press("AdButton") != engine::Engine::Route::Called) {
            continue;
          }
          const std::string where = a.engine().build()[static_cast<std::size_t>(index)].name +
                                    (interstitial ? " (interstitial)" : "") + " at " +
                                    std::to_string(size.x) + "x" + std::to_string(size.y) +
                                    " density " + std::to_string(density);
          if (w) {
            w->frames(1);
            const auto& viewport = w->window->painter().viewport();
            const Shown shown{w->window->layout(),
                              [&](view::Box b) { return w->window->canvas_to_window(b); },
                              viewport.offset_x / static_cast<float>(size.x),
                              viewport.offset_y / static_cast<float>(size.y)};
            smallest = std::min(smallest, check_spacing(shown, index == 0, where));
            ASSERT_TRUE(w->window->capture());  // a whole frame drawn, every title with it
            for (const auto& d : w->window->painter().drawn()) {
              if (d.kind == view::Item::Kind::Button && d.text.w > 0.0f) {
                EXPECT_GE(d.text.x, d.shape.x - 0.5f) << where << ": " << d.object->name();
                EXPECT_LE(d.text.x + d.text.w, d.shape.x + d.shape.w + 0.5f)
                    << where << ": " << d.object->name();
              }
            }
            continue;
          }
          ASSERT_FALSE(controller->turn(1));
          const view::Layout& layout = controller->layout();
          const view::Output out = frontend->output();
          const auto viewport =
              view::Viewport::fit(out.width, out.height, layout.width, layout.height);
          const float d = out.density;
          const Shown shown{layout,
                            [&](view::Box b) {
                              const view::Point p = viewport.to_output({b.x, b.y});
                              return view::Box{p.x / d, p.y / d, b.w * viewport.scale / d,
                                               b.h * viewport.scale / d};
                            },
                            viewport.offset_x / static_cast<float>(out.width),
                            viewport.offset_y / static_cast<float>(out.height)};
          smallest = std::min(smallest, check_spacing(shown, index == 0, where));
        }
      }
      std::cout << "at " << size.x << "x" << size.y << " density " << density
                << ": smallest target " << smallest << " player units\n";
    }
  }
}

// A banner that fills moves nothing: its room is kept before it arrives, so a tap aimed at DRAW
// (or anything under it) just as the banner shows lands where it was aimed. On every screen
// that shows one, on turned phones (where the draw's controls share the short height with the
// banner) and an upright one, at their own densities; only what the fill brings (the banner, its
// close, the advert entry) is new.
TEST(Spacing, ABannerThatFillsMovesNothingOnTheScreen) {
  const struct {
    int width, height, density;
  } outputs[] = {{844, 390, 3}, {640, 360, 2}, {390, 844, 3}};
  for (const auto o : outputs) {
    const auto a = make_app(seeded(7));
    Dense frontend(o.width, o.height, static_cast<float>(o.density));
    view::Controller controller(*a, frontend);
    int banners = 0;
    for (const auto& screen : a->engine().build()) {
      ASSERT_TRUE(a->engine().open(screen.name));
      ASSERT_FALSE(controller.turn(1));
      const std::vector<view::Item> before = controller.layout().items;
      a->ads().fill_pending();
      ASSERT_FALSE(controller.turn(1));
      const auto& after = controller.layout().items;
      const bool filled = std::any_of(after.begin(), after.end(), [](const view::Item& i) {
        return i.kind() == view::Item::Kind::Banner;
      });
      if (!filled) {
        continue;
      }
      ++banners;
      const std::string where = screen.name + " at " + std::to_string(o.width) + "x" +
                                std::to_string(o.height) + " density " + std::to_string(o.density);
      int kept = 0;  // controls of the draw (DRAW, a walk's buttons) seen in both
      for (const auto& was : before) {
        if (was.object == nullptr || was.kind() == view::Item::Kind::Token) {
          continue;
        }
        const auto now = std::find_if(after.begin(), after.end(), [&](const view::Item& i) {
          return i.object == was.object && i.kind() == was.kind();
        });
        ASSERT_NE(now, after.end()) << where << ": " << was.object->name() << " went";
        const auto* button = was.as<view::Item::Button>();
        kept += button != nullptr && button->draws ? 1 : 0;
        EXPECT_EQ(now->box.x, was.box.x) << where << ": " << was.object->name();
        EXPECT_EQ(now->box.y, was.box.y) << where << ": " << was.object->name();
        EXPECT_EQ(now->box.w, was.box.w) << where << ": " << was.object->name();
        EXPECT_EQ(now->box.h, was.box.h) << where << ": " << was.object->name();
      }
      EXPECT_GT(kept, 0) << where << ": no control of the draw to watch";
    }
    EXPECT_GE(banners, 12) << "every play screen shows a banner";
  }
}

}  // namespace

namespace {

// The ticket's slip at phone sizes in both orientations: the game's whole range on one screen
// (the 7-of-47 game's 47 cells and no more, the widest game's 55), every cell a fingertip at
// least; a picked number is filled at the size of the others, not spent; a second tap takes it
// back.
TEST(TicketGrid, TheWholeRangeShowsAtOnceAndAPickedNumberIsFilledAtFullSize) {
  struct Case {
    const char* game;
    int numbers;
  };
  // A small landscape window too, which fits the 47 of a common game a fingertip each and the
  // least room apart (not the widest game's 55).
  const SDL_Point sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}, {640, 360}};
  for (const Case c : {Case{"PlayScreenOZlotto", 47}, Case{"PlayScreen1", 55}}) {
    for (const auto size : sizes) {
      if (c.numbers > 47 && size.x == 640) {
        continue;
      }
      const std::string where =
          std::string(c.game) + " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
      Windowed w(size.x, size.y);
      ASSERT_TRUE(w.app->engine().open(c.game));
      ASSERT_EQ(w.app->engine().press("TicketButton"), engine::Engine::Route::Called);
      w.frames(1);
      ASSERT_EQ(w.app->engine().screen()->name(), "Ticket");
      ASSERT_EQ(w.app->engine().press("Cell3"), engine::Engine::Route::Called);
      w.frames(1);
      const auto& layout = w.window->layout();
      int cells = 0;
      for (const auto& item : layout.items) {
        const auto* button = item.as<view::Item::Button>();
        if (button == nullptr || !button->toggle) {
          continue;
        }
        ++cells;
        const view::Box seen = w.window->canvas_to_window(item.box);
        EXPECT_GE(std::min(seen.w, seen.h), view::kMinTarget - 0.01f)
            << where << ": " << item.object->name();
        EXPECT_TRUE(item.box.x >= 0.0f && item.box.y >= 0.0f &&
                    item.box.x + item.box.w <= layout.width + 0.01f &&
                    item.box.y + item.box.h + view::kShadowDrop <= layout.height + 0.01f)
            << where << ": " << item.object->name() << " off the canvas";
      }
      EXPECT_EQ(cells, c.numbers) << where;
      // Side by side, a cell and the next keep the least room between targets.
      for (int n = 1; n < c.numbers; ++n) {
        const view::Item* a = item_of(layout, "Cell" + std::to_string(n));
        const view::Item* b = item_of(layout, "Cell" + std::to_string(n + 1));
        ASSERT_TRUE(a != nullptr && b != nullptr) << where;
        if (a->box.y == b->box.y) {
          const float gap =
              w.window->canvas_to_window({0.0f, 0.0f, b->box.x - (a->box.x + a->box.w), 1.0f}).w;
          EXPECT_GE(gap, view::kMinTargetGap - 0.01f) << where << ": Cell" << n;
        }
      }
      const view::Item* three = item_of(layout, "Cell3");
      const view::Item* four = item_of(layout, "Cell4");
      ASSERT_TRUE(three != nullptr && four != nullptr) << where;
      const auto& picked = std::get<view::Item::Button>(three->payload);
      EXPECT_TRUE(picked.picked) << where;
      EXPECT_EQ(picked.state, view::Item::State::Fresh) << where << ": picked, not spent";
      EXPECT_FALSE(std::get<view::Item::Button>(four->payload).picked) << where;
      EXPECT_EQ(three->box.w, four->box.w) << where;
      EXPECT_EQ(three->box.h, four->box.h) << where;
      EXPECT_EQ(three->text_size, four->text_size) << where;
      ASSERT_EQ(w.app->engine().press("Cell3"), engine::Engine::Route::Called);
      w.frames(1);
      EXPECT_FALSE(
          std::get<view::Item::Button>(item_of(w.window->layout(), "Cell3")->payload).picked)
          << where << ": a second tap takes it back";
    }
  }
}

// A keyboard player picks a number with Enter and takes it back with Enter, as a tap does.
TEST(Keys, EnterOnAPickedNumberTakesItBack) {
  Windowed w(390, 844);
  ASSERT_TRUE(w.app->engine().open("PlayScreenOZlotto"));
  ASSERT_EQ(w.app->engine().press("TicketButton"), engine::Engine::Route::Called);
  w.frames(20);
  ASSERT_EQ(w.app->engine().screen()->name(), "Ticket");
  const auto cell3 = [&]() -> const view::Item* { return item_of(w.window->layout(), "Cell3"); };
  for (int tabs = 0; tabs < 60; ++tabs) {
    w.key(SDLK_TAB);
    w.frames(1);
    if (cell3() != nullptr && cell3()->focused) {
      break;
    }
  }
  ASSERT_TRUE(cell3() != nullptr && cell3()->focused) << "Tab never reached Cell3";
  w.key(SDLK_RETURN);
  w.frames(1);
  EXPECT_TRUE(cell3()->as<view::Item::Button>()->picked) << "picked";
  w.key(SDLK_RETURN);
  w.frames(1);
  EXPECT_FALSE(cell3()->as<view::Item::Button>()->picked) << "taken back";
}

}  // namespace
