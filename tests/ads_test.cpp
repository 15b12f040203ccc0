/*
 * Tests the advertising code from the components up to whole sessions. The components run against
 * a context that records their calls, the ad service runs on time fed to it by hand, and whole
 * screens run from scripts whose dumps list the calls and events. The last group checks the
 * settings, first as values, then as file text, then as a file that stops a run. Script tests
 * share a runner with a fixed seed, and each dump they read holds only what happened since the
 * dump before it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ads/banner.hpp"
#include "ads/interstitial.hpp"
#include "ads/settings.hpp"
#include "adservice/service.hpp"
#include "app/app.hpp"
#include "fake_host.hpp"
#include "frontend/script/driver.hpp"
#include "scratch_path.hpp"
#include "script_run.hpp"
#include "source_data.hpp"

namespace {

// One trace of advertising calls and debug lines together, so their order shows.
class Trace final : public host::Context {
 public:
  ~Trace() = default;
  // Returning the low bound keeps the context deterministic; the expected traces hold no draws.
  std::int32_t random_range(std::int32_t low, std::int32_t) override { return low; }
  [[nodiscard]] float frame_duration() const override { return 0.0f; }
  void debug_log(std::string_view line) override {
    // The prefix keeps a debug line apart from a client call in the shared list, as in "log dang
    // publish" next to "initialize app".
    ads_.calls.push_back("log " + std::string(line));
  }
  void load_screen(std::string_view) override {}
  void load_screen(int) override {}
  void quit(int) override {}
  host::AdClient& ads() override { return ads_; }
  [[nodiscard]] const host::AdSettings& ad_settings() const override { return settings_; }
  host::BoardTable& board_table() override { return board_; }
  std::vector<std::string>& calls() { return ads_.calls; }
  fake::Ads& client() { return ads_; }

 private:
  fake::Ads ads_;
  host::BoardTable board_;
  // Each setting is a plain word naming its role, so a trace shows which one reached which call:
  // "create_banner banner" would read "create_banner interstitial" if the two units were swapped.
  host::AdSettings settings_{"app", "banner", "interstitial", "device"};
};

TEST(Adverts, TestAndPublishingModesAskForWhatTheySay) {
  struct Case {
    const char* what;
    bool banner;
    bool publishing;
    std::vector<std::string> trace;
  };
  // The brackets after a load hold its test devices, so "[device]" marks a test request and "[]" a
  // publishing one. The 1 is the handle; every case has a fresh trace, so it is the same in all
  // four. Publishing initialises before it creates, and only the interstitial in test mode logs
  // "chua Load".
  const Case cases[] = {
      {"banner, test mode",
       true,
       false,
       {"create_banner banner", "load 1 [device]", "show_banner 1"}},
      {"banner, publishing",
       true,
       true,
       {"initialize app", "log dang publish", "create_banner banner", "load 1 []",
        "show_banner 1"}},
      {"interstitial, test mode",
       false,
       false,
       {"create_interstitial interstitial", "log chua Load", "load 1 [device]"}},
      {"interstitial, publishing",
       false,
       true,
       {"initialize app", "log dang publish", "create_interstitial interstitial", "load 1 []"}},
  };
  for (const auto& c : cases) {
    Trace ctx;
    if (c.banner) {
      ads::Banner2019 banner;
      banner.publishingApp = c.publishing;
      banner.start(ctx);
      EXPECT_EQ(banner.bannerView, 1u) << c.what;
    } else {
      ads::GoogleAds2019 ad;
      ad.publishingApp = c.publishing;
      ad.start(ctx);
      EXPECT_EQ(ad.interstitial, 1u) << c.what;
      // Starting leaves the reward handle empty in both modes, which is why the reward button in
      // the next test adds nothing to the trace.
      EXPECT_EQ(ad.rewardBasedVideo, host::kNoAd) << c.what;
    }
    EXPECT_EQ(ctx.calls(), c.trace) << c.what;
  }
}

TEST(Adverts, ButtonsActOnTheHandleTheyHoldAndNothingElse) {
  Trace ctx;
  ads::GoogleAds2019 ad;
  ad.LoadIntestellarAds(ctx);  // no creation step yet: an empty handle calls nothing
  ad.tatVideo(ctx);
  ads::Banner2019 banner;
  banner.DisplayBannerAds(ctx);
  banner.tatbanner(ctx);
  // The four calls above cover both components before their start. An entry here would mean that
  // an empty handle had reached the client.
  EXPECT_TRUE(ctx.calls().empty());

  ad.start(ctx);
  // The calls made by start are pinned in the test above; clearing them leaves only what the
  // buttons do.
  ctx.calls().clear();
  ad.LoadIntestellarAds(ctx);  // not loaded yet: asked, nothing shown, nothing remembered
  ad.DiplayRewardVideo(ctx);
  ctx.client().loaded = true;
  ad.LoadIntestellarAds(ctx);
  ad.tatVideo(ctx);
  ad.tatVideo(ctx);
  // The first press yields one "is_loaded"; the second, with the flag set, yields another and the
  // show. The last two entries come from pressing "no thanks" twice: the component keeps its
  // handle after destroying, so the client gets the same handle again and has to tolerate it.
  EXPECT_EQ(ctx.calls(),
            (std::vector<std::string>{"is_loaded 1", "is_loaded 1", "show_interstitial 1",
                                      "destroy_interstitial 1", "destroy_interstitial 1"}));
}

TEST(AdService, AdvertsArriveAfterTheirDelayAndShowOnlyWhenFilled) {
  adservice::Options options;
  options.fill_seconds = 1.0f;
  // At a rate of 1 every load fills, so only time decides the outcome. Two steps of 0.5 reach the
  // delay of 1.0 exactly, since halves have no rounding error in binary.
  options.fill_rate = 1.0f;
  adservice::Service service(options);
  const auto banner =
      service.create_banner("b", host::AdSize::SmartBanner, host::AdPosition::Bottom);
  const auto inter = service.create_interstitial("i");
  // The two requests differ on purpose: one names a test device and the other is empty. The checks
  // of the test flag below show that it follows each advert's own request, true for the banner and
  // false for the interstitial.
  service.load(banner, host::AdRequestBuilder().add_test_device("dev").build());
  service.load(inter, host::AdRequest{});
  service.show_banner(banner);  // accepted before the fill
  service.advance(0.5f);
  EXPECT_FALSE(service.visible_banner());
  EXPECT_FALSE(service.is_interstitial_loaded(inter));
  service.advance(0.5f);
  ASSERT_TRUE(service.visible_banner());
  EXPECT_TRUE(service.visible_banner()->test);
  EXPECT_TRUE(service.is_interstitial_loaded(inter));
  service.show_interstitial(inter);
  ASSERT_TRUE(service.shown_interstitial());
  EXPECT_FALSE(service.shown_interstitial()->test);
  EXPECT_FALSE(service.is_interstitial_loaded(inter));  // shown: no longer loaded
  // Closing answers whether there was something to close, so the first call gives true and the
  // repeat gives false.
  EXPECT_TRUE(service.close_interstitial());
  EXPECT_FALSE(service.shown_interstitial());
  EXPECT_FALSE(service.close_interstitial());
  // Destroyed handles stay safe: every call on them does nothing and answers false.
  service.destroy_banner(banner);
  service.destroy_interstitial(inter);
  service.show_banner(banner);
  service.destroy_banner(banner);
  service.load(inter, host::AdRequest{});
  service.show_interstitial(inter);
  EXPECT_FALSE(service.is_interstitial_loaded(inter));
  EXPECT_FALSE(service.visible_banner());
  // Both adverts are gone although show, load and destroy were called on their handles afterwards,
  // so none of these brings a destroyed advert back.
  EXPECT_EQ(service.live_adverts(), 0u);
  // Handles of the other kind and unknown handles are refused alike.
  EXPECT_FALSE(service.is_interstitial_loaded(9999));
}

TEST(AdService, FillRateAndFailuresAreSeededAndSilent) {
  adservice::Options options;
  options.fill_rate = 0.5f;
  options.seed = 3;
  // Each call makes a new service from the same options, so the random stream starts over and two
  // runs can be compared. Every load is settled by its own advance before the next begins, which
  // keeps the results in load order.
  const auto fills = [&] {
    adservice::Service service(options);
    std::vector<bool> out;
    for (int i = 0; i < 200; ++i) {
      const auto ad = service.create_interstitial("i");
      service.load(ad, {});
      service.advance(options.fill_seconds);
      out.push_back(service.is_interstitial_loaded(ad));
    }
    return out;
  };
  const auto first = fills();
  EXPECT_EQ(first, fills());
  const auto filled = std::count(first.begin(), first.end(), true);
  // With 200 loads at a rate of 0.5 about 100 should fill, with a standard deviation near 7. The
  // limits of 60 and 140 lie more than five deviations away, so they catch a wrong rate without
  // tying the test to one generator's exact count.
  EXPECT_GT(filled, 60);
  EXPECT_LT(filled, 140);
}

// A session's fills come from a stream of their own, derived from the session's seed: not the
// draws' stream (the twister seeded with the seed itself), whose words the fills would then
// follow one for one.
TEST(AdService, ASessionsFillsAreDrawnApartFromItsDraws) {
  // This takes the service by reference because the session's service already exists and must be
  // the one measured; the standalone services go through the same 64 loads for a fair comparison.
  const auto fills = [](adservice::Service& service) {
    std::vector<bool> out;
    for (int i = 0; i < 64; ++i) {
      const auto ad = service.create_interstitial("i");
      service.load(ad, {});
      service.advance(1.0);
      out.push_back(service.is_interstitial_loaded(ad));
    }
    return out;
  };
  app::AdsConfig config;
  config.service.fill_seconds = 1.0;
  config.service.fill_rate = 0.5f;
  // The last seed is above the largest signed 32-bit value, 2147483647, so it would expose a seed
  // that loses its value on the way through a signed type.
  for (const std::uint32_t seed : {1u, 9u, 4000000000u}) {
    SCOPED_TRACE(seed);
    auto session = app::App::assemble({}, config, seed);
    const auto seen = fills(session->ads());
    adservice::Options own = config.service;
    own.seed = app::fill_seed_of(seed);
    adservice::Service apart(own);
    EXPECT_EQ(seen, fills(apart));
    adservice::Options draws = config.service;
    draws.seed = seed;
    adservice::Service following(draws);
    // At a rate of 0.5 two unrelated streams agree on all 64 outcomes with a chance of one in 2 to
    // the 64th, so a match here would mean the fills do follow the draws' stream.
    EXPECT_NE(seen, fills(following));
  }
}

// A fill of exactly fill_seconds lands on the frame where the frame durations, each the nearest
// float to its step, add up to it: not a frame late from the drift of a float running total.
TEST(AdService, AFillLandsOnTheFrameWhereHostTimeReachesItsTime) {
  struct Case {
    double fill_seconds;
    int fps;
    int frame;
  };
  // The expected frame is the delay times the rate: 2.5 seconds at 144 frames per second gives
  // 360. A delay of zero gives 1 and not 0, because a load is never filled by the load call itself
  // but by the first advance after it. The hour at 60 frames per second, 216000 steps, is there to
  // let any drift build up.
  const Case cases[] = {
      {1.0, 60, 60},
      {1.0, 30, 30},
      {1.0, 144, 144},
      {1.0, 240, 240},
      {0.5, 60, 30},
      {2.5, 144, 360},
      {3600.0, 60, 216000},
      {0.0, 60, 1},
      {0.1, 1000, 100},
      // Steps whose nearest float lies under them: fifty of them sum to a hair under a second.
      {1.0, 50, 50},
      {2.0, 25, 50},
  };
  for (const auto& c : cases) {
    adservice::Options options;
    options.fill_seconds = c.fill_seconds;
    options.fill_rate = 1.0f;
    adservice::Service service(options);
    service.advance(0.25f);  // the load comes some time into the session
    const auto ad = service.create_interstitial("i");
    service.load(ad, {});
    const float step = 1.0f / static_cast<float>(c.fps);
    int frame = 0;
    // The frame limit keeps a fill that comes late or never from looping forever: the loop then
    // ends at one more than the expected frame and the comparison fails.
    while (!service.interstitial_loaded(ad) && frame <= c.frame) {
      service.advance(step);
      ++frame;
    }
    EXPECT_EQ(frame, c.frame) << c.fill_seconds << " s at " << c.fps << " fps";
  }
}

// Fills are drawn from the session's seed on a stream of their own: a seed repeats them, other
// seeds give other outcomes, and a seed in the settings file overrides the session's.
TEST(AdService, FillOutcomesFollowTheSessionSeed) {
  // The script opens a screen, then 24 times runs 60 frames and opens it again. That makes 25
  // openings, but the last one has only the single closing frame, too few for its adverts to
  // settle, so 24 openings count.
  const auto replays = [](const std::string& open, const std::string& again) {
    std::string text = open + "\n";
    for (int i = 0; i < 24; ++i) {
      text += "frames 60\n" + again + "\n";
    }
    return text + "frames 1\ndump\n";
  };
  const std::string play = replays("open PlayScreen", "press ReplayButton");
  const auto outcomes = [](script::Options options, const std::string& script) {
    const auto r = run_script(script, options, "fills");
    EXPECT_EQ(r.code, 0) << r.err;
    std::string out;
    for (const auto& entry : r.dumps.at(0)["ads"]) {
      // Entries without an event are plain calls and are skipped, as are releases, which say
      // nothing about a fill. What remains is one letter per settled advert, F for filled and a
      // dash for failed, so whole sessions compare as strings.
      if (entry.contains("event") && entry["event"] != "released") {
        out += entry["event"] == "filled" ? 'F' : '-';
      }
    }
    return out;
  };
  const auto seeded = [&](std::uint32_t seed, const std::string& config = "") {
    script::Options options;
    options.seed = seed;
    options.ads_config = config;
    return outcomes(options, play);
  };
  const std::string a = seeded(1);
  // 24 openings times two adverts gives 48.
  EXPECT_EQ(a.size(), 48u);  // a banner and an interstitial on each opening given 60 frames
  // At least one failure is needed for the comparisons below to mean something: if every advert
  // filled, all seeds would give the same string.
  EXPECT_NE(a.find('-'), std::string::npos) << a;
  EXPECT_EQ(seeded(1), a);
  EXPECT_NE(seeded(2), a);
  EXPECT_NE(seeded(3), a);
  EXPECT_NE(seeded(2), seeded(3));

  namespace fs = std::filesystem;
  const fs::path file = scratch_path("lotto_fill_seed.json");
  std::ifstream shipped(LOTTO_ADS_CONFIG);
  auto config = nlohmann::json::parse(shipped);
  // Only the seed is changed in the shipped settings, so everything else stays valid. Session
  // seeds 1 and 2, which gave different outcomes above, must now agree because the file's seed
  // wins over both.
  config["service"]["seed"] = 77;
  std::ofstream(file) << config.dump();
  EXPECT_EQ(seeded(1, file.string()), seeded(2, file.string()));
  fs::remove(file);

  // A scripted stream replaces the draws, not the fills: the seed still decides those.
  const auto scripted = [&](std::uint32_t seed) {
    script::Options options;
    options.seed = seed;
    // The draws are pinned to one scripted value in every run, so a difference between seeds 1 and
    // 2 can only come from the fills.
    options.random_values = std::vector<std::int32_t>{1};
    options.screens = std::string(LOTTO_TEST_DATA) + "/publishing";
    return outcomes(options, replays("open Publishing", "open Publishing"));
  };
  EXPECT_EQ(scripted(1), scripted(1));
  EXPECT_NE(scripted(1), scripted(2));

  // Without --seed the app draws one at launch and keeps it, so the session can be repeated.
  std::ostringstream err;
  auto first = app::App::create(source_setup(), err, "test");
  auto second = app::App::create(source_setup(), err, "test");
  ASSERT_TRUE(first && second) << err.str();
  EXPECT_NE(first->seed(), second->seed());
  app::Setup again = source_setup();
  // Feeding the drawn seed back through the setup must give a session with that same seed, which
  // is what lets a player's session be repeated later.
  again.seed = first->seed();
  EXPECT_EQ(app::App::create(again, err, "test")->seed(), first->seed());
  // The derived seed must differ from the session's own, or the fills would share the draws'
  // stream, and two sessions must not end up with one fill seed.
  EXPECT_NE(app::fill_seed_of(1), 1u);
  EXPECT_NE(app::fill_seed_of(1), app::fill_seed_of(2));
}

// The fixed seed makes the scripts repeatable. Where a test needs a fill or a failure it forces
// one with "ads fill" or "ads fail", so no expectation rests on the fill rate.
ScriptRun run(const std::string& script, const std::string& screens = LOTTO_SCREENS_DIR,
              const std::string& config = "") {
  script::Options options;
  options.screens = screens;
  options.ads_config = config;
  options.seed = 9;
  return run_script(script, options, "ads");
}

std::vector<std::string> calls_of(const nlohmann::json& dump) {
  std::vector<std::string> out;
  for (const auto& entry : dump["ads"]) {
    // Events are put in parentheses so that one list can hold both kinds in order: "(filled)" is
    // something that happened to an advert, "is_loaded" something the component asked.
    out.push_back(entry.contains("call") ? entry["call"].get<std::string>()
                                         : "(" + entry["event"].get<std::string>() + ")");
  }
  return out;
}

TEST(AdvertScreens, ATestModePlayScreenRequestsThenShowsItsInterstitialOnceFilled) {
  const auto r =
      run("open PlayScreen\ndump\npress AdButton\ndump\nads fill\npress AdButton\ndump\npress "
          "AdButton\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  // Two adverts are requested but only one line appears, since the banner logs nothing in test
  // mode.
  EXPECT_EQ(r.dumps[0]["log"], nlohmann::json::array({"chua Load"}));
  EXPECT_EQ(calls_of(r.dumps[0]), (std::vector<std::string>{"create_banner", "load", "show_banner",
                                                            "create_interstitial", "load"}));
  // In the call list above, entry 1 is the banner's load and entry 4 the interstitial's. Both must
  // carry the same test device, a text of 32 characters.
  const std::string device = r.dumps[0]["ads"][1]["test_devices"][0];
  EXPECT_EQ(device.size(), 32u);
  EXPECT_EQ(r.dumps[0]["ads"][4]["test_devices"][0], device);
  EXPECT_EQ(calls_of(r.dumps[1]), (std::vector<std::string>{"is_loaded"}));  // before the fill
  EXPECT_EQ(r.dumps[1]["ads"][0]["result"], false);
  // The forced fill settles the banner and the interstitial, hence two events before the press.
  // The press then finds the interstitial loaded and shows it.
  EXPECT_EQ(calls_of(r.dumps[2]),
            (std::vector<std::string>{"(filled)", "(filled)", "is_loaded", "show_interstitial"}));
  // Shown once; the component asks again on the next press but requests nothing new.
  EXPECT_EQ(calls_of(r.dumps[3]), (std::vector<std::string>{"is_loaded"}));
}

// Every play screen binds to a button each advert operation a player can see do something (the
// interstitial's show and its "no thanks", the banner's close), and no button to the two that
// cannot (the banner's show, which the banner does as it loads and which brings no closed one
// back, and the rewarded video, which is never requested); a script still reaches those two by
// `invoke`. Each makes the calls a player would expect of it, in a session's order.
TEST(AdvertScreens, EveryAdvertOperationAPlayerCanUseHasAButtonThatMakesItsCalls) {
  struct Step {
    const char* commands;
    std::vector<std::string> calls;
  };
  // The steps run in one session and build on each other, so their order matters. The interstitial
  // must be shown and closed before it is destroyed, and the banner's show is called once before
  // and once after its close to prove that the call is made either way.
  const Step steps[] = {
      {"press AdButton", {"is_loaded"}},               // nothing has arrived: nothing is shown
      {"invoke GoogleAds2019.DiplayRewardVideo", {}},  // no rewarded video is ever requested
      {"ads fill\npress AdButton\nads close",
       {"(filled)", "(filled)", "is_loaded", "show_interstitial", "(closed)"}},
      {"invoke Banner2019.DisplayBannerAds", {"show_banner"}},
      {"press BannerCloseButton", {"destroy_banner"}},
      // The destroyed handle is called, harmlessly.
      {"invoke Banner2019.DisplayBannerAds", {"show_banner"}},
      {"press NoAdButton", {"destroy_interstitial"}},
      {"press AdButton", {"is_loaded"}},
  };
  std::ifstream build_file(std::string(LOTTO_SCREENS_DIR) + "/build.json");
  const auto build = nlohmann::json::parse(build_file);
  int play_screens = 0;
  for (const auto& name : build["screens"]) {
    const std::string screen = name.get<std::string>();
    std::string script = "open " + screen + "\ndump\n";
    // A first short run only finds out whether the screen has advert components; menus and other
    // screens without them are skipped before the button checks.
    const auto opened = run(script);
    ASSERT_EQ(opened.code, 0) << screen << ": " << opened.err;
    bool has_ads = false;
    for (const auto& c : opened.dumps[0]["components"]) {
      has_ads = has_ads || c["type"] == "Banner2019" || c["type"] == "GoogleAds2019";
    }
    if (!has_ads) {
      continue;
    }
    for (const auto& step : steps) {
      // Every step ends in a dump of its own. Dump 0 is the freshly opened screen, so step i is
      // checked against dump i + 1.
      script += std::string(step.commands) + "\ndump\n";
    }
    const auto r = run(script);
    ASSERT_EQ(r.code, 0) << screen << ": " << r.err;
    ++play_screens;
    std::set<std::string> bound;
    for (const auto& [button, call] : r.dumps[0]["buttons"].items()) {
      bound.insert(call.get<std::string>());
    }
    for (const auto* type : {&ads::banner2019_type(), &ads::googleads2019_type()}) {
      // Going through the declared operations, and not a fixed list, means that an operation added
      // to either type fails here until a button is bound to it or it is named as one of the
      // exceptions.
      for (const auto& op : type->operations) {
        const std::string call = type->name + "." + op.name;
        const bool visible =
            call != "Banner2019.DisplayBannerAds" && call != "GoogleAds2019.DiplayRewardVideo";
        EXPECT_EQ(bound.count(call), visible ? 1u : 0u)
            << screen << ": " << (visible ? "no button for " : "a button for ") << call;
      }
    }
    for (std::size_t i = 0; i < std::size(steps); ++i) {
      EXPECT_EQ(calls_of(r.dumps[i + 1]), steps[i].calls) << screen << ": " << steps[i].commands;
      // Whatever the components log on opening falls into dump 0, so any line in a later dump
      // would come from a button.
      EXPECT_TRUE(r.dumps[i + 1]["log"].empty()) << screen << ": " << steps[i].commands;
    }
  }
  // Screens without adverts are passed over silently, so a play screen that lost its advert
  // components would go unnoticed without this count.
  EXPECT_EQ(play_screens, 12);
}

TEST(AdvertScreens, ThePublishingFixtureInitialisesTwiceAndAsksWithoutTestDevices) {
  const auto r = run(
      "open Publishing\ndump\nads fail\npress AdButton\npress BannerOff\npress BannerOff\ndump\n",
      std::string(LOTTO_TEST_DATA) + "/publishing");
  ASSERT_EQ(r.code, 0) << r.err;
  // Each component initialises the service in its own start, so a screen with both logs the line
  // twice and makes the call twice.
  EXPECT_EQ(r.dumps[0]["log"], nlohmann::json::array({"dang publish", "dang publish"}));
  EXPECT_EQ(calls_of(r.dumps[0]),
            (std::vector<std::string>{"initialize", "create_banner", "load", "show_banner",
                                      "initialize", "create_interstitial", "load"}));
  // Everything before the first dump is a call and not an event, as the list above shows, so each
  // entry has the key that is read here.
  for (const auto& entry : r.dumps[0]["ads"]) {
    if (entry["call"] == "load") {
      EXPECT_TRUE(entry["test_devices"].empty());
    }
  }
  // A failed fill is silent: the button finds nothing loaded, and destroying twice is harmless.
  EXPECT_EQ(calls_of(r.dumps[1]), (std::vector<std::string>{"(failed)", "(failed)", "is_loaded",
                                                            "destroy_banner", "destroy_banner"}));
  EXPECT_TRUE(r.dumps[1]["log"].empty());
}

TEST(AdvertScreens, ReplaysMakeFreshAdvertsAndTheServiceKeepsOnlyTheOpenScreens) {
  app::Setup setup = source_setup();
  setup.seed = 5;
  std::ostringstream err;
  auto app = app::App::create(setup, err, "test");
  ASSERT_TRUE(app) << err.str();
  // Recording has to be on before the first opening, or that opening's banner would be missing
  // from the count below.
  app->ads().set_recording(true);
  auto& engine = app->engine();
  engine.open("PlayScreenOZlotto");
  for (int i = 0; i < 1000; ++i) {
    engine.press("ReplayButton");
    // A press only asks for the reload, and this frame lets it complete before the next press.
    engine.frame(1.0f / 60.0f);
  }
  EXPECT_EQ(engine.screen()->name(), "PlayScreenOZlotto");
  // The two are the banner and the interstitial of the screen now open; without the release of
  // closed screens' adverts about two thousand would have piled up.
  EXPECT_EQ(app->ads().live_adverts(), 2u);
  int banners = 0;
  int destroyed = 0;
  for (const auto& r : app->ads().take_records()) {
    banners += r.call == "create_banner";
    destroyed += r.call == "destroy_banner";
  }
  // One banner from the first opening and one from each of the 1000 replays.
  EXPECT_EQ(banners, 1001);
  EXPECT_EQ(destroyed, 0);  // the app destroys none; the service lets the closed screens' go
}

TEST(AdSettings, EachSettingMustHaveItsForm) {
  const host::AdSettings good{
      "sim-ad-pub-7305118246093517~4827163095", "sim-ad-pub-7305118246093517/5190348276",
      "sim-ad-pub-7305118246093517/8062735914", "6c5e7ea5f0e46039b43e946d88314954"};
  EXPECT_TRUE(ads::check_settings(good).empty());
  struct Case {
    const char* what;
    host::AdSettings settings;
    const char* field;
  };
  // Every case changes a copy of the good settings in one place, so a reported problem can only
  // come from that change.
  auto with = [&](auto change) {
    host::AdSettings s = good;
    change(s);
    return s;
  };
  // The indices follow the form of an identifier: 11 characters of prefix, 16 digits of publisher
  // at 11 to 26, the separator at 27, then 10 digits. Replacing three characters of the prefix
  // with three others keeps the length at 38, so only the prefix is wrong in that case. When one
  // unit's publisher differs from the other two settings, the odd one out is blamed.
  const Case cases[] = {
      {"short app id", with([](auto& s) { s.app_id.pop_back(); }), "app_id"},
      {"app id with a slash", with([](auto& s) { s.app_id[27] = '/'; }), "app_id"},
      {"another prefix", with([](auto& s) { s.app_id.replace(0, 3, "ad-"); }), "app_id"},
      {"letter in the publisher", with([](auto& s) { s.banner_unit[12] = 'x'; }), "banner_unit"},
      {"banner with a tilde", with([](auto& s) { s.banner_unit[27] = '~'; }), "banner_unit"},
      {"interstitial of another publisher", with([](auto& s) { s.interstitial_unit[11] = '9'; }),
       "interstitial_unit"},
      {"banner of another publisher", with([](auto& s) { s.banner_unit[26] = '0'; }),
       "banner_unit"},
      {"the banner's unit twice", with([](auto& s) { s.interstitial_unit = s.banner_unit; }),
       "interstitial_unit"},
      {"upper-case device", with([](auto& s) { s.test_device[0] = 'A'; }), "test_device"},
      {"short device", with([](auto& s) { s.test_device.pop_back(); }), "test_device"},
  };
  for (const auto& c : cases) {
    const auto problems = ads::check_settings(c.settings);
    // One mistake must give one problem. A letter in the banner's publisher also makes it differ
    // from the other settings, yet only its form is reported. The assertion stops the test before
    // an empty list is indexed.
    ASSERT_EQ(problems.size(), 1u) << c.what;
    EXPECT_EQ(problems[0].field, c.field) << c.what;
    EXPECT_NE(problems[0].message.find("expected"), std::string::npos) << c.what;
  }
}

// Each bad file lists every one of its problems, each under the field that is wrong.
TEST(AdSettings, EveryProblemOfABadFileIsListedUnderItsOwnField) {
  const std::string app = R"("app_id": "sim-ad-pub-7305118246093517~4827163095")";
  const std::string banner = R"("banner_unit": "sim-ad-pub-7305118246093517/5190348276")";
  const std::string inter = R"("interstitial_unit": "sim-ad-pub-7305118246093517/8062735914")";
  const std::string device = R"("test_device": "6c0f3a9e51d84b27a0e9c3d5f71b2846")";
  const auto file = [](std::initializer_list<std::string> members) {
    std::string text = "{";
    for (const auto& m : members) {
      // Before the first member the text is just the opening brace, so the comma goes in only from
      // the second member on.
      text += (text.size() > 1 ? ", " : "") + m;
    }
    return text + "}";
  };
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> places;
  };
  // The places are compared as an ordered list. In the first case "colour" stands last in the file
  // but is expected first, so unknown keys are reported before bad forms.
  const Case cases[] = {
      {"an unknown key hides no bad form",
       file({R"("app_id": "sim-ad-pub-1~2")", banner, inter, device, R"("colour": 1)"}),
       {"colour", "app_id"}},
      {"a missing key hides no bad form",
       file({app, inter, R"("test_device": "ABC")"}),
       {"banner_unit", "test_device"}},
      {"an interstitial of another publisher is the interstitial's fault",
       file({app, banner, R"("interstitial_unit": "sim-ad-pub-7305118246093518/8062735914")",
             device}),
       {"interstitial_unit"}},
      {"units that disagree with a bad app id: the interstitial is blamed",
       file({R"("app_id": 5)", banner,
             R"("interstitial_unit": "sim-ad-pub-1111222233334444/8062735914")", device}),
       {"app_id", "interstitial_unit"}},
      {"every setting wrong at once",
       file({R"("app_id": "a")", R"("banner_unit": "b")", R"("interstitial_unit": "c")",
             R"("test_device": "d")"}),
       {"app_id", "banner_unit", "interstitial_unit", "test_device"}},
      {"a service that is no object",
       file({app, banner, inter, device, R"("service": [])"}),
       {"service"}},
      {"every bad service value",
       file({app, banner, inter, device,
             R"("service": {"fill_seconds": -1, "fill_rate": "high", "seed": -3, "delay": 2})"}),
       {"service.delay", "service.fill_rate", "service.fill_seconds", "service.seed"}},
  };
  for (const auto& c : cases) {
    engine::Problems problems;
    EXPECT_FALSE(app::parse_ads_config(c.text, "ads.json", problems)) << c.what;
    std::vector<std::string> places;
    for (const auto& p : problems) {
      places.push_back(p.place);
      EXPECT_EQ(p.file, "ads.json") << c.what;
    }
    EXPECT_EQ(places, c.places) << c.what;
  }
  // The fills' seed is an override: without it the session decides.
  engine::Problems none;
  const auto plain = app::parse_ads_config(file({app, banner, inter, device}), "ads.json", none);
  ASSERT_TRUE(plain) << (none.empty() ? "" : none[0].str());
  EXPECT_FALSE(plain->fill_seed);
  const auto fixed = app::parse_ads_config(
      file({app, banner, inter, device, R"("service": {"seed": 12})"}), "ads.json", none);
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->fill_seed, 12u);
}

TEST(AdSettings, ABadSettingsFileStopsTheRunNamingTheField) {
  namespace fs = std::filesystem;
  // A folder of its own: other runs of the suite (another build, another checkout) share the
  // temporary folder, and a process id is the same for every run under node.
  const fs::path dir =
      fs::temp_directory_path() / ("lotto_ads_test_" + std::to_string(std::random_device{}()));
  fs::create_directories(dir);
  const fs::path file = dir / "lotto_bad_ads.json";
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // the run reads it. The script is a bare dump on the shipped screens, which leaves the settings
  // as the cause of the exit code.
  std::ofstream(file) << R"({"app_id": "x", "banner_unit": "sim-ad-pub-7305118246093517/5190348276",
    "interstitial_unit": "sim-ad-pub-7305118246093517/8062735914", "test_device": 7, "colour": 1,
    "service": {"fill_rate": 2}})";
  const auto r = run("dump\n", LOTTO_SCREENS_DIR, file.string());
  EXPECT_EQ(r.code, 3);
  // The three messages stand for three kinds of mistake: a wrong type, an unknown key and a number
  // out of range. All must appear in one run, so the first does not hide the others.
  for (const char* expected :
       {"lotto_bad_ads.json: test_device: expected a text, not number",
        "lotto_bad_ads.json: colour: unknown key",
        "lotto_bad_ads.json: service.fill_rate: expected a share from 0 to 1"}) {
    EXPECT_NE(r.err.find(expected), std::string::npos) << expected << " in " << r.err;
  }
  // Now only the app id is wrong. Writing through a new stream replaces the earlier text, so none
  // of its problems can show up again.
  std::ofstream(file) << R"({"app_id": "x", "banner_unit": "sim-ad-pub-7305118246093517/5190348276",
    "interstitial_unit": "sim-ad-pub-7305118246093517/8062735914", "test_device": "6c5e7ea5f0e46039b43e946d88314954"})";
  const auto id = run("dump\n", LOTTO_SCREENS_DIR, file.string());
  engine::Problems overflow;
  EXPECT_FALSE(app::parse_ads_config(R"({"app_id": 1e99999})", "ads.json", overflow));
  // A number too large to represent fails while the text is parsed, before any setting is looked
  // at. The three settings that this text lacks are therefore not listed, and one problem remains.
  ASSERT_EQ(overflow.size(), 1u);
  EXPECT_EQ(overflow[0].code, engine::Code::InvalidJson) << overflow[0].str();
  EXPECT_NE(overflow[0].fact("reason").find("number overflow"), std::string::npos);
  EXPECT_EQ(id.code, 3);
  EXPECT_NE(id.err.find("app_id: expected 38 characters"), std::string::npos) << id.err;
  fs::remove_all(dir);
}

}  // namespace
