// The player's side of a session, as every frontend drives it: keys, pointers, the press guard,
// the reports owed after each turn and the sleep decision, through a frontend with no window.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/controller.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

// A frontend with an output and no sound: it counts what the controller asks of it.
struct Headless final : view::Frontend {
  [[nodiscard]] view::Output output() const override { return {720, 1280, 1.0f}; }
  [[nodiscard]] bool muted() const override { return muted_; }
  void toggle_mute() override { muted_ = !muted_; }
  void on_press() override { ++presses; }
  void keep_language(std::string_view language) override { kept.emplace_back(language); }
  bool muted_ = false;
  int presses = 0;
  std::vector<std::string> kept;
};

struct Session {
  Session() {
    app = make_app(seeded(7));
    controller = std::make_unique<view::Controller>(*app, frontend);
  }
  std::string screen() const { return app->engine().screen()->name(); }
  // Turns of one engine frame until the press guard of the screen just opened is over.
  void settle() {
    for (int i = 0; i < 20; ++i) {
      controller->turn(1);
    }
  }
  std::vector<std::string> ring(view::KeyAction action, int steps) {
    std::vector<std::string> names;
    for (int i = 0; i < steps; ++i) {
      controller->key(action);
      names.emplace_back(controller->focus() ? controller->focus()->object : "-");
    }
    return names;
  }
  Headless frontend;
  std::unique_ptr<app::App> app;
  std::unique_ptr<view::Controller> controller;
};

const view::Item* item_of(const view::Layout& layout, const std::string& object) {
  for (const auto& item : layout.items) {
    if (item.object != nullptr && item.object->name() == object) {
      return &item;
    }
  }
  return nullptr;
}

// A tap on the object's button as a pointer makes it: down and up over its middle.
void tap(view::Controller& controller, const std::string& object) {
  const view::Item* item = item_of(controller.relayout(), object);
  ASSERT_NE(item, nullptr) << object;
  const view::Point at = item->box.center();
  controller.pointer(view::Controller::Phase::Down, at, view::PressTracker::kMouse);
  controller.pointer(view::Controller::Phase::Up, at, view::PressTracker::kMouse);
}

TEST(ControllerFocus, TheRingWalksTheScreenInRowsWrapsAndAPressTakesWhatItRestsOn) {
  Session s;
  s.settle();
  const std::vector<std::string> forward{
      "", "LanguageButton", "TimedButton", "WalkButton", "HistoryButton", "QuitButton", ""};
  EXPECT_EQ(s.ring(view::KeyAction::Next, 7), forward) << "the sound control first, then wraps";
  Session back;
  back.settle();
  const std::vector<std::string> backward{"QuitButton", "HistoryButton"};
  EXPECT_EQ(back.ring(view::KeyAction::Previous, 2), backward) << "from after the last";
  // A pointer takes over from the keys.
  back.controller->pointer(view::Controller::Phase::Down, {1.0f, 1.0f}, view::PressTracker::kMouse);
  EXPECT_FALSE(back.controller->focus());
  // The ring on WalkButton: the press opens what it opens, and the new screen has no ring.
  s.ring(view::KeyAction::Next, 3);
  s.controller->key(view::KeyAction::Press);
  s.controller->turn(1);
  EXPECT_EQ(s.screen(), "Menu9dayso");
  EXPECT_FALSE(s.controller->focus());
  EXPECT_EQ(s.frontend.presses, 1);
}

TEST(ControllerKeys, EachRoleKeyPressesTheFirstFreshButtonOfItsRole) {
  struct Case {
    const char* screen;
    view::KeyAction action;
    const char* then;  // the screen after the press
    const char* busy;  // a button the press started, if any
    int presses;       // presses the frontend was told of
  };
  const Case cases[] = {
      {"PlayScreenOZlotto", view::KeyAction::Press, "PlayScreenOZlotto", "DrawButton", 1},
      {"PlayScreen9dayso", view::KeyAction::Press, "PlayScreen9dayso", "DCButton", 1},
      {"PlayScreenOZlotto", view::KeyAction::Back, "Home", nullptr, 1},
      {"Menu", view::KeyAction::Back, "Home", nullptr, 1},
      {"Menu", view::KeyAction::Press, "Menu", nullptr, 0},  // no draw there: nothing to do
      {"Home", view::KeyAction::Replay, "Home", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " key " + std::to_string(static_cast<int>(c.action)));
    Session s;
    ASSERT_TRUE(s.app->engine().open(c.screen));
    s.settle();
    s.controller->key(c.action);
    s.controller->turn(1);
    EXPECT_EQ(s.screen(), c.then);
    EXPECT_EQ(s.frontend.presses, c.presses);
    if (c.busy != nullptr) {
      const view::Item* item = item_of(s.controller->layout(), c.busy);
      ASSERT_NE(item, nullptr);
      ASSERT_NE(item->as<view::Item::Button>(), nullptr);
      EXPECT_EQ(item->as<view::Item::Button>()->state, view::Item::State::Busy);
    }
  }
  // The sound key needs no button: the frontend's sound goes off and the press is felt.
  Session s;
  s.controller->key(view::KeyAction::Mute);
  EXPECT_TRUE(s.frontend.muted());
  EXPECT_TRUE(s.controller->stage().muted);
  EXPECT_EQ(s.frontend.presses, 1);
}

