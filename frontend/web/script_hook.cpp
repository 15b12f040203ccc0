// The test page's `Module.runScript(text, seed)`: the script driver on an app of its own, apart
// from the one on the canvas, so a test can show that a seeded script dumps in a browser what it
// dumps natively. Only the test page (lotto_test_page) links it: the shipped page carries no
// script runner.

#include <emscripten.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "cli/exit_codes.hpp"
#include "frontend/script/driver.hpp"

extern "C" EMSCRIPTEN_KEEPALIVE const char* lotto_run_script(const char* text, double seed) {
  static std::string reply;
  script::Options options;
  // Where the page's data file puts the app's files, as in main.cpp.
  options.screens = "/data/screens";
  options.ads_config = "/data/config/ads.json";
  if (seed >= 0) {
    options.seed = static_cast<std::uint32_t>(seed);
  }
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  const int code = script::run(options, in, "script", out, err);
  reply = out.str() + (code == cli::kOk ? "" : "error " + std::to_string(code) + ": " + err.str());
  return reply.c_str();
}
