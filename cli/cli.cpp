#include "cli/cli.hpp"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <algorithm>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string_view>

#include "app/data_folder.hpp"
#include "cli/commands.hpp"
#include "cli/values.hpp"
#include "engine/echo.hpp"
#include "frontend/view/keys.hpp"

namespace cli {

namespace {

constexpr const char* kExitCodes =
    "exit codes: 0 ok, 1 the run failed, 2 bad option or script line, 3 bad screen data";

// A usage error is one line naming the problem, and where to read how it is done.
int usage_error(std::ostream& err, const std::string& command, const std::string& message) {
  err << "lotto: " << engine::printable(message) << "\ntry 'lotto "
      << (command.empty() ? "" : command + " ") << "--help'\n";
  return script::kBadCommand;
}

// CLI11's own wording, where ours says it more plainly.
std::string plain(const CLI::ParseError& e) {
  const std::string what = e.what();
  const auto colon = what.find(": ");
  if (e.get_name() == "ArgumentMismatch" && colon != std::string::npos && what.size() > 8 &&
      what.compare(what.size() - 8, 8, " missing") == 0) {
    return what.substr(0, colon) + " needs a value";
  }
  if (e.get_name() == "ArgumentMismatch" && colon != std::string::npos &&
      what.find(": At Most 1 required", colon) == colon) {
    return what.substr(0, colon) + " is given more than once";
  }
  return what;
}

// The options several commands share, one line each.
void seed_option(CLI::App& c, std::optional<std::uint32_t>& seed) {
  c.add_option_function<std::string>(
       "--seed", [&seed](const std::string& v) { seed = read_seed(v); },
       "the session's seed: the same seed gives the same draws and advert fills")
      ->type_name("N");
}

void screens_option(CLI::App& c, std::string& screens) {
  c.add_option("--screens", screens, "the folder of screen data and its build.json")
      ->type_name("DIR");
}

void ads_config_option(CLI::App& c, std::string& ads_config) {
  c.add_option("--ads-config", ads_config, "the advertising settings file")->type_name("FILE");
}

void window_options(CLI::App& c, window::WindowOptions& w) {
  c.add_option_function<std::string>(
       "--font",
       [&w](const std::string& v) {
         w.font = v;
         w.bold_font = v;
       },
       "draw every text in this TrueType or OpenType font")
      ->type_name("FILE");
  c.add_option_function<std::string>(
       "--size", [&w](const std::string& v) { read_size(v, w.width, w.height); },
       "the size in pixels, such as 720x1280")
      ->type_name("WxH");
}

// What --screens and --ads-config leave open comes from the data folder. False, with the
// message written, when that is needed and cannot be found.
bool default_data(std::string& screens, std::string& ads_config, std::ostream& err) {
  if (!screens.empty() && !ads_config.empty()) {
    return true;
  }
  std::string error;
  const auto found = app::find_data_folder(app::this_program(), error);
  if (!found) {
    err << "lotto: " << error << '\n';
    return false;
  }
  if (screens.empty()) {
    screens = found->screens;
  }
  if (ads_config.empty()) {
    ads_config = found->ads_config;
  }
  return true;
}

bool is_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// What a command's run is given once its options are read: its own name, the words the options
// left over (its arguments), and the process's streams and frontends.
struct Call {
  const std::string& name;
  const std::vector<std::string>& arguments;
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  const Frontends& frontends;
};
using Run = std::function<int(const Call&)>;

// One command of `lotto`: its word, its line in the help, and how it is made: `define` adds the
// command's options to its CLI11 subcommand, bound to state of its own, and gives back the run
// that reads that state after the parse. A new command is one more row and one more function.
struct Command {
  const char* name;
  const char* description;
  Run (*define)(CLI::App& command);
};

Run define_play(CLI::App& c) {
  auto play = std::make_shared<window::PlayOptions>();
  play->setup.screens.clear();
  play->setup.ads_config.clear();
  seed_option(c, play->setup.seed);
  screens_option(c, play->setup.screens);
  ads_config_option(c, play->setup.ads_config);
  window_options(c, play->window);
  c.add_option_function<std::string>(
       "--frames", [play](const std::string& v) { play->frames = read_frames(v); },
       "end the session with code 0 after N frames shown")
      ->type_name("N");
  c.add_option_function<std::string>(
       "--fps", [play](const std::string& v) { play->fps = read_fps(v); },
       "show at most N frames a second (battery saving, or to try a slow display); the game "
       "runs at the same pace")
      ->type_name("N");
  c.add_option("--record", play->record,
               "write the session to FILE as a script of `lotto run` commands, which "
               "`lotto run FILE` replays exactly")
      ->type_name("FILE");
  c.add_option_function<std::string>(
       "--renderer", [play](const std::string& v) { play->window.renderer = read_renderer(v); },
       "draw on the GPU or in software; by default on the GPU unless it is a software "
       "rasteriser or there is no display")
      ->type_name("software|gpu");
  c.add_flag("--mute", play->window.mute, "play without sound");
  c.footer(window::keys_help() + "\n" + kExitCodes);
  return [play](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "play takes no arguments, only options");
    }
    if (call.frontends.play == nullptr) {
      call.err << "lotto play: this lotto was built without the window frontend (LOTTO_SDL=OFF); "
                  "`lotto demo` and `lotto run` work without it\n";
      return script::kRuntimeError;
    }
    if (!default_data(play->setup.screens, play->setup.ads_config, call.err)) {
      return script::kBadScreens;
    }
    return call.frontends.play(*play, call.out, call.err);
  };
}

