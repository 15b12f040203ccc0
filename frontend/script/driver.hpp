#pragma once

// The headless script driver: starts like the app, then reads one command a line.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/session.hpp"
#include "cli/exit_codes.hpp"
#include "engine/random.hpp"

namespace script {

// Every loop a script asks for is bounded: at most this many frames a `frames` command (a
// recorded session writes at most 600 a line), each of at most this many seconds, so that no
// number in a script can make a step overflow or a run last for days.
inline constexpr std::uint64_t kMaxFramesPerCommand = 1'000'000;
inline constexpr float kMaxFrameDuration = 60.0f;

struct Options {
  std::optional<std::uint32_t> seed;
  std::optional<std::vector<std::int32_t>> random_values;
  std::string screens;
  std::string ads_config;
  // The folder whose history keeps every finished draw; none keeps nothing.
  std::optional<std::string> history;
  // The page a reveal's link points to, as app::Setup::link_base.
  std::optional<std::string> link_base;
};

// Runs the script text against the screens of options.screens, from build index 0; dumps go to
// out, errors to err. `source` names the script in messages.
int run(const Options& options, std::istream& script, const std::string& source, std::ostream& out,
        std::ostream& err);

struct Limits {
  std::uint64_t frames =
      std::numeric_limits<std::uint64_t>::max();  // frames one run may ask for, in all
  // Called after each frame with its duration, for a frontend that follows the run (a
  // screenshot shows a settle or a highlight as the window would).
  std::function<void(float)> after_frame;
};

// The exit code of a session that did not start.
int exit_code(app::Session::Failure failure);
// Tells why a session did not start, where the session left it to its frontend (a home screen
// whose random stream failed, in a line starting with `who`), and gives its exit code.
int refused(const app::Session& session, std::ostream& err, const std::string& who);

// A random stream's failure in words: "random call 4 (range [1, 46)): the --random-values
// stream ran out after 3 values".
std::string describe(const engine::RandomFailure& failure);

// Runs the script against an app that is already set up, from whatever screen it has open.
int run_on(app::App& app, std::istream& script, const std::string& source, std::ostream& out,
           std::ostream& err, const Limits& limits = {});

}  // namespace script
