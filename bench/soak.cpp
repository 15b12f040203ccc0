// Soak: a million frames of a walking digit-walk screen, then ten thousand replays of every play
// screen with adverts filling and failing, sampling resident memory as it goes. Memory must stay
// flat: the figures it prints are the evidence.
//
//   lotto_soak [--frames N] [--replays N]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "tests/source_data.hpp"

namespace {

// Resident set size in KiB, from /proc.
long resident_kib() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

struct Samples {
  std::vector<long> kib;
  void take() { kib.push_back(resident_kib()); }
  void print(const char* what) const {
    std::cout << what << ": resident KiB first " << kib.front() << ", after warm-up " << kib[1]
              << ", last " << kib.back() << ", peak " << *std::max_element(kib.begin(), kib.end())
              << " (" << kib.size() << " samples)\n";
  }
};

}  // namespace

int main(int argc, char** argv) {
  long frames = 1'000'000;
  long replays = 10'000;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string a = argv[i];
    if (a == "--frames") {
      frames = std::atol(argv[i + 1]);
    } else if (a == "--replays") {
      replays = std::atol(argv[i + 1]);
    }
  }
  app::Setup setup = source_setup();
  setup.seed = 99;
  auto app = app::App::create(setup, std::cerr, "lotto_soak");
  if (!app) {
    return 3;
  }
  auto& engine = app->engine();
  const float dt = 1.0f / 60.0f;
  const auto start = std::chrono::steady_clock::now();

  // A walking screen: each time both sequences have ended, the replay button starts it over.
  Samples walk;
  walk.take();
  engine.open("PlayScreen9dayso");
  long walks = 0;
  for (long f = 0; f < frames; ++f) {
    if (f % 3000 == 0) {
      engine.press("DCButton");
    } else if (f % 3000 == 1500) {
      engine.press("LoButton");
    } else if (f % 3000 == 2999) {
      engine.press("ReplayButton");
      ++walks;
    }
    engine.frame(dt);
    engine.take_log();
    if (f % (frames / 20 + 1) == 0) {
      walk.take();
    }
  }
  walk.take();

  const char* play[] = {"PlayScreen",           "PlayScreen1",        "PlayScreenOZlotto",
                        "PlayScreenPowerLotto", "PlayScreenOZlotto1", "PlayScreenOZlotto2",
                        "PlayScreen9dayso",     "PlayScreen9dayso1",  "PlayScreen9dayso2",
                        "PlayScreen9dayso3",    "PlayScreen9dayso1a", "PlayScreen9dayso1b"};
  Samples replay;
  replay.take();
  for (const char* screen : play) {
    engine.open(screen);
    for (long r = 0; r < replays; ++r) {
      engine.press("DrawButton");
      engine.press("DCButton");
      engine.frame(dt);
      (r % 3 == 0 ? app->ads().fail_pending() : app->ads().fill_pending());
      engine.press("AdButton");
      app->ads().close_interstitial();
      engine.press("ReplayButton");
      engine.frame(dt);
      engine.take_log();
    }
    replay.take();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "soak: " << frames << " walking frames (" << walks << " whole walks), " << replays
            << " replays of each of 12 play screens, " << seconds << " s\n";
  walk.print("walking");
  replay.print("replays");
  std::cout << "live adverts at the end: " << app->ads().live_adverts() << "\n";
  return 0;
}
