#pragma once

// The whole app wired together: the build list of screens, the advertising settings and service,
// the random source and the engine. Every frontend (the script driver, the window) starts here.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "adservice/service.hpp"
#include "engine/engine.hpp"

namespace app {

struct Setup {
  std::string screens = LOTTO_SCREENS_DIR;
  std::string ads_config = LOTTO_ADS_CONFIG;
  std::optional<std::uint32_t> seed;                       // of the app's random source
  std::optional<std::vector<std::int32_t>> random_values;  // a scripted stream instead
};

class App {
 public:
  // Loads and checks the screens and the advertising settings. On a problem, writes every one
  // of them to err, each line starting with `who`, and returns nothing.
  static std::unique_ptr<App> create(const Setup& setup, std::ostream& err, const std::string& who);

  engine::Engine& engine() { return *engine_; }
  adservice::Service& ads() { return *ads_; }

 private:
  App() = default;
  std::unique_ptr<adservice::Service> ads_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
