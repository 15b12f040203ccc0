/*
 * Turns the command line into one of the headless commands and its exit code. main_entry picks the
 * command, parse_options fills a script::Options and collects the positional words, and then check
 * validates data while demo and run hand a script to script::run. Helpers report a bad argument
 * through an error string and a false return; main_entry alone turns that into the usage text, so
 * a parsing error is printed once. Text goes to the streams passed in, which lets a caller capture
 * the output.
 */
#include "app/cli.hpp"

#include <charconv>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "app/usage.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "frontend/script/driver.hpp"

namespace app {

namespace {

const std::string kUsage =
    std::string(kWindowSynopsis) +
    "       lotto demo [--seed N] [--screens DIR]\n"
    "       lotto run [--seed N] [--random-values V1,V2,...|@FILE] [--screens DIR]\n"
    "                 [--ads-config FILE] [SCRIPT]\n"
    "       lotto check [DIR] [--ads-config FILE]\n"
    "\n"
    "  play   the app in a window, from the home screen (closing the window quits)\n"
    "  shot   open SCREEN, run the script's commands (those of run) and draw the result\n"
    "         offscreen into a PNG file\n"
    "  demo   open a timed-draw screen, press draw, play five seconds and print the result\n"
    "  run    drive the app headless from a script (standard input without SCRIPT)\n"
    "  check  validate a folder of screen data and list every problem\n"
    "\n"
    "exit codes: 0 ok, 1 the run failed, 2 bad option or script line, 3 bad screen data\n";

// Returns the exit code as well as printing, so a caller can report and leave in one return
// statement.
int usage_error(std::ostream& err, const std::string& message) {
  err << "lotto: " << message << "\n" << kUsage;
  return script::kBadCommand;
}

std::optional<std::int32_t> parse_int(const std::string& text) {
  std::int32_t value{};
  const auto* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  // Both tests are needed: from_chars reports an empty, non-numeric or overflowing text through
  // ec, but for "12x" it succeeds and stops at the x, which only the pointer shows. It skips no
  // leading space and takes no plus sign.
  if (r.ec != std::errc() || r.ptr != end) {
    return std::nullopt;
  }
  return value;
}

// "V1,V2,..." or "@FILE" with values separated by commas or white space.
bool parse_values(const std::string& argument, std::vector<std::int32_t>& values,
                  std::string& error) {
  std::string text = argument;
  std::string source = "--random-values";
  if (!argument.empty() && argument[0] == '@') {
    auto file = engine::read_file(argument.substr(1));
    if (!file.bytes) {
      error = "--random-values: cannot read the file \"" + argument.substr(1) + "\", which " +
              file.error;
      return false;
    }
    text = std::move(*file.bytes);
    // From here on messages name the file instead of the option, since that is where the bad value
    // has to be corrected.
    source = argument.substr(1);
  }
  // Separators become spaces so that the stream extraction below does the splitting. Runs of them
  // collapse: "1,,2" gives two values, not an error about an empty one.
  for (char& c : text) {
    if (c == ',' || c == '\n' || c == '\r' || c == '\t') {
      c = ' ';
    }
  }
  std::istringstream in(text);
  std::size_t n = 0;
  for (std::string item; in >> item;) {
    // Counts from 1, so the number in the message is the value's place as a person would count it.
    ++n;
    const auto v = parse_int(item);
    if (!v) {
      error = source + ": value " + std::to_string(n) + " (\"" + item +
              "\") is not a 32-bit integer; expected integers separated by commas";
      return false;
    }
    values.push_back(*v);
  }
  // An argument such as "," or a file of white space passes the loop without a single item and
  // ends up here.
  if (values.empty()) {
    error = source + ": no values; expected integers separated by commas";
    return false;
  }
  return true;
}

// Parses the options shared by demo and run; positional words go to rest.
bool parse_options(const std::vector<std::string>& args, std::size_t from, bool allow_run_options,
                   script::Options& options, std::vector<std::string>& rest, std::string& error) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the word after the option and moves i onto it, so the loop does not read that word
    // again as an option. The word is taken even when it starts with a dash: "--seed -5" fails as
    // a bad number, not as a missing value.
    const auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      into = args[++i];
      return true;
    };
    std::string v;
    if (a == "--seed") {
      if (!value(v)) {
        return false;
      }
      std::uint32_t seed{};
      // Parsing into an unsigned type makes from_chars refuse a minus sign, and a number above the
      // 32-bit range comes back as an error instead of wrapping round.
      const auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        error = "--seed \"" + v + "\": expected a whole number from 0 to 4294967295";
        return false;
      }
      options.seed = seed;
    } else if (a == "--screens") {
      if (!value(options.screens)) {
        return false;
      }
    } else if (allow_run_options && a == "--random-values") {
      if (!value(v)) {
        return false;
      }
      std::vector<std::int32_t> values;
      if (!parse_values(v, values, error)) {
        return false;
      }
      options.random_values = std::move(values);
    } else if (allow_run_options && a == "--ads-config") {
      if (!value(options.ads_config)) {
        return false;
      }
    } else if (a.size() > 1 && a[0] == '-') {
      error = "unknown option \"" + a + "\"";
      return false;
    } else {
      // A lone "-" also lands here, because the option test above wants more than one character;
      // run reads it as standard input.
      rest.push_back(a);
    }
  }
  // Tested after the loop so that the order of the two options does not matter.
  if (options.seed && options.random_values) {
    error = "--seed and --random-values cannot be used together";
    return false;
  }
  return true;
}

