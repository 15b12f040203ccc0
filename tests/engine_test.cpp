#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/engine.hpp"
#include "test_app.hpp"

namespace {

// A component that writes down what the host does to it, in the order it happens.
std::vector<std::string> events;

// Each event line carries id(), which is a/b, so one log tells the probes apart: 5/1 and 5/2 on
// "First", 8/3 on "Second".
struct Probe final : host::Component {
  std::int32_t a = 0;
  std::int32_t b = 0;
  float f = 0.0f;
  host::Label* out = nullptr;
  std::string id() const { return std::to_string(a) + "/" + std::to_string(b); }

  void awake(host::Context&) override { events.push_back("awake " + id()); }
  void start(host::Context&) override { events.push_back("start " + id()); }
  void update(host::Context& ctx) override {
    // std::to_string prints a float with six decimals, so a frame of 0.5 is logged as
    // "dt=0.500000" and expected strings must match that.
    events.push_back("update " + id() + " dt=" + std::to_string(ctx.frame_duration()));
  }
  void Go(host::Context& ctx) {
    // The authored b picks the target, so the probe on Q (b = 2) asks for "Second" and any other
    // value asks for "First".
    ctx.load_screen(b == 2 ? "Second" : "First");
    events.push_back("after load " + id());  // still the old screen
  }
  // Writes through out without a null check, so it may only run on a probe whose out was authored;
  // in the screens below that is the one on P.
  void Write(host::Context&) { out->set_text("hello"); }
};

const host::TypeDecl& probe_type() {
  // The declared defaults 5, 7 and 0.25 differ from the zeros in the struct, so a test can see
  // that the declaration's values were applied. "out" has no default and stays null unless the
  // JSON names an object.
  static const host::TypeDecl decl = host::Declare<Probe>("Probe")
                                         .field<&Probe::a>("a", std::int32_t{5})
                                         .field<&Probe::b>("b", std::int32_t{7})
                                         .field<&Probe::f>("f", 0.25f)
                                         .field<&Probe::out>("out")
                                         .operation<&Probe::Go>("Go")
                                         .operation<&Probe::Write>("Write")
                                         .done();
  return decl;
}

const engine::Registry& registry() {
  // Built once by a lambda so that it can be const; parsing and the engine then look types up in
  // the same registry.
  static const engine::Registry r = [] {
    engine::Registry reg;
    reg.add(probe_type());
    return reg;
  }();
  return r;
}

engine::ScreenData screen(const std::string& name, const std::string& text) {
  engine::Problems problems;
  auto data = engine::parse_screen(text, name + ".json", name, registry(), problems);
  // EXPECT does not stop the test, so the first problem is printed as a hint; the inner check
  // keeps problems[0] from being read when the list is empty.
  EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0].str());
  // The result is a dereference, not a plain local variable, so without std::move it would be
  // copied.
  return std::move(*data);
}

// First: two probes, the first authored b = 1, the second b = 2 with a button; Second: one probe.
std::vector<engine::ScreenData> two_screens() {
  // The order of push_back is the build order: "First" gets index 0 and "Second" index 1, which
  // the tests that open or load by number rely on.
  std::vector<engine::ScreenData> build;
  // Neither probe authors a, so both keep 5. "out": "P" links the first probe to the label of its
  // own object, whose text begins as "start".
  build.push_back(screen("First", R"({"objects": [
    {"name": "P", "label": {"text": "start"}, "components": [{"type": "Probe", "values": {"b": 1, "out": "P"}}]},
    {"name": "Q", "components": [{"type": "Probe", "values": {"b": 2}}]},
    {"name": "Go", "button": {"object": "Q", "call": "Probe.Go"}}
  ]})"));
  build.push_back(screen("Second", R"({"objects": [
    {"name": "R", "components": [{"type": "Probe", "values": {"a": 8, "b": 3}}]}
  ]})"));
  return build;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override { events.clear(); }
  engine::Engine make() {
    // A fixed seed and freshly parsed screens make every engine start from the same state,
    // whatever earlier tests did.
    return engine::Engine(registry(), two_screens(), std::make_unique<engine::TwisterSource>(1));
  }
};

