// What the window makes of the state it shows, worked out with no SDL: balls, button states, the
// roll and its settle, and what a component's declaration tells the window about it.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "adservice/service.hpp"
#include "app/app.hpp"
#include "engine/engine.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/picture.hpp"
#include "frontend/view/show.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

// Opens a screen and runs script lines of `lotto run` on it.
void run(app::App& app, const std::string& screen, const std::string& script) {
  ASSERT_TRUE(app.engine().open(screen));
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run_on(app, in, "test", out, err), cli::kOk) << err.str();
}

const view::Item* item_of(const view::Layout& layout, const std::string& object) {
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
    view::Item::Kind kind;
    engine::BallKind ball;
    bool blank;
    bool missing;
    int number;
  };
  using K = view::Item::Kind;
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
  auto app = make_app(seeded(7));
  view::Layout layout;
  for (const auto& c : cases) {
    ASSERT_TRUE(app->engine().open(c.screen));
    const auto* screen = app->engine().screen();
    screen->find(c.object)->label->set_text(c.text);
    const auto& od =
        screen->data().objects[static_cast<std::size_t>(screen->data().find(c.object))];
    if (c.text2 != nullptr) {
      screen->find(od.label->pair)->label->set_text(c.text2);
    }
    view::build_layout(app->engine(), app->ads(), layout);
    const auto* item = item_of(layout, c.object);
    ASSERT_NE(item, nullptr) << c.object << " " << c.text;
    EXPECT_EQ(item->kind(), c.kind) << c.object << " " << c.text;
    const auto* ball = item->as<view::Item::Ball>();
    if (ball == nullptr) {
      EXPECT_EQ(c.ball, B::None) << c.object << " " << c.text;
      continue;
    }
    EXPECT_EQ(ball->bonus, c.ball == B::Bonus) << c.object << " " << c.text;
    EXPECT_EQ(ball->blank, c.blank) << c.object << " " << c.text;
    EXPECT_EQ(ball->missing, c.missing) << c.object << " " << c.text;
    EXPECT_EQ(ball->number, c.number) << c.object << " " << c.text;
    if (!od.label->pair.empty()) {
      // The paired label is drawn on the ball only, and the ball covers both places.
      EXPECT_EQ(item_of(layout, od.label->pair), nullptr);
      EXPECT_EQ(ball->pair, c.text2);
      EXPECT_GE(item->box.w, 2.0f * od.rect->w);
    }
  }
}

// The picture last presented keeps its own copy of every text its items show, a ball's pair
// among them: a label written over in place after the present is a change to draw, not one
// the kept picture sees too through a view into the live screen.
TEST(Picture, APairedLabelWrittenAfterThePresentIsAChange) {
  auto app = make_app(seeded(7));
  ASSERT_TRUE(app->engine().open("PlayScreen9dayso"));
  const auto* screen = app->engine().screen();
  const auto& od = screen->data().objects[static_cast<std::size_t>(screen->data().find("Digit0"))];
  ASSERT_TRUE(od.label && !od.label->pair.empty());
  host::Label& pair = *screen->find(od.label->pair)->label;
  // A first digit with its second still to come, which then is missing: the ball's facts stay
  // as they were (no number, neither blank nor missing), only the pair's text differs.
  screen->find("Digit0")->label->set_text("4");
  pair.set_text("?");
  view::Layout layout;
  view::build_layout(app->engine(), app->ads(), layout);
  const view::PressTracker presses;
  view::Picture picture;
  picture.presented(layout, presses, 540, 960);
  EXPECT_FALSE(picture.differs(layout, presses, 540, 960));

  pair.set_text("-");
  view::build_layout(app->engine(), app->ads(), layout);
  EXPECT_TRUE(picture.differs(layout, presses, 540, 960));
  std::vector<view::Box> boxes;
  ASSERT_TRUE(picture.changed_boxes(layout, presses, 540, 960, boxes));
  const view::Item* ball = item_of(layout, "Digit0");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(std::get<view::Item::Ball>(ball->payload).pair, "-");
  EXPECT_EQ(boxes, std::vector<view::Box>{ball->box});
}

