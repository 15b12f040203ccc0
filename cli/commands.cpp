/*
 * Checks screen data, feeds scripts to the script driver and prints the screen schema, writing to
 * the streams it is handed. Both demo and run end in script::run: demo gives it a built-in text
 * and reads back the JSON that text dumps, while run gives it the input stream or a file read
 * beforehand. The check and schema commands start from the same app::builtin_types().
 */
#include "cli/commands.hpp"

#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/screen_data.hpp"
#include "engine/screen_schema.hpp"

namespace cli {

int check(const CheckOptions& options, std::ostream& out, std::ostream& err) {
  auto build = engine::load_build(options.screens, app::builtin_types());
  // Reports into the same list as the screens, so it has to run before that list is printed and
  // tested below.
  app::load_ads_config(options.ads_config, build.problems);
  for (const auto& p : build.problems) {
    err << "error: " << p.str() << '\n';
  }
  for (const auto& p : build.warnings) {
    err << "warning: " << p.str() << '\n';
  }
  // Gives "1 error", but "0 errors" and "2 errors".
  const auto count = [](std::size_t n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  // Errors stop the app from starting; warnings do not.
  if (!build.problems.empty()) {
    for (const auto& c : app::count_by_file(build.problems, build.warnings)) {
      err << "lotto check: " << count(c.errors, "error") << " and " << count(c.warnings, "warning")
          << " in " << engine::echo_path(c.file) << '\n';
    }
    err << "lotto check: " << count(engine::total(build.problems), "error") << " and "
        << count(engine::total(build.warnings), "warning") << " in "
        << engine::echo_path(options.screens) << " and " << engine::echo_path(options.ads_config)
        << '\n';
    return cli::kBadScreens;
  }
  out << "lotto check: " << engine::echo_path(options.screens) << ": " << build.screens.size()
      << " screens and " << engine::echo_path(options.ads_config) << ", no errors"
      << (build.warnings.empty() ? std::string()
                                 : ", " + count(engine::total(build.warnings), "warning"))
      << '\n';
  return cli::kOk;
}

int demo(const script::Options& options, std::ostream& out, std::ostream& err) {
  std::istringstream text(
      "open PlayScreenOZlotto\n"
      "press DrawButton\n"
      "frames 301\n"
      "dump\n");
  std::ostringstream dump;
  const int code = script::run(options, text, "demo", dump, err);
  // Leave before the parse: after a failed script the dump may hold no JSON, and the driver's own
  // exit code is the one to pass on.
  if (code != cli::kOk) {
    return code;
  }
  out << "PlayScreenOZlotto after five seconds of rolling:\n";
  // ordered_json keeps the labels in the order they were dumped; plain json would sort them by
  // name.
  const auto state = nlohmann::ordered_json::parse(dump.str());
  for (const auto& [object, label] : state["labels"].items()) {
    out << "  " << object << ": " << label.get<std::string>() << '\n';
  }
  return cli::kOk;
}

int run(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err) {
  // Standard input, by any of its names, runs line by line as it comes (a terminal's lines as
  // they are typed), under the caps of a script file.
  if (options.script.empty() || engine::names_standard_input(options.script)) {
    // An empty script or "-" is reported as "<stdin>"; another name for standard input stays as it
    // was typed.
    const bool unnamed = options.script.empty() || options.script == "-";
    return script::run(options.run, in, unnamed ? "<stdin>" : options.script, out, err);
  }
  // The whole file is read before its first command runs, so an unreadable script ends here with
  // nothing executed.
  auto text = engine::read_file(options.script);
  if (!text) {
    err << "lotto run: cannot read the script " << engine::path_in_quotes(options.script)
        << ", which " << text.problem().text() << "\n";
    return cli::kBadCommand;
  }
  std::istringstream file(std::move(*text));
  return script::run(options.run, file, options.script, out, err);
}

int schema(std::ostream& out) {
  out << engine::screen_schema(app::builtin_types()).dump(2) << '\n';
  return cli::kOk;
}

}  // namespace cli