TEST(ControllerGuard, APressJustAfterAScreenOpensIsTheTailOfTheOneThatOpenedIt) {
  // Frames of 1/60 s after Menu opens, and whether a press of Game1Button then lands.
  struct Case {
    bool key;
    int frames;
    bool lands;
  };
  const Case cases[] = {
      {false, 1, false}, {true, 1, false}, {false, 14, false}, {false, 16, true}, {true, 16, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE((c.key ? "key after " : "tap after ") + std::to_string(c.frames));
    Session s;
    s.settle();
    tap(*s.controller, "TimedButton");
    s.controller->turn(1);
    ASSERT_EQ(s.screen(), "Menu");
    s.controller->turn(c.frames - 1);
    if (c.key) {
      s.ring(view::KeyAction::Next, 2);  // the sound control, then Game1Button
      s.controller->key(view::KeyAction::Press);
    } else {
      tap(*s.controller, "Game1Button");
    }
    s.controller->turn(1);
    EXPECT_EQ(s.screen() != "Menu", c.lands) << s.screen();
  }
}

// The first screen follows no other, so nothing can be carried over to it: a press on its first
// drawn frame lands, by pointer or by key.
TEST(ControllerGuard, TheFirstScreenTakesAPressOnItsFirstFrame) {
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key ? "key" : "tap");
    Session s;
    s.controller->turn(1);
    ASSERT_EQ(s.screen(), "Home");
    if (key) {
      s.ring(view::KeyAction::Next, 3);  // the sound control, the language, then TimedButton
      s.controller->key(view::KeyAction::Press);
    } else {
      tap(*s.controller, "TimedButton");
    }
    s.controller->turn(1);
    EXPECT_EQ(s.screen(), "Menu");
  }
}

TEST(ControllerTurn, AFinishedDrawReachesTheHistoryAtTheEndOfItsTurn) {
  Session s;
  int finished = 0;
  s.app->fairness().on_finished([&finished](const app::Draw&) { ++finished; });
  ASSERT_TRUE(s.app->engine().open("PlayScreenOZlotto"));
  s.settle();
  s.controller->key(view::KeyAction::Press);
  int turns = 0;
  while (finished == 0 && turns < 2000) {
    s.controller->turn(1);
    ++turns;
  }
  EXPECT_EQ(finished, 1) << "after " << turns << " turns";
  s.controller->turn(100);
  EXPECT_EQ(finished, 1) << "told once";
}

TEST(ControllerSleep, OnlyAStillScreenSleepsAndTheTurnThatWakesRunsOneFrame) {
  Session s;
  s.controller->turn(1);
  EXPECT_TRUE(s.controller->quiet(false)) << "the first screen waits for nothing";
  tap(*s.controller, "TimedButton");
  s.controller->turn(1);
  ASSERT_EQ(s.screen(), "Menu");
  EXPECT_FALSE(s.controller->quiet(false)) << "a screen just opened by a press";
  s.settle();
  EXPECT_TRUE(s.controller->quiet(false));
  EXPECT_FALSE(s.controller->quiet(true)) << "a new picture was presented";
  const view::Point middle = item_of(s.controller->layout(), "Game1Button")->box.center();
  s.controller->pointer(view::Controller::Phase::Down, middle, view::PressTracker::kMouse);
  EXPECT_FALSE(s.controller->quiet(false)) << "a press is held";
  s.controller->cancel_press();
  EXPECT_TRUE(s.controller->quiet(false));

  EXPECT_EQ(s.controller->frames_due(1.0), 15) << "a long gap catches up at most 0.25 s";
  s.controller->slept();
  EXPECT_TRUE(s.controller->asleep());
  EXPECT_EQ(s.controller->frames_due(3600.0), 1);
  EXPECT_FALSE(s.controller->asleep());
  EXPECT_EQ(s.controller->frames_due(2.0 / 60.0), 2);
}

