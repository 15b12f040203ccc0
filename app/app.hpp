#pragma once

// The whole app wired together: the build list of screens, the advertising settings and service,
// the random source and the engine. Every frontend (the script driver, the window) starts here.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "adservice/service.hpp"
#include "app/fairness.hpp"
#include "engine/engine.hpp"

namespace app {

struct Setup {
  std::string screens;                                     // the folder with build.json
  std::string ads_config;                                  // the advertising settings file
  std::optional<std::uint32_t> seed;                       // of the session; drawn when empty
  std::optional<std::vector<std::int32_t>> random_values;  // a scripted stream instead
  // The player's data folder whose history keeps every finished draw; none keeps nothing.
  std::optional<std::string> history;
  // The page a reveal's link and QR code point to; none: they hold the proof itself, which
  // `lotto verify` checks; empty makes no link.
  std::optional<std::string> link_base;
  // Only the home screen is read and checked at the start; every other screen when the session
  // first needs it (a headless run reads what it reaches). Its problems are then written as the
  // start would have written them, and the engine is broken() from there on.
  bool home_first = false;
};

struct AdsConfig {
  host::AdSettings settings;
  adservice::Options service;  // its seed is set from the session unless fill_seed overrides it
  std::optional<std::uint32_t> fill_seed;
};

// The seed of the advertising service's fill draws in a session with this seed: the first word of
// std::seed_seq{session_seed, 0x66696c6c ("fill")}. seed_seq's mixing is fixed by the standard, so
// every platform gets the same stream, and that stream is unrelated to the draws' twister seeded
// with session_seed itself.
std::uint32_t fill_seed_of(std::uint32_t session_seed);

// Reads the advertising settings file's text: the four settings, checked for their forms, and
// the simulated service's options. Every problem goes to problems.
std::optional<AdsConfig> parse_ads_config(std::string_view text, const std::string& file,
                                          engine::Problems& problems);
// The same, read from the file.
std::optional<AdsConfig> load_ads_config(const std::string& file, engine::Problems& problems);

// How many errors and warnings each file has, in the order the files first appear.
struct FileCount {
  std::string file;
  std::size_t errors = 0;
  std::size_t warnings = 0;
};
std::vector<FileCount> count_by_file(const engine::Problems& errors,
                                     const engine::Problems& warnings);

// An address that cannot start a check link, as a problem at `place` (where it came from).
engine::Problem link_base_problem(std::string place, std::string_view base,
                                  const fair::LinkBaseCheck& check);

class App {
 public:
  // Loads and checks the screens and the advertising settings. On a problem, writes every one
  // of them to err, each line starting with `who`, and returns nothing. `err` is used during the
  // call only; what the app reports later (the engine's refusals, a history it cannot keep, its
  // lines starting with `who` too) goes to engine().error_stream(): standard error, or the
  // stream a session sets.
  static std::unique_ptr<App> create(const Setup& setup, std::ostream& err, const std::string& who);
  // Wires an app from screens and settings that have already been loaded and checked. The
  // session seed seeds the fills and, without a scripted source in random, the draws.
  // Game draws take their secrets as `how` says; with a scripted source they follow it instead.
  static std::unique_ptr<App> assemble(std::vector<engine::ScreenData> screens,
                                       const AdsConfig& config, std::uint32_t seed,
                                       std::unique_ptr<engine::RandomSource> random = nullptr,
                                       Secrets how = Secrets::Derived);

  engine::Engine& engine() { return *engine_; }
  adservice::Service& ads() { return *ads_; }
  Fairness& fairness() { return *fairness_; }
  // The session's seed: the setup's, or the one drawn at launch, so that a session can always
  // be replayed: the same seed gives the same draws and the same fills. A scripted stream, where
  // there is one, stands in for the draws it seeds; the fills still follow the seed.
  [[nodiscard]] std::uint32_t seed() const { return seed_; }
  // Whether a finished draw could not be kept in the history; the run that made it then fails.
  [[nodiscard]] bool history_failed() const { return *history_failed_; }

 private:
  App() = default;
  std::uint32_t seed_ = 0;
  std::shared_ptr<bool> history_failed_ = std::make_shared<bool>(false);
  std::unique_ptr<adservice::Service> ads_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<Fairness> fairness_;
};

}  // namespace app
