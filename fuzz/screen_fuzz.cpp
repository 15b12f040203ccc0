// Screen files come from outside the program: any text must give either a whole valid screen or
// a list of problems, and a screen that validates must open and run without fault.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/builtin_types.hpp"
#include "engine/engine.hpp"
#include "engine/screen_data.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Problems problems;
  auto screen = engine::parse_screen(text, "fuzz.json", "Fuzz", app::builtin_types(), problems);
  if (!screen) {
    if (problems.empty()) {
      __builtin_trap();  // a refusal must say why
    }
    return 0;
  }
  std::vector<engine::ScreenData> build;
  build.push_back(std::move(*screen));
  engine::Engine e(app::builtin_types(), std::move(build),
                   std::make_unique<engine::TwisterSource>(1));
  e.open(0);
  for (const auto* object : e.screen()->objects()) {
    if (object->button) {
      e.press(object->name());
    }
  }
  // Long enough for a walk at an ordinary speed to go its whole way on the window's fixed
  // frame, then a few long frames for the timed draws and what only shows after many seconds.
  for (int i = 0; i < 3000; ++i) {
    e.frame(1.0f / 60.0f);
  }
  for (int i = 0; i < 30; ++i) {
    e.frame(0.25f);
  }
  return 0;
}
