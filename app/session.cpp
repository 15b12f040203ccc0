/*
 * Opens the home screen on a new or ready app, and resolves the screen a player names. The session
 * receives its app only once screen 0 has opened, so a failed one tests false.
 */
#include "app/session.hpp"

#include <charconv>
#include <ostream>

namespace app {

Session Session::start(const Setup& setup, std::ostream& err, const std::string& who,
                       std::ostream* log) {
  return open(App::create(setup, err, who), err, log);
}

Session Session::open(std::unique_ptr<App> app, std::ostream& err, std::ostream* log) {
  Session session;
  if (!app) {
    session.failure = Failure::Screens;
    return session;
  }
  engine::Engine& engine = app->engine();
  // Set before open(0), so that errors from opening the home screen already go to err.
  engine.set_error_stream(err);
  engine.set_log_stream(log);
  engine.open(0);
  if (engine.random_failure()) {
    session.failure = Failure::HomeScreen;
    session.random_failure = engine.random_failure();
    return session;
  }
  session.app = std::move(app);
  return session;
}

ScreenChoice find_screen(const std::vector<engine::ScreenData>& build,
                         std::string_view name_or_index) {
  ScreenChoice choice;
  int number = 0;
  const char* end = name_or_index.data() + name_or_index.size();
  const auto r = std::from_chars(name_or_index.data(), end, number);
  // The whole word must parse: "12a" stops at the a, so number stays false.
  choice.number = r.ec == std::errc() && r.ptr == end;
  for (std::size_t i = 0; i < build.size(); ++i) {
    if (build[i].name == name_or_index) {
      choice.index = static_cast<int>(i);
      return choice;
    }
  }
  // With 3 screens and no such names, "2" gives index 2, while "3" and "-1" give none.
  if (choice.number && number >= 0 && static_cast<std::size_t>(number) < build.size()) {
    choice.index = number;
  }
  return choice;
}

std::string screen_names(const std::vector<engine::ScreenData>& build) {
  std::string names;
  for (const auto& s : build) {
    names += names.empty() ? "" : ", ";
    names += s.name;
  }
  return names;
}

}  // namespace app