TEST_F(EngineTest, OpeningRunsInitialisersThenAuthoredValuesThenEveryWakeUpThenEveryCreation) {
  auto e = make();
  e.open("First");
  // a keeps its initialiser 5; b is authored; all wake-ups come before any creation step.
  EXPECT_EQ(events, (std::vector<std::string>{"awake 5/1", "awake 5/2", "start 5/1", "start 5/2"}));
  // The first component on "First" is the probe on P, which is what makes the downcast valid.
  const auto* p = static_cast<const Probe*>(e.screen()->components()[0].component.get());
  EXPECT_EQ(p->f, 0.25f);
  EXPECT_EQ(p->out->text(), "start");
}

TEST_F(EngineTest, ALoadFromAnOperationFinishesOnTheOldScreenAndSwitchesByTheNextFrame) {
  auto e = make();
  e.open("First");
  events.clear();
  // The button on object "Go" calls Probe.Go on Q, whose b of 2 asks for "Second". The screen must
  // still be "First" when press returns, since the operation is running on one of its components.
  ASSERT_EQ(e.press("Go"), engine::Engine::Route::Called);
  EXPECT_EQ(e.screen()->name(), "First");
  EXPECT_EQ(events, (std::vector<std::string>{"after load 5/2"}));
  events.clear();
  e.frame(0.5f);
  EXPECT_EQ(e.screen()->name(), "Second");
  // The switch, both creation steps and the first update all happen within the one frame, and the
  // old probes log nothing more.
  EXPECT_EQ(events, (std::vector<std::string>{"awake 8/3", "start 8/3", "update 8/3 dt=0.500000"}));
}

// Loads a component asks for before the next frame, from the screen "First": the last one wins,
// and one the build list lacks cancels those before it and stays on "First". Every message says
// what happened.
TEST_F(EngineTest, LoadsAskedForBeforeTheNextFrame) {
  using Load = std::variant<const char*, int>;
  struct Case {
    const char* name;
    // A string is a screen name and an int is a build index.
    std::vector<Load> loads;
    bool quit;           // the app ends before the next frame
    const char* screen;  // open after the next frame
    // Needed beside the screen name, because "First" is the expected name both when it was opened
    // anew and when it was never left.
    bool reopened;       // with fresh components
    const char* errors;
  };
  const Case cases[] = {
      {"one load", {"Second"}, false, "Second", true, ""},
      {"the last of two loads wins", {"Second", 0}, false, "First", true, ""},
      {"an unknown name",
       {"Nowhere"},
       false,
       "First",
       false,
       "lotto: no screen named \"Nowhere\" in the build list; staying on \"First\"\n"},
      {"an index past the build list",
       {7},
       false,
       "First",
       false,
       "lotto: no screen at build index 7 (the build list has 2); staying on \"First\"\n"},
      {"an unknown name after a load cancels it",
       {"Second", "Nowhere"},
       false,
       "First",
       false,
       "lotto: no screen named \"Nowhere\" in the build list; staying on \"First\" (the load of "
       "\"Second\" asked for before it is cancelled)\n"},
      {"a load after an unknown name takes its place",
       {"Nowhere", "Second"},
       false,
       "Second",
       true,
       "lotto: no screen named \"Nowhere\" in the build list; a later load takes its place\n"},
      {"two refused after a load",
       {"Second", "Nowhere", 9},
       false,
       "First",
       false,
       "lotto: no screen named \"Nowhere\" in the build list; a later load takes its place\n"
       "lotto: no screen at build index 9 (the build list has 2); staying on \"First\" (the load "
       "of \"Second\" asked for before it is cancelled)\n"},
      {"the app ends after a refused load",
       {"Second", "Nowhere"},
       true,
       "First",
       false,
       "lotto: no screen named \"Nowhere\" in the build list; staying on \"First\" (the load of "
       "\"Second\" asked for before it is cancelled)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto e = make();
    std::ostringstream errors;
    e.set_error_stream(errors);
    e.open("First");
    events.clear();
    for (const Load& load : c.loads) {
      // The generic lambda keeps the static type of the held value, so a name and an index each
      // reach their own load_screen overload.
      std::visit([&](auto target) { e.load_screen(target); }, load);
    }
    // A refused load must already be reported when quit returns. The same text is compared again
    // after the frame, so a message printed twice would fail too.
    if (c.quit) {
      e.quit(0);
      EXPECT_EQ(errors.str(), c.errors);
    }
    e.frame(0.1f);
    EXPECT_EQ(e.screen()->name(), c.screen);
    // Old probes may still log updates, so only lines beginning with "start" prove fresh
    // components; rfind from position 0 is a prefix test.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& ev) { return ev.rfind("start", 0) == 0; }) > 0,
              c.reopened);
    EXPECT_EQ(errors.str(), c.errors);
  }
}