Run define_shot(CLI::App& c) {
  auto shot = std::make_shared<window::ShotOptions>();
  shot->setup.screens.clear();
  shot->setup.ads_config.clear();
  c.add_option("SCREEN", shot->screen, "the screen, by name or build index")->type_name("");
  c.add_option("--out", shot->out, "the PNG file to write")->type_name("FILE.png");
  c.add_option("--script", shot->script, "run this script's commands first")->type_name("FILE");
  seed_option(c, shot->setup.seed);
  screens_option(c, shot->setup.screens);
  ads_config_option(c, shot->setup.ads_config);
  window_options(c, shot->window);
  return [shot](const Call& call) -> int {
    if (!call.arguments.empty() || shot->screen.empty()) {
      return usage_error(call.err, call.name, "shot takes one screen, by name or build index");
    }
    if (shot->out.empty()) {
      return usage_error(call.err, call.name, "shot needs --out FILE.png");
    }
    if (call.frontends.shot == nullptr) {
      call.err << "lotto shot: this lotto was built without the window frontend (LOTTO_SDL=OFF); "
                  "`lotto run` works without it\n";
      return script::kRuntimeError;
    }
    if (!default_data(shot->setup.screens, shot->setup.ads_config, call.err)) {
      return script::kBadScreens;
    }
    return call.frontends.shot(*shot, call.out, call.err);
  };
}

Run define_demo(CLI::App& c) {
  auto demo = std::make_shared<script::Options>();
  seed_option(c, demo->seed);
  screens_option(c, demo->screens);
  return [demo](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "demo takes no arguments, only options");
    }
    if (!default_data(demo->screens, demo->ads_config, call.err)) {
      return script::kBadScreens;
    }
    return cli::demo(*demo, call.out, call.err);
  };
}

Run define_run(CLI::App& c) {
  auto run = std::make_shared<RunOptions>();
  c.add_option("SCRIPT", run->script, "the script: one command a line")->type_name("");
  seed_option(c, run->run.seed);
  c.add_option_function<std::string>(
       "--random-values",
       [run](const std::string& v) { run->run.random_values = read_random_values(v); },
       "each random call takes the next of these values instead of a drawn one")
      ->type_name("V1,V2,...|@FILE");
  screens_option(c, run->run.screens);
  ads_config_option(c, run->run.ads_config);
  return [run](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "run takes at most one script");
    }
    if (!default_data(run->run.screens, run->run.ads_config, call.err)) {
      return script::kBadScreens;
    }
    return cli::run(*run, call.in, call.out, call.err);
  };
}

