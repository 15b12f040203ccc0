// The window on fixed engine frames: a walk played at 30 presents a second finishes, a recorded
// window session replays headless to the same state, and --record and --fps refuse bad values
// before a window opens.

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.hpp"
#include "cli_run.hpp"
#include "digitwalk/controller.hpp"
#include "engine/files.hpp"
#include "environment.hpp"
#include "fair/proof.hpp"
#include "frontend/loop/fixed_step.hpp"
#include "frontend/script/draw_dump.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/script/dump.hpp"
#include "frontend/script/recorder.hpp"
#include "frontend/sdl/commands.hpp"
#include "frontend/sdl/window.hpp"
#include "offscreen.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kW = 540;
constexpr int kH = 960;

// A window over an app, with the clock of a display of any rate fed through the frame policy
// the real loop uses.
struct Played {
  app::Setup setup = source_setup();
  std::unique_ptr<app::App> app;
  std::unique_ptr<window::Window> window;
  loop::FixedStep policy;

  explicit Played(std::optional<std::uint32_t> seed) {
    setup.seed = seed;
    app = make_app(setup);
    std::ostringstream err;
    view::WindowOptions options;
    options.width = kW;
    options.height = kH;
    window = window::Window::open(*app, options, err, "test");
    EXPECT_TRUE(window) << err.str();
  }
  engine::Engine& engine() { return app->engine(); }

  // One present after `gap` seconds of real time.
  void present(double gap) { ASSERT_FALSE(window->step(policy.advance(gap))); }
  // Past the moment after a screen change in which the window ignores presses.
  void settle() {
    for (int i = 0; i < 16; ++i) {
      present(1.0 / 60.0);
    }
  }

