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
        R"({"app_id": "sim-ad-pub-3940256099942544~3347511713",
            "banner_unit": "sim-ad-pub-3940256099942544/6300978111",
            "interstitial_unit": "sim-ad-pub-3940256099942544/1033173712",
            "test_device": "33be2250b43e2f10d2a4e8f1c0d3b6a7"})",
        "fuzz", problems);
    if (!build.problems.empty() || !config) {
      __builtin_trap();
    }
    return std::make_pair(std::move(build.screens), *config);
  }();
  std::ostringstream sink;
  const auto app =
      app::App::assemble(loaded.first, loaded.second, std::make_unique<engine::TwisterSource>(1));
  app->engine().set_error_stream(sink);
  app->engine().open(0);
  std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
  script::Limits limits;
  limits.frames = 600;
  const int code = script::run_on(*app, script, "fuzz", sink, sink, limits);
  if (code < 0 || code > 3) {
    __builtin_trap();  // scripts can rely on these exit codes
  }
  return 0;
}