// What the window would draw, in words: every item's kind, text, place, and how far a ball is
// through its settle and glow.
std::string picture(const view::Layout& layout) {
  std::ostringstream out;
  for (const auto& item : layout.items) {
    out << static_cast<int>(item.kind()) << ' ' << item.text << ' ' << item.box.x << ','
        << item.box.y << ',' << item.box.w << ',' << item.box.h;
    if (const auto* ball = item.as<view::Item::Ball>()) {
      out << " ball " << ball->number << ' ' << ball->blank << ' ' << ball->settle << ' '
          << ball->glow;
    }
    if (const auto* confetti = item.as<view::Item::Confetti>()) {
      out << " confetti " << confetti->fall.age;
    }
    out << '\n';
  }
  return out.str();
}

// A window sleeps from the first turn the controller says it is quiet: from then on nothing on
// the screen may move, on every screen with a draw, through each of its draws and its reveal
// (a draw with no prize, so no confetti stands in for the reveal's own settle).
TEST(ControllerSleep, NothingMovesOnceTheScreenIsQuiet) {
  Session s;
  engine::Engine& engine = s.app->engine();
  for (const auto& screen : engine.build()) {
    SCOPED_TRACE(screen.name);
    ASSERT_TRUE(engine.open(screen.name));
    std::vector<std::pair<std::string, std::string>> starts;
    for (const auto& c : engine.screen()->components()) {
      for (const auto& op : c.type->operations) {
        if (op.name == "ButtonClick" || op.name == "clickDC" || op.name == "clickLo") {
          starts.emplace_back(c.type->name, op.name);
        }
      }
    }
    for (const auto& [type, operation] : starts) {
      SCOPED_TRACE(operation);
      engine.invoke(type, operation);
      s.controller->turn(1);
      int turns = 1;
      for (; turns < 2000 && !s.controller->quiet(false); ++turns) {
        s.controller->turn(1);
      }
      ASSERT_TRUE(s.controller->quiet(false)) << "never quiet";
      const std::string asleep = picture(s.controller->relayout());
      for (int i = 0; i < 120; ++i) {
        s.controller->turn(1);
      }
      EXPECT_EQ(picture(s.controller->relayout()), asleep)
          << "the screen moved on after it went quiet, " << turns << " turns after the start";
    }
  }
}

// A draw of the play screen with a ticket, pressed once the screen has opened. The seeds and the
// ticket are a fixture: with this ticket, seed 2761's draw matches 4 of 6 and a bonus (5 of 8,
// half or more), seed 6's 3 of 6 and no bonus (3 of 8, just short of half), seed 8's nothing.
struct TicketDraw {
  // With `fill`, the screen's adverts fill as soon as it opens: its interstitial can be shown.
  explicit TicketDraw(std::uint32_t seed, bool fill = false) {
    app = make_app(seeded(seed));
    const auto& screens = app->engine().build();
    const fair::Ticket ticket{{5, 9, 12, 15, 29, 34}, {9, 22}};
    EXPECT_TRUE(app->fairness().set_ticket(
        screens[static_cast<std::size_t>(app->engine().find_screen("PlayScreen"))], ticket));
    controller = std::make_unique<view::Controller>(*app, frontend);
    EXPECT_TRUE(app->engine().open("PlayScreen"));
    if (fill) {
      app->ads().fill_pending();
    }
    for (int i = 0; i < 30; ++i) {
      controller->turn(1);
    }
    app->engine().press("DrawButton");
  }
  // Where the last layout has the first item of a kind, or -1.
  [[nodiscard]] std::ptrdiff_t index_of(view::Item::Kind kind) const {
    const auto& items = controller->layout().items;
    const auto it = std::find_if(items.begin(), items.end(),
                                 [&](const view::Item& i) { return i.kind() == kind; });
    return it == items.end() ? -1 : it - items.begin();
  }
  Headless frontend;
  std::unique_ptr<app::App> app;
  std::unique_ptr<view::Controller> controller;
};