  // A click at a canvas point, mapped into the window as the canvas is fitted and centred.
  void click_at(float x, float y) {
    const float scale = std::min(kW / 720.0f, kH / 1280.0f);
    const float wx = (kW - 720.0f * scale) / 2.0f + x * scale;
    const float wy = (kH - 1280.0f * scale) / 2.0f + y * scale;
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = static_cast<Sint32>(wx);
      e.button.y = static_cast<Sint32>(wy);
      ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
  }
  void key(SDL_Keycode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  void click(const char* button) {
    const auto& data = engine().screen()->data();
    const int index = data.find(button);
    ASSERT_GE(index, 0) << button << " on " << engine().screen()->name();
    const auto& rect = *data.objects[static_cast<std::size_t>(index)].rect;
    click_at(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f);
  }

  const digitwalk::DigitWalk& controller() {
    for (const auto& c : engine().screen()->components()) {
      if (c.type->name.rfind("Conquay", 0) == 0) {
        return *static_cast<const digitwalk::DigitWalk*>(c.component.get());
      }
    }
    ADD_FAILURE() << "no controller on " << engine().screen()->name();
    static const digitwalk::Conquay none;
    return none;
  }
};

fs::path temp_dir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / (name + "_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

TEST(WindowFixedStep, AWalkPlayedAtThirtyPresentsASecondFinishesBothSequences) {
  Played p(7);
  p.settle();
  p.click("WalkButton");
  p.present(1.0 / 30.0);
  p.settle();
  p.click("Game1Button");
  p.present(1.0 / 30.0);
  p.settle();
  ASSERT_EQ(p.engine().screen()->name(), "PlayScreen9dayso");
  for (const char* button : {"DCButton", "LoButton"}) {
    p.click(button);
    int presents = 0;
    for (p.present(1.0 / 30.0); p.controller().running && presents < 3000; ++presents) {
      p.present(1.0 / 30.0);
    }
    EXPECT_FALSE(p.controller().running) << button << " still walking after " << presents;
  }
  EXPECT_EQ(p.controller().soht, 13);
  EXPECT_EQ(p.controller().soht1, 13);
}

// Records the window's session into `file` as `lotto play --record` does, the advertising calls
// included so that they are in both dumps; null, with the test failed, when it cannot.
std::unique_ptr<script::Recorder> record(Played& p, const std::string& file) {
  auto opened = script::Recorder::open(file);
  if (!opened) {
    ADD_FAILURE() << opened.problem().str();
    return nullptr;
  }
  auto recorder = std::move(*opened);
  p.app->ads().set_recording(true);
  if (const auto started = recorder->start(*p.app, p.setup); !started) {
    ADD_FAILURE() << started.problem().str();
    return nullptr;
  }
  p.window->set_recorder(recorder.get());
  return recorder;
}

// Without a seed every game opening takes a fresh secret from the system; the record writes each
// down (once its draw is revealed or left), so the replay opens its games with the same ones and
// makes the same draws, commitments included.
TEST(WindowRecording, ASessionWithFreshSecretsRecordsThemAndReplaysToTheSameDraws) {
  const fs::path dir = temp_dir("lotto_record_fresh");
  const std::string file = (dir / "session.txt").string();
  Played p(std::nullopt);
  ASSERT_EQ(p.app->fairness().how(), app::Secrets::Fresh);
  const auto recorder = record(p, file);
  ASSERT_TRUE(recorder);
  p.settle();
  p.click("WalkButton");
  p.settle();
  p.click("Game2Button");
  p.settle();
  const std::string first = fair::to_hex(p.app->fairness().current().value().commitment);
  p.click("ReplayButton");
  p.settle();
  p.click("DCButton");
  for (int i = 0; i < 120; ++i) {
    p.present(1.0 / 60.0);
  }
  const std::string second = fair::to_hex(p.app->fairness().current().value().commitment);
  EXPECT_NE(first, second) << "a replay of the screen takes a new secret";
  ASSERT_TRUE(recorder->finish(p.engine().frame_count()));
  const std::string played = script::with_draw(
      script::dump_line(p.engine(), p.engine().take_log(), p.app->ads().take_records()),
      p.app->fairness());

  std::ifstream text(file);
  const std::string record((std::istreambuf_iterator<char>(text)),
                           std::istreambuf_iterator<char>());
  EXPECT_NE(record.find("fresh from the system"), std::string::npos) << record;
  std::size_t secrets = 0;
  for (std::size_t at = record.find("\nsecret "); at != std::string::npos;
       at = record.find("\nsecret ", at + 1)) {
    ++secrets;
  }
  EXPECT_EQ(secrets, 2u) << record;
  std::istringstream recorded(record);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run(source_options(), recorded, file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), played + "\n");
  EXPECT_NE(played.find(second), std::string::npos);
}

// A kept ticket played again after a reveal, twice: the record holds the secret each reveal
// committed to before the press, and the confirming value each press gave (the player waited
// longer the second time), so the replay makes the same draws; the replay reads no clock. The
// record writes a secret only once its draw is revealed: while the next draw's commitment is on the
// screen, the file on the disk does not hold its secret.
TEST(WindowRecording, AConfirmedTicketOfAFreshSessionReplaysToTheSameDraws) {
  const fs::path dir = temp_dir("lotto_record_confirm");
  const std::string file = (dir / "session.txt").string();
  std::string error;
  Played p(std::nullopt);
  std::uint64_t now = 0;
  p.app->fairness().set_clock([&now] { return now; });
  const auto recorder = record(p, file);
  ASSERT_TRUE(recorder);
  const std::string game = "PlayScreenOZlotto";
  const auto& screens = p.engine().build();
  ASSERT_TRUE(
      p.app->fairness().set_ticket(screens[static_cast<std::size_t>(p.engine().find_screen(game))],
                                   fair::Ticket{{1, 5, 9, 13, 17, 21, 25}, {2, 8}}));
  recorder->ticket(p.engine().frame_count(), game, "1,5,9,13,17,21,25+2,8");
  p.settle();
  p.click("TimedButton");
  p.settle();
  p.click("Game2Button");
  p.settle();
  ASSERT_EQ(p.engine().screen()->name(), game);
  std::vector<std::string> proofs;
  std::vector<std::string> secrets;
  std::string on_disk_at_first_reveal;
  for (int draw = 0; draw < 3; ++draw) {
    if (draw > 0) {
      now += 250 * static_cast<std::uint64_t>(draw);
      p.click("ReplayButton");
      p.settle();
    }
    p.click("DrawButton");
    for (int i = 0; i < 600; ++i) {
      p.present(1.0 / 60.0);
    }
    const auto& d = p.app->fairness().current();
    ASSERT_TRUE(d && d->result) << "draw " << draw;
    proofs.push_back(fair::proof_token(d->proof()));
    secrets.push_back(fair::to_hex(d->secret));
    if (draw == 0) {
      std::ifstream part(file + ".part");
      on_disk_at_first_reveal.assign(std::istreambuf_iterator<char>(part),
                                     std::istreambuf_iterator<char>());
    }
  }
  EXPECT_NE(on_disk_at_first_reveal.find("secret " + secrets[0]), std::string::npos)
      << on_disk_at_first_reveal;
  EXPECT_EQ(on_disk_at_first_reveal.find(secrets[1]), std::string::npos)
      << "the next draw's secret was on the disk while its commitment was shown:\n"
      << on_disk_at_first_reveal;
  // The first opening had no commitment shown before it: the kept ticket waits.
  EXPECT_NE(proofs[0].find("~none~"), std::string::npos) << proofs[0];
  EXPECT_NE(proofs[1].find("~1-5-9-13-17-21-25_2-8@250~"), std::string::npos) << proofs[1];
  EXPECT_NE(proofs[2].find("~1-5-9-13-17-21-25_2-8@500~"), std::string::npos) << proofs[2];
  ASSERT_TRUE(recorder->finish(p.engine().frame_count()));
  const std::string played = script::with_draw(
      script::dump_line(p.engine(), p.engine().take_log(), p.app->ads().take_records()),
      p.app->fairness());

  std::ifstream text(file);
  const std::string record((std::istreambuf_iterator<char>(text)),
                           std::istreambuf_iterator<char>());
  EXPECT_NE(record.find("\nconfirm 250  "), std::string::npos) << record;
  EXPECT_NE(record.find("\nconfirm 500  "), std::string::npos) << record;
  std::istringstream recorded(record);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run(source_options(), recorded, file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), played + "\n");
  EXPECT_NE(played.find(proofs[2]), std::string::npos) << played;
}

