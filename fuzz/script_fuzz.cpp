// Scripts come from outside the program: any text must run to an exit code, never to a fault.
// Each input gets a fresh app (a quit ends an app for good) over screens loaded once, and a frame
// budget.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "frontend/script/driver.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto loaded = [] {
    auto build = engine::load_build(LOTTO_SCREENS_DIR, app::builtin_types());
    engine::Problems problems;
    auto config = app::parse_ads_config(
        R"({"app_id": "sim-ad-pub-7305118246093517~4827163095",
            "banner_unit": "sim-ad-pub-7305118246093517/5190348276",
            "interstitial_unit": "sim-ad-pub-7305118246093517/8062735914",
            "test_device": "6c0f3a9e51d84b27a0e9c3d5f71b2846"})",
        "fuzz", problems);
    if (!build.problems.empty() || !config) {
      __builtin_trap();
    }
    return std::make_pair(std::move(build.screens), *config);
  }();
  std::ostringstream sink;
  const auto app = app::App::assemble(loaded.first, loaded.second, 1);
  app->engine().set_error_stream(sink);
  app->engine().open(0);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  script::Limits limits;
  // Enough for whole walks and rolls (a script's slow paths), few enough for thousands of runs.
  limits.frames = 20000;
  const int code = script::run_on(*app, script, "fuzz", sink, sink, limits);
  if (code < 0 || code > 3) {
    __builtin_trap();  // scripts can rely on these exit codes
  }
  return 0;
}