TEST(ButtonStates, ReflectTheStateOfTheComponentTheButtonCalls) {
  using S = view::Item::State;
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
    auto app = make_app(seeded(7));
    run(*app, c.screen, c.script);
    view::Layout layout;
    view::build_layout(app->engine(), app->ads(), layout);
    for (const auto& [object, state] : c.expected) {
      const auto* item = item_of(layout, object);
      ASSERT_NE(item, nullptr) << object;
      const auto* button = item->as<view::Item::Button>();
      ASSERT_NE(button, nullptr) << object;
      EXPECT_EQ(button->state, state) << c.screen << " after \"" << c.script << "\": " << object;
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
    view::RateLimiter limiter(1.0 / view::Show::kTicksPerSecond);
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
  view::Show show;
  std::string a = "??";
  std::string b = "??";
  const engine::SceneObject* first = reinterpret_cast<const engine::SceneObject*>(0x10);
  const engine::SceneObject* second = reinterpret_cast<const engine::SceneObject*>(0x20);
  view::ShowEvents frame() {
    const view::Show::Ball balls[] = {{first, a, {}}, {second, b, {}}};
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
  view::Show show;
  std::string texts[3] = {"??", "??", "??"};
  const engine::SceneObject* right = reinterpret_cast<const engine::SceneObject*>(0x10);
  const engine::SceneObject* left = reinterpret_cast<const engine::SceneObject*>(0x20);
  const engine::SceneObject* bonus = reinterpret_cast<const engine::SceneObject*>(0x30);
  view::ShowEvents frame(bool busy = false, double seconds = 1.0 / 60.0) {
    const view::Show::Ball balls[] = {{right, texts[0], {}, false, 300.0f},
                                      {left, texts[1], {}, false, 100.0f},
                                      {bonus, texts[2], {}, true, 10.0f}};
    return show.observe(1, balls, 3, seconds, busy);
  }
  // Five seconds of rolling, then the reveal's texts, all on the frame the draw writes them.
  view::ShowEvents roll_then_reveal() {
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

TEST(Show, AWalkClosesWithItsBonusPairGlowingAMomentAfterItsLastDigitAndAChord) {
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
  // The pair shows its numbers at once (the page reads them out with the walk's last digit),
  // and waits for the close to glow.
  EXPECT_EQ(w.show.held(w.bonus), nullptr);
  EXPECT_EQ(w.show.glow(w.bonus), 0.0f);
  int chord_frame = -1;
  for (int i = 0; i < 60 && chord_frame < 0; ++i) {
    if (w.frame(false).chord) {
      chord_frame = i;
    }
  }
  EXPECT_NEAR(chord_frame, 22, 1) << "0.4 s after the walk's end";
  EXPECT_GT(w.show.glow(w.bonus), 0.9f);
}

// Two component types of this test only, declared as a walker and an advert would be: the window
// must know them by their declarations alone.
struct Strider final : host::Component {
  float step = 0.5f;
  void update(host::Context&) override { object().translate({step, 0.0f, 0.0f}); }
};

struct Teaser final : host::Component {
  host::AdHandle ad = host::kNoAd;
  void start(host::Context& context) override {
    ad = context.ads().create_interstitial("teaser-unit");
    context.ads().load(ad, {});
  }
  void Tease(host::Context& context) {
    if (context.ads().is_interstitial_loaded(ad)) {
      context.ads().show_interstitial(ad);
    }
  }
  void Wave(host::Context&) {}
};

const engine::Registry& trait_types() {
  static const host::TypeDecl strider =
      host::Declare<Strider>("Strider").field<&Strider::step>("step").carrier_is_token().done();
  static const host::TypeDecl teaser = host::Declare<Teaser>("Teaser")
                                           .operation<&Teaser::Tease>("Tease")
                                           .shows_interstitial<&Teaser::ad>()
                                           .operation<&Teaser::Wave>("Wave")
                                           .done();
  static const engine::Registry r = [] {
    engine::Registry reg;
    reg.add(strider);
    reg.add(teaser);
    return reg;
  }();
  return r;
}

// "Token" is an ordinary name here: only the walker's carrier is the token.
constexpr const char* kTraitScreen = R"({
  "camera": {"center": [0, 0], "height": 10},
  "objects": [
    {"name": "Runner", "position": [1, 2], "components": [{"type": "Strider", "values": {"step": 0.5}}]},
    {"name": "Token", "position": [-2, -1], "label": {"text": "7", "size": 40}},
    {"name": "Ads", "components": [{"type": "Teaser"}]},
    {"name": "TeaseButton", "rect": [60, 900, 270, 75], "label": {"text": "Tease", "size": 40},
     "button": {"object": "Ads", "call": "Teaser.Tease"}},
    {"name": "WaveButton", "rect": [390, 900, 270, 75], "label": {"text": "Wave", "size": 40},
     "button": {"object": "Ads", "call": "Teaser.Wave"}}
  ]})";

TEST(DeclaredTraits, ANewWalkerIsTheTokenAndANewAdvertWaitsForItsFill) {
  engine::Problems problems;
  auto data = engine::parse_screen(kTraitScreen, "Traits.json", "Traits", trait_types(), problems);
  ASSERT_TRUE(data) << (problems.empty() ? "" : problems[0].str());
  std::vector<engine::ScreenData> build;
  build.push_back(std::move(*data));
  engine::Engine engine(trait_types(), std::move(build),
                        std::make_unique<engine::TwisterSource>(1));
  adservice::Service ads({.fill_seconds = 1.0, .fill_rate = 1.0f, .seed = 3});
  engine.set_ads(ads, {});
  ASSERT_TRUE(engine.open(0));
  view::Layout layout;
  view::build_layout(engine, ads, layout);

  const engine::Camera& camera = engine.screen()->data().camera;
  const view::Item* runner = item_of(layout, "Runner");
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->kind(), view::Item::Kind::Token);
  EXPECT_TRUE(runner->disc);
  const view::Point at = view::world_to_canvas(camera, {1.0f, 2.0f, 0.0f});
  EXPECT_EQ(runner->box.center().x, at.x);
  EXPECT_EQ(runner->box.center().y, at.y);
  EXPECT_EQ(runner->box.w, 2.0f * view::kTokenRadius);
  EXPECT_EQ(&layout.items.front(), runner) << "a token is drawn first, a halo round a point";
  const view::Item* named = item_of(layout, "Token");
  ASSERT_NE(named, nullptr);
  EXPECT_EQ(named->kind(), view::Item::Kind::Point) << "a name makes no token";

  // The advert's button waits for its fill, unseen until then (nothing is shown that cannot do
  // anything); the other operation of the same component never does.
  EXPECT_EQ(item_of(layout, "TeaseButton"), nullptr);
  ASSERT_NE(item_of(layout, "WaveButton"), nullptr);
  EXPECT_TRUE(std::get<view::Item::Button>(item_of(layout, "WaveButton")->payload).ready);
  ads.fill_pending();
  engine.frame(1.0f / 60.0f);  // the walker steps once
  view::build_layout(engine, ads, layout);
  ASSERT_NE(item_of(layout, "TeaseButton"), nullptr);
  EXPECT_TRUE(std::get<view::Item::Button>(item_of(layout, "TeaseButton")->payload).ready);
  EXPECT_TRUE(std::get<view::Item::Button>(item_of(layout, "WaveButton")->payload).ready);
  const view::Point moved = view::world_to_canvas(camera, {1.5f, 2.0f, 0.0f});
  EXPECT_EQ(item_of(layout, "Runner")->box.center().x, moved.x);
}

// What the traits the shipped components declare make of the shipped screens: every walk
// screen draws its controller's carrier as the token, and on every play screen the advert's
// buttons and the banner's close wait for the adverts' fill, unseen until then; no other screen
// has either.
TEST(DeclaredTraits, TheShippedScreensDrawTheirTokensAndWaitForTheirAdverts) {
  const std::set<std::string> walks = {"PlayScreen9dayso",   "PlayScreen9dayso1",
                                       "PlayScreen9dayso2",  "PlayScreen9dayso3",
                                       "PlayScreen9dayso1a", "PlayScreen9dayso1b"};
  const std::set<std::string> timed = {"PlayScreen",         "PlayScreen1",
                                       "PlayScreenOZlotto",  "PlayScreenPowerLotto",
                                       "PlayScreenOZlotto1", "PlayScreenOZlotto2"};
  const std::vector<std::string> waiting = {"NoAdButton", "AdButton", "BannerCloseButton"};
  auto app = make_app(seeded(7));
  const auto buttons = [](const view::Layout& layout) {
    std::vector<std::string> names;
    for (const auto& item : layout.items) {
      if (item.kind() == view::Item::Kind::Button && item.object != nullptr) {
        names.push_back(item.object->name());
      }
    }
    return names;
  };
  for (int index = 0; index < static_cast<int>(app->engine().build().size()); ++index) {
    ASSERT_TRUE(app->engine().open(index));
    const std::string name = app->engine().screen()->name();
    SCOPED_TRACE(name);
    view::Layout layout;
    view::build_layout(app->engine(), app->ads(), layout);
    std::vector<std::string> tokens;
    for (const auto& item : layout.items) {
      if (item.kind() == view::Item::Kind::Token) {
        tokens.push_back(item.object != nullptr ? item.object->name() : "");
      }
    }
    EXPECT_EQ(tokens,
              walks.count(name) ? std::vector<std::string>{"Token"} : std::vector<std::string>{});
    const auto before = buttons(layout);
    app->ads().fill_pending();
    app->engine().frame(1.0f / 60.0f);
    view::build_layout(app->engine(), app->ads(), layout);
    std::vector<std::string> appeared;
    for (const auto& button : buttons(layout)) {
      if (std::find(before.begin(), before.end(), button) == before.end()) {
        appeared.push_back(button);
      }
    }
    EXPECT_EQ(appeared,
              walks.count(name) || timed.count(name) ? waiting : std::vector<std::string>{});
  }
}

}  // namespace