TEST(WindowRecording, ARecordedWindowSessionReplaysHeadlessToTheSameDump) {
  const fs::path dir = temp_dir("lotto_record");
  const std::string file = (dir / "session.txt").string();
  Played p(20261223);
  const auto recorder = record(p, file);
  ASSERT_TRUE(recorder);

  // A player on a display whose presents come at every rate: 30 Hz, 144 Hz, a stall, jitter.
  const double gaps[] = {1.0 / 30.0, 1.0 / 144.0, 1.0 / 60.0, 0.021, 0.4, 1.0 / 60.0 + 0.0001};
  std::size_t turn = 0;
  const auto play = [&](int presents) {
    for (int i = 0; i < presents; ++i) {
      p.present(gaps[turn++ % std::size(gaps)]);
    }
  };
  p.settle();
  p.click("WalkButton");
  play(2);
  p.settle();
  p.click("Game2Button");
  play(3);
  p.settle();
  p.click("DCButton");
  play(200);
  // The interstitial, shown and closed; a replay brings fresh adverts when one does not fill.
  for (int tries = 0; tries < 8 && !p.app->ads().shown_interstitial(); ++tries) {
    p.click("AdButton");
    play(2);
    if (!p.app->ads().shown_interstitial()) {
      p.click("ReplayButton");
      play(100);
      p.settle();
      p.click("DCButton");
      play(2);
    }
  }
  ASSERT_TRUE(p.app->ads().shown_interstitial());
  p.click("LoButton");  // under the advert: never reaches the screen
  play(3);
  p.click_at(720.0f - 58.0f, 58.0f);  // the advert's close control
  play(1);
  EXPECT_FALSE(p.app->ads().shown_interstitial());
  p.click("LoButton");  // while the DC sequence may still be walking: ignored then
  play(400);
  p.click("LoButton");
  play(150);
  p.click("ReplayButton");
  play(4);
  p.settle();
  p.key(SDLK_SPACE);  // a key presses the first walk's button, and is recorded so
  play(37);
  EXPECT_TRUE(p.controller().cldc);
  ASSERT_TRUE(recorder->finish(p.engine().frame_count()));
  EXPECT_FALSE(fs::exists(file + ".part"));
  const std::string played = script::with_draw(
      script::dump_line(p.engine(), p.engine().take_log(), p.app->ads().take_records()),
      p.app->fairness());

  std::ifstream recorded(file);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run(source_options(), recorded, file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), played + "\n");

  std::ifstream text(file);
  std::ostringstream all;
  all << text.rdbuf();
  EXPECT_NE(all.str().find("seed 20261223\n"), std::string::npos) << all.str();
  EXPECT_NE(all.str().find("press DCButton"), std::string::npos) << all.str();
  EXPECT_NE(all.str().find("ads close"), std::string::npos) << all.str();
  fs::remove_all(dir);
}