TEST_F(EngineTest, OpeningANameOrIndexTheBuildListLacksStaysPut) {
  auto e = make();
  std::ostringstream errors;
  e.set_error_stream(errors);
  e.open("First");
  // Unlike load_screen, open answers at once: it returns false and reports the refusal without
  // waiting for a frame.
  EXPECT_FALSE(e.open("Nowhere"));
  EXPECT_FALSE(e.open(7));
  EXPECT_EQ(e.screen()->name(), "First");
  EXPECT_EQ(errors.str(),
            "lotto: no screen named \"Nowhere\" in the build list; staying on \"First\"\n"
            "lotto: no screen at build index 7 (the build list has 2); staying on \"First\"\n");
}

TEST_F(EngineTest, ReopeningAScreenMakesFreshComponents) {
  auto e = make();
  e.open("First");
  ASSERT_EQ(e.invoke("Probe", "Write"), engine::Engine::Route::Called);
  EXPECT_EQ(e.screen()->find("P")->label->text(), "hello");
  e.open("First");
  // The object is looked up again because reopening builds new ones; a pointer kept from before
  // would not show the new label.
  EXPECT_EQ(e.screen()->find("P")->label->text(), "start");
  // A second creation step ran for the fresh component.
  EXPECT_EQ(std::count(events.begin(), events.end(), "start 5/1"), 2);
}

TEST_F(EngineTest, RoutingReportsWhatIsMissing) {
  auto e = make();
  // Nothing is open yet, and that is reported first although "Go" is a button on one of the
  // screens.
  EXPECT_EQ(e.press("Go"), engine::Engine::Route::NoScreen);
  e.open(0);
  // P exists but has no button, and gets the same answer as a name that is not there at all.
  EXPECT_EQ(e.press("P"), engine::Engine::Route::NoSuchButton);
  EXPECT_EQ(e.press("Nope"), engine::Engine::Route::NoSuchButton);
  // The type is looked up before the operation, so an unregistered type is reported as such, while
  // "Stop" on the known Probe is a missing operation.
  EXPECT_EQ(e.invoke("Waypoints", "Go"), engine::Engine::Route::NoSuchType);
  EXPECT_EQ(e.invoke("Probe", "Stop"), engine::Engine::Route::NoSuchOperation);
}