// Checks a folder of screen data and the advertising settings the app would start with.
int check(const std::vector<std::string>& rest, const std::string& ads_config, std::ostream& out,
          std::ostream& err) {
  if (rest.size() > 1) {
    return usage_error(err, "check takes at most one folder");
  }
  const std::string folder = rest.empty() ? LOTTO_SCREENS_DIR : rest[0];
  auto build = engine::load_build(folder, builtin_types());
  const std::string settings = ads_config.empty() ? LOTTO_ADS_CONFIG : ads_config;
  // Problems with the advertising settings join the list from the screens, so one loop prints both
  // kinds and either kind leads to the bad-data exit code.
  load_ads_config(settings, build.problems);
  for (const auto& p : build.problems) {
    err << p.str() << '\n';
  }
  if (!build.problems.empty()) {
    err << "lotto check: " << build.problems.size() << " problem"
        << (build.problems.size() == 1 ? "" : "s") << " in " << folder << '\n';
    return script::kBadScreens;
  }
  out << "lotto check: " << folder << ": " << build.screens.size() << " screens and " << settings
      << ", no problems\n";
  return script::kOk;
}

// The headless demo: open a timed draw, press draw, play five seconds, print the labels.
int demo(const script::Options& options, std::ostream& out, std::ostream& err) {
  std::istringstream text(
      "open PlayScreenOZlotto\n"
      "press DrawButton\n"
      "frames 301\n"
      "dump\n");
  // The script's output is caught here instead of going to out, because the demo prints only the
  // labels from it, in its own layout.
  std::ostringstream dump;
  const int code = script::run(options, text, "demo", dump, err);
  if (code != script::kOk) {
    return code;
  }
  out << "PlayScreenOZlotto after five seconds of rolling:\n";
  // The ordered variant keeps the labels in the order the dump wrote them; the plain json type
  // would sort them by name.
  const auto state = nlohmann::ordered_json::parse(dump.str());
  for (const auto& [object, text] : state["labels"].items()) {
    out << "  " << object << ": " << text.get<std::string>() << '\n';
  }
  return script::kOk;
}

}  // namespace

int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  // args[0] is the program's own name. With a leading option, as in "lotto --seed 5", the command
  // stays play and the options start at 1; with a command word they start at 2.
  std::size_t from = 1;
  std::string command = "play";
  if (args.size() > 1 && args[1].rfind("-", 0) != 0) {
    command = args[1];
    from = 2;
  }
  // The help flags count only as the first argument; after demo, run or check they reach
  // parse_options and are refused as unknown options.
  if (command == "help" || (args.size() > 1 && (args[1] == "--help" || args[1] == "-h"))) {
    out << kUsage;
    return script::kOk;
  }
  script::Options options;
  // Set before parsing so that --screens simply overwrites the default.
  options.screens = LOTTO_SCREENS_DIR;
  std::vector<std::string> rest;
  std::string error;
  if (command == "check") {
    if (!parse_options(args, from, true, options, rest, error)) {
      return usage_error(err, error);
    }
    // check lets the run options through to get --ads-config, so the two that choose random
    // numbers have to be turned away here.
    if (options.seed || options.random_values) {
      return usage_error(err, "check takes no --seed or --random-values");
    }
    return check(rest, options.ads_config, out, err);
  }
  if (command == "demo") {
    // The false makes --random-values and --ads-config unknown options for demo.
    if (!parse_options(args, from, false, options, rest, error)) {
      return usage_error(err, error);
    }
    if (!rest.empty()) {
      return usage_error(err, "demo takes no arguments");
    }
    return demo(options, out, err);
  }
  if (command == "run") {
    if (!parse_options(args, from, true, options, rest, error)) {
      return usage_error(err, error);
    }
    if (rest.size() > 1) {
      return usage_error(err, "run takes at most one script");
    }
    if (rest.empty() || rest[0] == "-") {
      return script::run(options, in, "<stdin>", out, err);
    }
    // The whole script is read before anything runs, so an unreadable file ends with the
    // bad-command code and no partial output.
    auto text = engine::read_file(rest[0]);
    if (!text.bytes) {
      err << "lotto run: the script \"" << rest[0] << "\" " << text.error << "\n";
      return script::kBadCommand;
    }
    std::istringstream file(std::move(*text.bytes));
    return script::run(options, file, rest[0], out, err);
  }
  if (command == "play" || command == "shot") {
    // The window's commands are answered before this in a build with the window frontend.
    err << "lotto " << command
        << ": this lotto was built without the window frontend (LOTTO_SDL=OFF); "
           "`lotto demo` and `lotto run` work without it\n";
    return script::kRuntimeError;
  }
  return usage_error(err, "unknown command \"" + command + "\"");
}

}  // namespace app