// Runs the real loop, unlimited, while `watch` looks on from another thread; the loop ends when
// the watcher is done (it closes the window). Gives the loop's exit code.
int run_watched(window::Window& window, const std::function<void()>& watch) {
  std::thread watcher([&] {
    watch();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  const int code = window.run();
  watcher.join();
  return code;
}

// Waits (up to 20 s) for a condition read from the loop's counters.
bool eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 2000; ++i) {
    if (condition()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(WindowSleep, AQuietScreenRunsNoFramesUntilInputAndWakesWithOneFrame) {
  Played p(5);
  ASSERT_TRUE(p.engine().open("PlayScreenOZlotto"));
  const auto& counts = p.window->counts();
  const int code = run_watched(*p.window, [&] {
    // Its adverts fill within a second of engine time, and then nothing moves.
    ASSERT_TRUE(eventually([&] { return counts.sleeps.load() >= 1; }));
    const auto asleep = counts.engine_frames.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_EQ(counts.engine_frames.load(), asleep) << "frames ran while nothing could change";
    EXPECT_EQ(counts.sleeps.load(), 1U);
    // A key presses DRAW: the turn that wakes runs one engine frame, not the 0.4 s slept, and
    // the roll then runs on the clock.
    p.key(SDLK_SPACE);
    ASSERT_TRUE(eventually([&] { return counts.engine_frames.load() > asleep + 20; }));
    EXPECT_EQ(counts.woken_frames.load(), 1);
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(p.window->layout().rolling || !p.engine().quiet()) << "stopped mid-roll";
}

TEST(WindowSleep, ASessionThatSleptReplaysHeadlessToTheSameDump) {
  const fs::path dir = temp_dir("lotto_record_slept");
  const std::string file = (dir / "session.txt").string();
  Played p(424242);
  const auto recorder = record(p, file);
  ASSERT_TRUE(recorder);
  const auto& counts = p.window->counts();
  // Home, asleep; the walk menu, asleep; a walk screen, asleep once its adverts have filled. Each
  // click waits for the loop asleep on the screen it clicks on, not for a number of sleeps: the
  // loop also wakes for window events and sleeps again on the same screen, and a click sent then
  // would be read off a screen about to change, or land in the pause after the next one opens.
  // Asleep, the loop changes nothing while the watcher reads the screen.
  const std::uint64_t home = p.engine().screen_loads();
  const auto asleep_on = [&](std::uint64_t load) {
    return eventually([&] { return counts.slept_on_load.load(std::memory_order_acquire) == load; });
  };
  EXPECT_EQ(run_watched(*p.window,
                        [&] {
                          ASSERT_TRUE(asleep_on(home));
                          p.click("WalkButton");
                          ASSERT_TRUE(asleep_on(home + 1));
                          p.click("Game2Button");
                          ASSERT_TRUE(asleep_on(home + 2));
                        }),
            0);
  EXPECT_EQ(p.engine().screen()->name(), "PlayScreen9dayso1");
  ASSERT_TRUE(recorder->finish(p.engine().frame_count()));
  const std::string played = script::with_draw(
      script::dump_line(p.engine(), p.engine().take_log(), p.app->ads().take_records()),
      p.app->fairness());
  std::ifstream recorded(file);
  std::ostringstream out;
  std::ostringstream err;
  ASSERT_EQ(script::run(source_options(), recorded, file, out, err), 0) << err.str();
  EXPECT_EQ(out.str(), played + "\n");
  fs::remove_all(dir);
}

// The command line with the window linked in, as the table of a build that links it has it.
CliRun lotto(std::vector<std::string> args) {
  static const cli::Frontend table[] = {{"window", &window::play, &window::shot}};
  return run_lotto(std::move(args), cli::Frontends{table, nullptr});
}

TEST(WindowRecording, PlayRecordsASessionThatRunReplaysAndRefusesAPathItCannotWrite) {
  const fs::path dir = temp_dir("lotto_play_record");
  const std::string file = (dir / "bug.txt").string();
  const auto played = lotto({"play", "--record", file, "--frames", "5", "--fps", "120"});
  ASSERT_EQ(played.code, 0) << played.err;
  ASSERT_TRUE(fs::exists(file));
  std::ifstream recorded(file);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(script::run(source_options(), recorded, file, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"screen\":\"Home\""), std::string::npos) << out.str();

  // A record that cannot be written is an output that failed (1), as shot's --out is; a bad
  // option is a usage error (2).
  struct Case {
    std::vector<std::string> args;
    const char* message;
    int code;
  };
  const Case cases[] = {
      {{"play", "--record", dir.string()}, "is a folder", 1},
      {{"play", "--record", (dir / "none" / "bug.txt").string()}, "cannot write", 1},
      {{"play", "--record"}, "--record needs a value", 2},
      {{"play", "--fps", "0"}, "--fps \"0\": expected presents a second", 2},
      {{"play", "--fps", "sixty"}, "--fps \"sixty\"", 2},
  };
  for (const auto& c : cases) {
    const auto r = lotto(c.args);
    std::string called;  // the whole command, whatever its length
    for (const auto& a : c.args) {
      called += (called.empty() ? "" : " ") + a;
    }
    EXPECT_EQ(r.code, c.code) << called << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << called << ": " << r.err;
  }
  // A window that cannot open leaves no recording behind, whole or partial.
  const std::string unplayed = (dir / "unplayed.txt").string();
  const auto no_font = lotto({"play", "--record", unplayed, "--font", "/nonexistent/font.ttf"});
  EXPECT_EQ(no_font.code, 1) << no_font.err;
  EXPECT_FALSE(fs::exists(unplayed));
  EXPECT_FALSE(fs::exists(unplayed + ".part"));
  fs::remove_all(dir);
}

// Syncs that note, for each sync of a record being written, whether a window was on the screen
// then, and that fail with EIO on demand, as a disk may.
struct RecordSyncs {
  struct Sync {
    bool window_shown;
    bool folder = false;  // the record's folder, and whether the finished record was in it
    bool record_in_place = false;
  };
  static inline std::vector<Sync> syncs;
  static inline bool fail = false;
  static inline fs::path record;
  engine::FileSystemCalls saved = engine::file_system_calls();
  explicit RecordSyncs(fs::path file) {
    syncs.clear();
    record = std::move(file);
    engine::file_system_calls().fsync = [](int fd) {
      std::error_code ec;
      const fs::path target = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
      if (!ec && target == record.parent_path()) {
        syncs.push_back({true, true, fs::exists(record)});
        return ::fsync(fd);
      }
      const std::string name = target.filename().string();
      if (name.size() < 5 || name.compare(name.size() - 5, 5, ".part") != 0) {
        return ::fsync(fd);
      }
      bool shown = false;
      for (Uint32 id = 1; id < (1u << 16); ++id) {
        SDL_Window* window = SDL_GetWindowFromID(id);
        shown = shown || (window != nullptr && (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN));
      }
      syncs.push_back({shown});
      if (fail) {
        errno = EIO;
        return -1;
      }
      return ::fsync(fd);
    };
  }
  ~RecordSyncs() {
    engine::file_system_calls() = saved;
    fail = false;
  }
};

// A record's start is on the disk before the window is shown, so that a session the player
// plays is one whose record can be kept; a disk that fails that sync stops the session before
// the window opens, and leaves no record behind. The finished record is renamed into place and
// its folder synced after, as every other store is.
TEST(WindowRecording, TheRecordsStartIsSyncedBeforeTheWindowIsShown) {
  const fs::path dir = temp_dir("lotto_record_sync");
  const std::string file = (dir / "bug.txt").string();
  {
    const RecordSyncs syncs(file);
    const auto played = lotto({"play", "--record", file, "--frames", "5", "--fps", "120"});
    ASSERT_EQ(played.code, 0) << played.err;
    ASSERT_GE(RecordSyncs::syncs.size(), 3u) << "the start, the end and the folder";
    EXPECT_FALSE(RecordSyncs::syncs.front().window_shown);
    EXPECT_FALSE(RecordSyncs::syncs.front().folder);
    const auto& end = RecordSyncs::syncs[RecordSyncs::syncs.size() - 2];
    EXPECT_TRUE(end.window_shown && !end.folder) << "the end, as the session closes";
    // The rename into place survives a power cut only once its folder is synced after it.
    EXPECT_TRUE(RecordSyncs::syncs.back().folder);
    EXPECT_TRUE(RecordSyncs::syncs.back().record_in_place);
  }
  fs::remove(file);
  {
    const RecordSyncs syncs(file);
    RecordSyncs::fail = true;
    const auto failed = lotto({"play", "--record", file, "--frames", "5", "--fps", "120"});
    EXPECT_EQ(failed.code, 1) << failed.err;
    EXPECT_NE(failed.err.find("(an input/output error); the window was not opened"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(RecordSyncs::syncs.size(), 1u);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(file + ".part"));
  }
  fs::remove_all(dir);
}

// Without a sound device the window is quiet on the terminal: the audio layer's own complaints
// (ALSA's above all) never reach standard error, and the first press, whose click asks for the
// device, has the window say once on its debug log that it plays silent.
TEST(WindowAudio, WithoutADeviceTheFirstSoundSaysOnceThatTheWindowPlaysSilent) {
  const std::vector<std::pair<const char*, const char*>> settings = {
      {"alsa", "lotto-no-such-device"},  // a device no machine has, sound card or not
      {"no-such-driver", nullptr},       // an audio driver SDL does not have
  };
  for (const auto& [driver, device] : settings) {
    SCOPED_TRACE(driver);
    const ScopedEnv audio_driver("SDL_AUDIODRIVER", driver);
    const ScopedEnv audio_device(
        "AUDIODEV", device != nullptr ? std::optional<std::string>(device) : std::nullopt);
    // A window closed earlier in this process leaves SDL's audio up on the driver it found (the
    // dummy one, in tests); the driver chosen here is read only when the audio starts again.
    if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const fs::path dir = temp_dir("lotto_quiet_audio");
    const std::string caught = (dir / "stderr").string();
    std::fflush(stderr);
    const int saved = dup(2);
    const int file = ::open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, 2);
    std::string log;
    {
      Played p(7);
      p.engine().take_log();
      p.settle();
      p.click("WalkButton");
      p.settle();
      p.click("HomeButton");
      // The device is asked for off the loop's thread: give it real time to answer.
      for (int i = 0; i < 300 && log.find("plays silent") == std::string::npos; ++i) {
        p.present(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        for (const auto& line : p.engine().take_log()) {
          log += line + "\n";
        }
      }
      p.settle();
      for (const auto& line : p.engine().take_log()) {
        log += line + "\n";
      }
    }
    std::fflush(stderr);
    dup2(saved, 2);
    ::close(saved);
    ::close(file);
    std::ifstream in(caught);
    std::ostringstream said;
    said << in.rdbuf();
    EXPECT_EQ(said.str(), "") << "standard error";
    std::size_t times = 0;
    for (std::size_t at = log.find("the window plays silent\n"); at != std::string::npos;
         at = log.find("the window plays silent\n", at + 1)) {
      ++times;
    }
    EXPECT_EQ(times, 1U) << log;
    fs::remove_all(dir);
  }
}

}  // namespace
