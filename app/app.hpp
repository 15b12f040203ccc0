#pragma once

// The whole app wired together: the build list of screens, the advertising settings and service,
// the random source and the engine. Every frontend (the script driver, the window) starts here.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

struct AdsConfig {
  host::AdSettings settings;
  adservice::Options service;
};

// Reads the advertising settings file's text: the four settings, checked for their forms, and
// the simulated service's options. Every problem goes to problems.
std::optional<AdsConfig> parse_ads_config(std::string_view text, const std::string& file,
                                          engine::Problems& problems);
// The same, read from the file.
std::optional<AdsConfig> load_ads_config(const std::string& file, engine::Problems& problems);

class App {
 public:
  // Loads and checks the screens and the advertising settings. On a problem, writes every one
  // of them to err, each line starting with `who`, and returns nothing.
  static std::unique_ptr<App> create(const Setup& setup, std::ostream& err, const std::string& who);
  // Wires an app from screens and settings that have already been loaded and checked.
  static std::unique_ptr<App> assemble(std::vector<engine::ScreenData> screens,
                                       const AdsConfig& config,
                                       std::unique_ptr<engine::RandomSource> random);

  engine::Engine& engine() { return *engine_; }
  adservice::Service& ads() { return *ads_; }
  // The session's seed: the setup's, or the one drawn at launch, so that a session can always
  // be replayed. A scripted stream, where there is one, stands in for the draws it seeds.
  [[nodiscard]] std::uint32_t seed() const { return seed_; }

 private:
  App() = default;
  std::uint32_t seed_ = 0;
  std::unique_ptr<adservice::Service> ads_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace app