Run define_check(CLI::App& c) {
  struct State {
    CheckOptions check;
    std::string folder;
  };
  auto state = std::make_shared<State>();
  c.add_option("DIR", state->folder, "the folder of screen data")->type_name("");
  screens_option(c, state->check.screens);
  ads_config_option(c, state->check.ads_config);
  return [state](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "check takes at most one folder");
    }
    CheckOptions& check = state->check;
    const std::string& folder = state->folder;
    if (!folder.empty() && !check.screens.empty() && folder != check.screens) {
      return usage_error(call.err, call.name,
                         "check takes one folder: DIR or --screens DIR, not both");
    }
    if (!folder.empty()) {
      check.screens = folder;
    }
    if (!default_data(check.screens, check.ads_config, call.err)) {
      return script::kBadScreens;
    }
    return cli::check(check, call.out, call.err);
  };
}

Run define_schema(CLI::App&) {
  return [](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "schema takes no arguments");
    }
    return cli::schema(call.out);
  };
}

// Every command, in the order the help lists them.
const Command kCommands[] = {
    {"play",
     "the app in a window, from the home screen (closing the window quits); plain `lotto` does "
     "this too",
     &define_play},
    {"shot",
     "open SCREEN (a name or a build index), run the script's commands (those of `lotto run`) "
     "and draw the result offscreen into a PNG file",
     &define_shot},
    {"demo", "open a timed-draw screen, press draw, play five seconds and print the result",
     &define_demo},
    {"run", "drive the app headless from a script (standard input without SCRIPT or with -)",
     &define_run},
    {"check",
     "validate a folder of screen data and the advertising settings, listing every problem",
     &define_check},
    {"schema",
     "print the JSON Schema of screen files (screens/schema.json), for editors and validators",
     &define_schema},
};

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) {
      return &c;
    }
  }
  return nullptr;
}

}  // namespace

int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const Frontends& frontends) {
  CLI::App lotto("Lotto Draw " LOTTO_VERSION
                 ": a lottery-draw game, in a window or driven headless from a script",
                 "lotto");
  lotto.set_version_flag("--version", std::string("lotto ") + LOTTO_VERSION,
                         "print the version and exit");
  lotto.footer(kExitCodes);
  lotto.require_subcommand(0, 1);
  std::vector<Run> runs;
  for (const Command& command : kCommands) {
    CLI::App* c = lotto.add_subcommand(command.name, command.description);
    c->allow_extras();  // our own messages for them, in each command's run
    c->footer(kExitCodes);
    runs.push_back(command.define(*c));
  }

  // Plain `lotto`, and options with no command word before them, are play's.
  std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  if (words.empty() || (is_option(words[0]) && words[0] != "--help" && words[0] != "-h" &&
                        words[0] != "--version")) {
    words.insert(words.begin(), "play");
  }
  if (words[0] == "help") {
    out << lotto.help();
    return script::kOk;
  }
  std::string name;
  if (!is_option(words[0])) {
    if (find_command(words[0]) == nullptr) {
      // Not a command at all: one line, which says where the commands are listed.
      err << "lotto: unknown command " << engine::in_quotes(words[0]) << "; try 'lotto --help'\n";
      return script::kBadCommand;
    }
    name = words[0];
  }

  std::vector<std::string> reversed(words.rbegin(), words.rend());  // as CLI11 takes them
  try {
    lotto.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << lotto.help();
    return script::kOk;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return script::kOk;
  } catch (const CLI::ParseError& e) {
    return usage_error(err, name, plain(e));
  }

  // Only --help, -h and --version come without a command, and the parse ends them above.
  const Command* chosen = find_command(name);
  if (chosen == nullptr) {
    out << lotto.help();
    return script::kOk;
  }
  const auto extras = lotto.get_subcommand(name)->remaining();
  const auto unknown = std::find_if(extras.begin(), extras.end(), is_option);
  if (unknown != extras.end()) {
    return usage_error(err, name, "unknown option \"" + *unknown + "\"");
  }
  return runs[static_cast<std::size_t>(chosen - kCommands)](
      Call{name, extras, in, out, err, frontends});
}

}  // namespace cli
