#pragma once

// The one start of a session, made by every frontend (the script driver, `lotto play`,
// `lotto shot`, the browser page): the app as App::create makes it, where its errors and debug
// log go, and the home screen open. A seeded session so starts the same wherever it runs. Also
// the one reading of "a screen by name or build index" that the frontends take from a player.

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "engine/random.hpp"

namespace app {

class Session {
 public:
  enum class Failure {
    None,
    Screens,     // the screens or the advertising settings do not validate (written to err)
    HomeScreen,  // the home screen could not open: its random source failed (random_failure)
  };

  // Loads and checks the screens and settings (their problems to err, each line starting with
  // `who`), then opens the home screen as open() does. A home screen that cannot open is the
  // frontend's to tell (failure and random_failure).
  static Session start(const Setup& setup, std::ostream& err, const std::string& who,
                       std::ostream* log = nullptr);
  // The second half alone, for an app loaded apart (`lotto play` checks the screens on a thread
  // of their own while its window opens); an empty app is the Screens failure. The host's errors
  // go to err; the debug log goes to `log` line by line as it is written, for a session whose log
  // nobody takes, or is kept for the dumps when `log` is null. Then build index 0 opens.
  static Session open(std::unique_ptr<App> app, std::ostream& err, std::ostream* log = nullptr);

  explicit operator bool() const { return app != nullptr; }

  std::unique_ptr<App> app;
  Failure failure = Failure::None;
  std::optional<engine::RandomFailure> random_failure;
};

// A screen of the build list, named by a player: by its name, or else by its build index (a
// whole number), so that every screen can be reached by its name, even one named by digits.
struct ScreenChoice {
  std::optional<int> index;  // the build index, when the build list has the screen
  bool number = false;       // the word is a whole number: a build index, if not a name
};
ScreenChoice find_screen(const std::vector<engine::ScreenData>& build,
                         std::string_view name_or_index);

// "A, B, C": the build list's screen names, for messages that list what was expected.
std::string screen_names(const std::vector<engine::ScreenData>& build);

}  // namespace app