TEST_F(EngineTest, QuitStopsTheFrameLoop) {
  auto e = make();
  e.open(0);
  e.quit(0);
  // Cleared after quit, so that a single update from the frame below would show.
  events.clear();
  e.frame(0.1f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(e.exit_code(), 0);
}

TEST(SceneObjects, WorldTransformsFollowTheParentChain) {
  events.clear();
  engine::Engine e(
      registry(),
      [] {
        // Filled with push_back because a braced list would copy its elements instead of moving
        // them.
        std::vector<engine::ScreenData> b;
        b.push_back(screen("S", R"({"objects": [
      {"name": "Root", "position": [1, 2, 3], "rotation": [0, 0, 90], "children": [
        {"name": "Arm", "position": [2, 0], "children": [{"name": "Hand", "position": [1, 0]}]},
        {"name": "Other"}
      ]}]})"));
        return b;
      }(),
      std::make_unique<engine::TwisterSource>(1));
  e.open(0);
  auto* root = e.screen()->find("Root");
  auto* arm = e.screen()->find("Arm");
  auto* hand = e.screen()->find("Hand");
  ASSERT_EQ(root->child_count(), 2);
  EXPECT_EQ(root->child(0).get(), arm);
  EXPECT_EQ(root->child(1).get(), e.screen()->find("Other"));
  EXPECT_EQ(root->child(2), nullptr);
  // Turned a quarter about z, the arm's local +x points along world +y.
  EXPECT_NEAR(arm->world_position().x, 1.0f, 1e-6f);
  // The arm's local (2, 0) turns into (0, 2) and is added to the root's (1, 2), giving (1, 4); the
  // hand's (1, 0) becomes (0, 1) on top of that, giving y = 5. The tolerance is there because a
  // quarter turn is not exact in floats.
  EXPECT_NEAR(arm->world_position().y, 4.0f, 1e-6f);
  EXPECT_NEAR(hand->world_position().y, 5.0f, 1e-6f);
  EXPECT_EQ(arm->world_position().z, 3.0f);
  // A translation in the arm's own axes moves it along world +y, and its child with it.
  arm->translate({1, 0, 0});
  EXPECT_NEAR(arm->world_position().y, 5.0f, 1e-6f);
  EXPECT_NEAR(hand->world_position().y, 6.0f, 1e-6f);
  EXPECT_NEAR(arm->world_position().x, 1.0f, 1e-6f);
}

TEST(SceneObjects, AnUnrotatedTranslationAddsTheOffsetExactly) {
  engine::SceneObject o("T", nullptr, {0.1f, 0.2f, 0.3f}, host::Quat{});
  o.translate({0.7f, -0.05f, 0.0f});
  // Compared exactly: with no rotation the offset must reach the sum untouched, without rounding
  // from a rotation step.
  EXPECT_EQ(o.world_position().x, 0.1f + 0.7f);
  EXPECT_EQ(o.world_position().y, 0.2f - 0.05f);
  EXPECT_EQ(o.world_position().z, 0.3f);
}

TEST(SceneLabels, WritingTheSameTextChangesNothing) {
  engine::SceneLabel label("07");
  label.set_text("07");
  // The first write equals the initial text and does not count; of the two writes of "08" below
  // only the first does.
  EXPECT_EQ(label.changes(), 0u);
  label.set_text("08");
  label.set_text("08");
  EXPECT_EQ(label.changes(), 1u);
  EXPECT_EQ(label.text(), "08");
}

TEST(RandomSource, ASeedRepeatsAndEveryDrawStaysInItsRange) {
  engine::TwisterSource a(7);
  engine::TwisterSource b(7);
  std::array<int, 5> seen{};
  for (int i = 0; i < 5000; ++i) {
    const std::int32_t v = a.draw(1, 6);
    ASSERT_EQ(v, b.draw(1, 6));
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 6);
    // Maps 1 to 5 onto slots 0 to 4; the range checks above must come first, as they guard this
    // index.
    ++seen[static_cast<std::size_t>(v - 1)];
  }
  for (const int count : seen) {
    // A count's standard deviation is about 28, so 800 lies some seven of them below the average,
    // and the fixed seed makes the outcome repeatable.
    EXPECT_GT(count, 800);  // every value comes up; 1000 each on average
  }
  EXPECT_EQ(a.draw(4, 4), 4);  // an empty range gives its low bound
  // The width of this range, 4294967295, does not fit a signed 32-bit integer, so the draw must
  // cope with it; the high bound itself stays excluded.
  EXPECT_EQ(a.draw(-2147483647 - 1, 2147483647) < 2147483647, true);
}

