#include "cli/cli.hpp"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <algorithm>
#include <istream>
#include <ostream>

#include "app/data_folder.hpp"
#include "cli/commands.hpp"
#include "cli/values.hpp"
#include "frontend/view/keys.hpp"

namespace cli {

namespace {

constexpr const char* kExitCodes =
    "exit codes: 0 ok, 1 the run failed, 2 bad option or script line, 3 bad screen data";

// A usage error is one line naming the problem, and where to read how it is done.
int usage_error(std::ostream& err, const std::string& command, const std::string& message) {
  err << "lotto: " << message << "\ntry 'lotto " << (command.empty() ? "" : command + " ")
      << "--help'\n";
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
  const auto command = [&](const char* name, const char* description) {
    CLI::App* c = lotto.add_subcommand(name, description);
    c->allow_extras();  // our own messages for them, below
    c->footer(kExitCodes);
    return c;
  };

  window::PlayOptions play;
  play.setup.screens.clear();
  play.setup.ads_config.clear();
  CLI::App* play_command =
      command("play",
              "the app in a window, from the home screen (closing the window quits); "
              "plain `lotto` does this too");
  seed_option(*play_command, play.setup.seed);
  screens_option(*play_command, play.setup.screens);
  ads_config_option(*play_command, play.setup.ads_config);
  window_options(*play_command, play.window);
  play_command
      ->add_option_function<std::string>(
          "--frames", [&play](const std::string& v) { play.frames = read_frames(v); },
          "end the session with code 0 after N frames shown")
      ->type_name("N");
  play_command
      ->add_option_function<std::string>(
          "--fps", [&play](const std::string& v) { play.fps = read_fps(v); },
          "show at most N frames a second (battery saving, or to try a slow display); the game "
          "runs at the same pace")
      ->type_name("N");
  play_command
      ->add_option("--record", play.record,
                   "write the session to FILE as a script of `lotto run` commands, which "
                   "`lotto run FILE` replays exactly")
      ->type_name("FILE");
  play_command
      ->add_option_function<std::string>(
          "--renderer", [&play](const std::string& v) { play.window.renderer = read_renderer(v); },
          "draw on the GPU or in software; by default on the GPU unless it is a software "
          "rasteriser or there is no display")
      ->type_name("software|gpu");
  play_command->add_flag("--mute", play.window.mute, "play without sound");
  play_command->footer(window::keys_help() + "\n" + kExitCodes);

  window::ShotOptions shot;
  shot.setup.screens.clear();
  shot.setup.ads_config.clear();
  CLI::App* shot_command = command(
      "shot",
      "open SCREEN (a name or a build index), run the script's commands (those of `lotto run`) "
      "and draw the result offscreen into a PNG file");
  shot_command->add_option("SCREEN", shot.screen, "the screen, by name or build index")
      ->type_name("");
  shot_command->add_option("--out", shot.out, "the PNG file to write")->type_name("FILE.png");
  shot_command->add_option("--script", shot.script, "run this script's commands first")
      ->type_name("FILE");
  seed_option(*shot_command, shot.setup.seed);
  screens_option(*shot_command, shot.setup.screens);
  ads_config_option(*shot_command, shot.setup.ads_config);
  window_options(*shot_command, shot.window);

  script::Options demo;
  CLI::App* demo_command = command(
      "demo", "open a timed-draw screen, press draw, play five seconds and print the result");
  seed_option(*demo_command, demo.seed);
  screens_option(*demo_command, demo.screens);

  RunOptions run;
  CLI::App* run_command = command(
      "run", "drive the app headless from a script (standard input without SCRIPT or with -)");
  run_command->add_option("SCRIPT", run.script, "the script: one command a line")->type_name("");
  seed_option(*run_command, run.run.seed);
  run_command
      ->add_option_function<std::string>(
          "--random-values",
          [&run](const std::string& v) { run.run.random_values = read_random_values(v); },
          "each random call takes the next of these values instead of a drawn one")
      ->type_name("V1,V2,...|@FILE");
  screens_option(*run_command, run.run.screens);
  ads_config_option(*run_command, run.run.ads_config);

  CheckOptions check;
  std::string check_folder;
  CLI::App* check_command =
      command("check",
              "validate a folder of screen data and the advertising settings, listing every "
              "problem");
  check_command->add_option("DIR", check_folder, "the folder of screen data")->type_name("");
  screens_option(*check_command, check.screens);
  ads_config_option(*check_command, check.ads_config);

  CLI::App* schema_command =
      command("schema",
              "print the JSON Schema of screen files (screens/schema.json), for editors and "
              "validators");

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
    const auto commands = lotto.get_subcommands({});
    if (std::none_of(commands.begin(), commands.end(),
                     [&](const CLI::App* c) { return c->get_name() == words[0]; })) {
      // Not a command at all: one line, which says where the commands are listed.
      err << "lotto: unknown command \"" << words[0] << "\"; try 'lotto --help'\n";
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

  CLI::App* chosen = lotto.get_subcommand(name);
  const auto extras = chosen->remaining();
  const auto unknown = std::find_if(extras.begin(), extras.end(), is_option);
  if (unknown != extras.end()) {
    return usage_error(err, name, "unknown option \"" + *unknown + "\"");
  }
  if (chosen == play_command) {
    if (!extras.empty()) {
      return usage_error(err, name, "play takes no arguments, only options");
    }
    if (frontends.play == nullptr) {
      err << "lotto play: this lotto was built without the window frontend (LOTTO_SDL=OFF); "
             "`lotto demo` and `lotto run` work without it\n";
      return script::kRuntimeError;
    }
    if (!default_data(play.setup.screens, play.setup.ads_config, err)) {
      return script::kBadScreens;
    }
    return frontends.play(play, out, err);
  }
  if (chosen == shot_command) {
    if (!extras.empty() || shot.screen.empty()) {
      return usage_error(err, name, "shot takes one screen, by name or build index");
    }
    if (shot.out.empty()) {
      return usage_error(err, name, "shot needs --out FILE.png");
    }
    if (frontends.shot == nullptr) {
      err << "lotto shot: this lotto was built without the window frontend (LOTTO_SDL=OFF); "
             "`lotto run` works without it\n";
      return script::kRuntimeError;
    }
    if (!default_data(shot.setup.screens, shot.setup.ads_config, err)) {
      return script::kBadScreens;
    }
    return frontends.shot(shot, out, err);
  }
  if (chosen == demo_command) {
    if (!extras.empty()) {
      return usage_error(err, name, "demo takes no arguments, only options");
    }
    if (!default_data(demo.screens, demo.ads_config, err)) {
      return script::kBadScreens;
    }
    return cli::demo(demo, out, err);
  }
  if (chosen == run_command) {
    if (!extras.empty()) {
      return usage_error(err, name, "run takes at most one script");
    }
    if (!default_data(run.run.screens, run.run.ads_config, err)) {
      return script::kBadScreens;
    }
    return cli::run(run, in, out, err);
  }
  if (chosen == schema_command) {
    if (!extras.empty()) {
      return usage_error(err, name, "schema takes no arguments");
    }
    return cli::schema(out);
  }
  if (!extras.empty()) {
    return usage_error(err, name, "check takes at most one folder");
  }
  if (!check_folder.empty() && !check.screens.empty() && check_folder != check.screens) {
    return usage_error(err, name, "check takes one folder: DIR or --screens DIR, not both");
  }
  if (!check_folder.empty()) {
    check.screens = check_folder;
  }
  if (!default_data(check.screens, check.ads_config, err)) {
    return script::kBadScreens;
  }
  return cli::check(check, out, err);
}

}  // namespace cli
