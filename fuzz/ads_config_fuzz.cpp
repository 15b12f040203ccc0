// The advertising settings file comes from outside the program: any text gives settings of the
// stated forms or problems that say why not.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ads/settings.hpp"
#include "app/app.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Problems problems;
  const auto config = app::parse_ads_config(
      std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", problems);
  if (config.has_value() == !problems.empty()) {
    __builtin_trap();
  }
  if (config && !ads::check_settings(config->settings).empty()) {
    __builtin_trap();
  }
  return 0;
}