// A call the stream cannot answer truly gets the low bound and fails the stream, which keeps the
// first failure and answers every later call with its low bound too.
TEST(RandomSource, AScriptedStreamRefusesWhatItCannotAnswer) {
  using Kind = engine::RandomFailure::Kind;
  engine::ScriptedSource s({3, 9, 4});
  EXPECT_EQ(s.draw(1, 5), 3);
  EXPECT_FALSE(s.failure());
  EXPECT_EQ(s.draw(1, 5), 1);
  ASSERT_TRUE(s.failure());
  EXPECT_EQ(s.failure()->kind, Kind::Outside);
  EXPECT_EQ(s.failure()->call, 2u);
  EXPECT_EQ(s.failure()->low, 1);
  EXPECT_EQ(s.failure()->high, 5);
  EXPECT_EQ(s.failure()->value, 9);
  EXPECT_EQ(s.draw(2, 5), 2);  // 4 would fit, but the stream has failed
  EXPECT_EQ(s.failure()->call, 2u);

  engine::ScriptedSource empty({1});
  EXPECT_EQ(empty.draw(0, 2), 1);
  EXPECT_EQ(empty.draw(7, 9), 7);
  ASSERT_TRUE(empty.failure());
  EXPECT_EQ(empty.failure()->kind, Kind::RanOut);
  EXPECT_EQ(empty.failure()->call, 2u);
  EXPECT_EQ(empty.failure()->values, 1u);
}

// A scripted value must lie where a draw could: low included, high excluded.
TEST(RandomSource, AScriptedValueAtEachEdgeOfTheRange) {
  struct Case {
    std::int32_t value;
    bool taken;
  };
  const Case cases[] = {{0, false}, {1, true}, {4, true}, {5, false}, {-1, false}};
  for (const auto& c : cases) {
    engine::ScriptedSource s({c.value});
    EXPECT_EQ(s.draw(1, 5), c.taken ? c.value : 1) << c.value;
    EXPECT_EQ(s.failure().has_value(), !c.taken)
        << c.value << (c.taken ? " lies in" : " lies outside") << " [1, 5)";
  }
}

}  // namespace

namespace {

// Only the draws step each frame, and each says when it is done: a component that stepped with
// nothing to say would keep its screen from ever being quiet, and a draw that did not step would
// leave its screen quiet mid-draw. Every shipped screen is quiet once its adverts have filled; a
// timed draw is not for the frames of its roll, and a walk not until it has spelled its digits.
TEST(Registry, AScreenIsQuietSaveWhileItsDrawRuns) {
  auto app = make_app(seeded(7));
  engine::Engine& engine = app->engine();
  const auto settled = [&](int index) {
    EXPECT_TRUE(engine.open(index));
    app->ads().fill_pending();
    engine.frame(1.0f / 60.0f);
    return engine.quiet();
  };
  const auto frames_until_quiet = [&] {
    int frames = 0;
    for (; frames < 5000 && !engine.quiet(); ++frames) {
      engine.frame(1.0f / 60.0f);
    }
    return frames;
  };
  for (int index = 0; index < static_cast<int>(engine.build().size()); ++index) {
    EXPECT_TRUE(settled(index)) << engine.screen()->name();
  }
  const struct {
    const char* screen;
    const char* button;
    int frames;
  } draws[] = {{"PlayScreen", "DrawButton", 300},  // five seconds of rolling at 60 frames a second
               {"PlayScreen9dayso", "DCButton", 454}};  // the walk seed 7 draws, to its last digit
  for (const auto& d : draws) {
    SCOPED_TRACE(d.screen);
    ASSERT_TRUE(engine.open(d.screen));
    app->ads().fill_pending();
    engine.frame(1.0f / 60.0f);
    ASSERT_TRUE(engine.quiet());
    engine.press(d.button);
    EXPECT_EQ(frames_until_quiet(), d.frames);
  }
}

// A type whose class has a frame step of its own is declared with one.
TEST(Registry, AFrameStepOfItsOwnIsDeclared) { EXPECT_TRUE(probe_type().has_frame_step); }

}  // namespace