// The best results end in a confetti of balls, a poor one in none; the confetti is brief, and
// once it has fallen the screen goes quiet and a window may sleep.
TEST(ControllerCelebration, AGoodResultEndsInABriefConfettiAndAPoorOneInNone) {
  struct Case {
    std::uint32_t seed;
    view::Prize prize;
  };
  for (const Case c :
       {Case{2761, view::Prize::Half}, Case{6, view::Prize::Some}, Case{8, view::Prize::None}}) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed);
    TicketDraw d(c.seed);
    int confetti_turns = 0;
    int first = -1;
    int last = -1;
    int quiet_at = -1;
    for (int turn = 0; turn < 1200 && quiet_at < 0; ++turn) {
      d.controller->turn(1);
      if (d.index_of(view::Item::Kind::Confetti) >= 0) {
        ++confetti_turns;
        first = first < 0 ? turn : first;
        last = turn;
        EXPECT_FALSE(d.controller->quiet(false)) << "a confetti falling, turn " << turn;
      }
      if (d.controller->quiet(false)) {
        quiet_at = turn;
      }
    }
    const auto& draw = d.app->fairness().current();
    ASSERT_TRUE(draw && draw->matches) << "the draw was revealed";
    ASSERT_EQ(view::prize_of(*draw), c.prize)
        << "the fixture's draw matched " << draw->matches->main << " + " << draw->matches->bonus;
    ASSERT_GE(quiet_at, 0) << "the screen never went quiet";
    if (c.prize != view::Prize::Half) {
      EXPECT_EQ(confetti_turns, 0);
      continue;
    }
    // Every turn of its fall, one after the other, and no longer than the fall lasts.
    EXPECT_GT(confetti_turns, 60);
    EXPECT_EQ(confetti_turns, last - first + 1);
    EXPECT_LE(confetti_turns, static_cast<int>(view::Show::kConfettiSeconds * 60.0) + 1);
    EXPECT_LE(quiet_at, last + 2) << "quiet once the confetti has fallen";
  }
}

// An interstitial shown while the confetti falls covers it, as it covers the rest of the draw.
TEST(ControllerCelebration, AShownInterstitialCoversTheConfetti) {
  TicketDraw d(2761, true);
  for (int turn = 0; turn < 1200 && d.index_of(view::Item::Kind::Confetti) < 0; ++turn) {
    d.controller->turn(1);
  }
  ASSERT_GE(d.index_of(view::Item::Kind::Confetti), 0) << "no confetti";
  d.app->engine().press("AdButton");
  d.controller->turn(1);
  ASSERT_GE(d.index_of(view::Item::Kind::Interstitial), 0) << "no interstitial shown";
  ASSERT_GE(d.index_of(view::Item::Kind::Confetti), 0) << "the confetti ended too soon";
  EXPECT_LT(d.index_of(view::Item::Kind::Confetti), d.index_of(view::Item::Kind::Interstitial));
}

TEST(ControllerNames, TheWindowsOwnControlsHaveNamesOfTheirOwn) {
  Session s;
  s.settle();
  std::vector<std::string> names;
  for (const view::Item& item : s.controller->layout().items) {
    if (view::pressable(item)) {
      names.emplace_back(view::target_name(item));
    }
  }
  const std::vector<std::string> expected{"TimedButton",    "WalkButton",    "QuitButton",
                                          "LanguageButton", "HistoryButton", "Sound"};
  EXPECT_EQ(names, expected);
}

// The language button speaks the next shipped language at once, round to the first, and asks the
// frontend to keep each choice; the engine never hears of it, so what a session stores is the
// same whichever language it was played in.
TEST(ControllerLanguage, APressSpeaksTheNextLanguageAtOnceKeepsItAndLeavesTheEngineAlone) {
  view::use_language("en");
  Session s;
  s.settle();
  const std::string before = s.app->engine().screen()->name();
  const std::uint64_t frames = s.app->engine().frame_count();
  s.app->engine().take_log();
  const auto caption = [&] {
    const view::Item* item = item_of(s.controller->layout(), "LanguageButton");
    return item != nullptr ? std::string(item->text) : std::string("(no button)");
  };
  EXPECT_EQ(caption(), "Tiếng Việt") << "offered in its own words";
  tap(*s.controller, "LanguageButton");
  EXPECT_EQ(view::current_language(), "vi");
  EXPECT_EQ(caption(), "English") << "laid out again at once, before any frame";
  EXPECT_EQ(item_of(s.controller->layout(), "TimedButton")->text, "Quay hẹn giờ");
  s.ring(view::KeyAction::Next, 2);  // the sound control, then the language
  s.controller->key(view::KeyAction::Press);
  EXPECT_EQ(view::current_language(), "en") << "round to the first";
  EXPECT_EQ((std::vector<std::string>{"vi", "en"}), s.frontend.kept);
  EXPECT_EQ(s.frontend.presses, 2) << "each press is heard as any press";
  EXPECT_EQ(s.app->engine().screen()->name(), before);
  EXPECT_EQ(s.app->engine().frame_count(), frames);
  EXPECT_TRUE(s.app->engine().take_log().empty());

  // From the testers' language, which stands in English's place and shows its caption bracketed.
  view::use_language(view::kPseudoLanguage);
  s.controller->relayout();
  EXPECT_EQ(caption().front(), '[');
  tap(*s.controller, "LanguageButton");
  EXPECT_EQ(view::current_language(), "vi");
  view::use_language("en");
}

}  // namespace
