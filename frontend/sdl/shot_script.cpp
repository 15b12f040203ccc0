/*
 * Splits each script line into words and hands them to one dispatcher, which drives the app's
 * engine or its ads; the first line that fails ends the run. A bad command comes back as a
 * message, with an empty optional for success, while a failure of the random stream arrives as an
 * exception. The loop gives the two different exit codes.
 */
#include "frontend/sdl/shot_script.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/builtin_types.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/script/dump.hpp"

namespace window {

namespace {

// The whole word must parse: "12x" stops short of the end and gives nothing, as do an empty word
// and a value outside T's range.
template <class T>
std::optional<T> number(const std::string& text) {
  T value{};
  const auto* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  if (r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return value;
}

// One line; gives an error message for a bad one.
std::optional<std::string> command(app::App& app, const std::vector<std::string>& w,
                                   std::ostream& out) {
  engine::Engine& engine = app.engine();
  const std::string& verb = w[0];
  if (verb == "open") {
    if (w.size() != 2) {
      return "expected \"open NAME\" or \"open INDEX\"";
    }
    // A word that parses whole as an int is taken as an index, so a screen named "7" cannot be
    // opened by that name.
    const auto index = number<int>(w[1]);
    const int at = index ? *index : engine.find_screen(w[1]);
    if (at < 0 || static_cast<std::size_t>(at) >= engine.build().size()) {
      return "no screen \"" + w[1] + "\" in the build list";
    }
    engine.open(at);
    return std::nullopt;
  }
  if (verb == "press") {
    if (w.size() != 2) {
      return "expected \"press BUTTON\"";
    }
    if (engine.press(w[1]) != engine::Engine::Route::Called) {
      return "no button named \"" + w[1] + "\" on the open screen";
    }
    return std::nullopt;
  }
  if (verb == "invoke") {
    // A wrong word count is folded into npos, so one test covers it and a missing dot. The split
    // is at the first dot: "A.b.c" asks type "A" for operation "b.c".
    const auto dot = w.size() == 2 ? w[1].find('.') : std::string::npos;
    if (dot == std::string::npos) {
      return "expected \"invoke TYPE.OPERATION\"";
    }
    if (engine.invoke(w[1].substr(0, dot), w[1].substr(dot + 1)) !=
        engine::Engine::Route::Called) {
      return "no component operation \"" + w[1] + "\" on the open screen";
    }
    return std::nullopt;
  }
  if (verb == "frames") {
    const auto n = w.size() >= 2 && w.size() <= 3 ? number<long long>(w[1]) : std::nullopt;
    const auto dt = w.size() == 3 ? number<float>(w[2]) : std::optional<float>(1.0f / 60.0f);
    // from_chars also accepts "inf" and "nan" for a float, hence the isfinite test.
    if (!n || *n < 0 || !dt || !std::isfinite(*dt) || *dt < 0.0f) {
      return "expected \"frames N [DT]\" with N at least 0 and DT seconds of at least 0";
    }
    // The exit code is checked before each frame, so on an ended app this runs nothing and still
    // succeeds.
    for (long long i = 0; i < *n && !engine.exit_code(); ++i) {
      engine.frame(*dt);
    }
    return std::nullopt;
  }
  if (verb == "ads") {
    if (w.size() == 2 && w[1] == "fill") {
      app.ads().fill_pending();
    } else if (w.size() == 2 && w[1] == "fail") {
      app.ads().fail_pending();
    } else if (w.size() == 2 && w[1] == "close") {
      app.ads().close_interstitial();
    } else {
      return "expected \"ads fill\", \"ads fail\" or \"ads close\"";
    }
    return std::nullopt;
  }
  if (verb == "dump" && w.size() == 1) {
    out << script::dump_line(engine, engine.take_log(), app.ads().take_records()) << '\n';
    return std::nullopt;
  }
  return "unknown command \"" + verb + "\"; expected open, press, invoke, frames, ads or dump";
}

}  // namespace

int run_script(app::App& app, std::istream& script, const std::string& source, std::ostream& out,
               std::ostream& err) {
  std::size_t line_number = 0;
  for (std::string line; std::getline(script, line);) {
    ++line_number;
    // With no '#', find gives npos and substr keeps the whole line.
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> w;
    for (std::string word; in >> word;) {
      w.push_back(word);
    }
    // Blank and comment-only lines stop here, which is what lets the dispatcher read w[0]
    // unchecked.
    if (w.empty()) {
      continue;
    }
    if (app.engine().exit_code() && w[0] != "dump" && w[0] != "frames") {
      return script::kOk;  // the app has ended: what is left of the script cannot reach it
    }
    try {
      if (const auto error = command(app, w, out)) {
        err << "lotto shot: " << source << ":" << line_number << ": " << *error << '\n';
        return script::kBadCommand;
      }
    } catch (const engine::RandomStreamError& e) {
      err << "lotto shot: " << source << ":" << line_number << ": " << e.what() << '\n';
      return script::kRuntimeError;
    }
  }
  return script::kOk;
}

}  // namespace window
