#include "cli/cli.hpp"

#include <CLI/App.hpp>
#include <CLI/Config.hpp>
#include <CLI/Formatter.hpp>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string_view>

#include "app/data_folder.hpp"
#include "cli/commands.hpp"
#include "cli/completions.hpp"
#include "cli/environment.hpp"
#include "cli/fair_commands.hpp"
#include "cli/values.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "frontend/view/keys.hpp"

namespace cli {

namespace {

// One code per kind of failure, the same for every command.
constexpr const char* kExitCodes =
    "exit codes: 0 ok; 1 the run failed (an output that cannot be written, no display or font, "
    "a random-value list that ran out); 2 a bad option, argument or script line, or a script "
    "that cannot be read; 3 screen data, advertising settings, a data folder (LOTTO_DATA_DIR) or "
    "a check's address (LOTTO_VERIFY_URL) that are missing or do not validate";

// A usage error is one line naming the problem, and where to read how it is done.
int usage_error(std::ostream& err, const std::string& command, const std::string& message) {
  err << "lotto: " << engine::printable(message) << "\ntry 'lotto "
      << (command.empty() ? "" : command + " ") << "--help'\n";
  return cli::kBadCommand;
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
  // A value given to a switch (`--json=x`): CLI11 repeats the value whole, so it is shown as
  // every value a message repeats is, escaped and cut.
  const std::string_view conversion = "Could not convert: ";
  const auto equals = what.find(" = ");
  if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr && what.rfind(conversion, 0) == 0 &&
      equals != std::string::npos) {
    return what.substr(conversion.size(), equals - conversion.size()) + " " +
           engine::in_quotes(std::string_view(what).substr(equals + 3)) +
           ": expected no value (or true or false)";
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr && colon != std::string::npos) {
    // Words no command takes (after a `--` that no argument follows): named in the order they
    // were typed, which CLI11, given them reversed, turns round.
    std::vector<std::string> words;
    std::istringstream listed(what.substr(colon + 2));
    for (std::string word; listed >> word;) {
      words.insert(words.begin(), engine::in_quotes(word));
    }
    std::string named;
    for (const auto& word : words) {
      named += (named.empty() ? "" : " ") + word;
    }
    return std::string(words.size() == 1 ? "an argument that is not expected: "
                                         : "arguments that are not expected: ") +
           named;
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

void window_options(CLI::App& c, view::WindowOptions& w) {
  w.languages = wanted_languages(&w.language_kept, &w.language_file_problem);
  w.language_file = language_choice_file();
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
  app::DataFolderMissing missing;
  const auto found = app::find_data_folder(this_program(), missing);
  if (!found) {
    err << "lotto: " << missing_data_folder(missing) << '\n';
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

// The player's data folder for the history, or none (said once) when there is no home to keep it.
std::optional<std::string> history_folder(std::ostream& err) {
  auto folder = player_data_folder_to_keep();
  if (!folder) {
    err << "lotto: the draws are not kept: " << folder.problem().text() << '\n';
    return std::nullopt;
  }
  return std::move(folder).value();
}

// The page the session's links point to, from LOTTO_VERIFY_URL. False, with the message written
// as `who`, when the variable's value cannot start a link.
bool link_base(std::optional<std::string>& base, std::ostream& err, std::string_view who) {
  auto found = link_base_from_environment();
  if (!found) {
    err << who << ": " << found.problem().text() << '\n';
    base.reset();
    return false;
  }
  base = std::move(found).value();
  return true;
}

bool is_option(const std::string& word) { return word.size() > 1 && word[0] == '-'; }

// The number of edits (a letter added, dropped, changed, or two swapped) from one word to the
// other.
std::size_t distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) {
    d[i][0] = i;
  }
  for (std::size_t j = 0; j <= b.size(); ++j) {
    d[0][j] = j;
  }
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// The word a mistyped one was most likely meant to be: the nearest, at most two edits away and
// fewer than half its letters; none when nothing is that near.
std::string nearest(const std::string& word, const std::vector<std::string>& words) {
  std::string best;
  std::size_t best_distance = 3;
  // A typed word is capped before it is measured, so the work stays small for any input.
  const std::string_view typed = std::string_view(word).substr(0, 64);
  for (const auto& w : words) {
    const std::size_t d = distance(typed, w);
    if (d < best_distance && 2 * d < w.size()) {
      best = w;
      best_distance = d;
    }
  }
  return best;
}

// A command's options, as they are typed.
std::vector<std::string> option_names(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* option : app.get_options()) {
    for (const auto& n : option->get_lnames()) {
      names.push_back("--" + n);
    }
    for (const auto& n : option->get_snames()) {
      names.push_back("-" + n);
    }
  }
  return names;
}

std::string did_you_mean(const std::string& suggestion) {
  return suggestion.empty() ? std::string() : "; did you mean \"" + suggestion + "\"?";
}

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

// The frontend a command runs in: the one --frontend names, else the first in the table that has
// the command. None, with its message said, where there is no such frontend.
template <class Command>
const Frontend* frontend_for(const Call& call, const std::string& asked, Command Frontend::*command,
                             const char* without) {
  const std::span<const Frontend> table = call.frontends.table;
  std::string names;
  for (const Frontend& f : table) {
    if (asked.empty() ? f.*command != nullptr : f.name == asked) {
      if (f.*command == nullptr) {
        usage_error(call.err, call.name,
                    "the " + std::string(f.name) + " frontend has no " + call.name);
        return nullptr;
      }
      return &f;
    }
    names += (names.empty() ? "" : ", ") + std::string(f.name);
  }
  if (asked.empty()) {
    call.err << "lotto " << call.name << ": " << without << '\n';
  } else {
    usage_error(call.err, call.name,
                "no frontend " + engine::in_quotes(asked) + " in this lotto; expected " +
                    (names.empty() ? "none: it was built without them (LOTTO_SDL=OFF)"
                                   : "one of: " + names));
  }
  return nullptr;
}

void frontend_option(CLI::App& c, std::string& name, const char* what) {
  c.add_option("--frontend", name,
               std::string("the frontend to ") + what + ", by name; by default the window")
      ->type_name("NAME");
}

// One command of `lotto`: its word, its line in the help, and how it is made: `define` adds the
// command's options to its CLI11 subcommand, bound to state of its own, and gives back the run
// that reads that state after the parse. A new command is one more row and one more function.
struct Command {
  const char* name;
  const char* description;
  Run (*define)(CLI::App& command);
};

Run define_play(CLI::App& c) {
  auto play = std::make_shared<view::PlayOptions>();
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
  c.add_flag("--fullscreen", play->window.fullscreen,
             "open the window over the whole display (F11 turns it on and off)");
  c.add_flag("--mute", play->window.mute, "play without sound");
  auto no_history = std::make_shared<bool>(false);
  c.add_flag("--no-history", *no_history, "keep this session's draws out of the history");
  auto frontend = std::make_shared<std::string>();
  frontend_option(c, *frontend, "play in");
  c.footer(view::keys_help() + "\n" + kExitCodes);
  return [play, no_history, frontend](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "play takes no arguments, only options");
    }
    const Frontend* in = frontend_for(call, *frontend, &Frontend::play,
                                      "this lotto was built without the window frontend "
                                      "(LOTTO_SDL=OFF); `lotto demo` and `lotto run` work "
                                      "without it");
    if (in == nullptr) {
      return frontend->empty() ? cli::kRuntimeError : cli::kBadCommand;
    }
    if (!default_data(play->setup.screens, play->setup.ads_config, call.err)) {
      return cli::kBadScreens;
    }
    if (!link_base(play->setup.link_base, call.err, "lotto play")) {
      return cli::kBadScreens;
    }
    if (!*no_history) {
      play->setup.history = history_folder(call.err);
    }
    play->left_for_exit = call.frontends.left_for_exit;
    return in->play(*play, call.out, call.err);
  };
}

Run define_shot(CLI::App& c) {
  auto shot = std::make_shared<view::ShotOptions>();
  c.add_option("SCREEN", shot->screen, "the screen, by name or build index")->type_name("");
  c.add_option("--out", shot->out, "the PNG file to write")->type_name("FILE.png");
  c.add_option("--script", shot->script, "run this script's commands first")->type_name("FILE");
  seed_option(c, shot->setup.seed);
  screens_option(c, shot->setup.screens);
  ads_config_option(c, shot->setup.ads_config);
  window_options(c, shot->window);
  auto keep = std::make_shared<bool>(false);
  c.add_flag("--history", *keep,
             "show the player's history, and keep in it the draws the script finishes");
  auto frontend = std::make_shared<std::string>();
  frontend_option(c, *frontend, "draw with");
  return [shot, keep, frontend](const Call& call) -> int {
    if (!call.arguments.empty() || shot->screen.empty()) {
      return usage_error(call.err, call.name, "shot takes one screen, by name or build index");
    }
    if (shot->out.empty()) {
      return usage_error(call.err, call.name, "shot needs --out FILE.png");
    }
    const Frontend* with = frontend_for(call, *frontend, &Frontend::shot,
                                        "this lotto was built without the window frontend "
                                        "(LOTTO_SDL=OFF); `lotto run` works without it");
    if (with == nullptr) {
      return frontend->empty() ? cli::kRuntimeError : cli::kBadCommand;
    }
    if (!default_data(shot->setup.screens, shot->setup.ads_config, call.err)) {
      return cli::kBadScreens;
    }
    if (!link_base(shot->setup.link_base, call.err, "lotto shot")) {
      return cli::kBadScreens;
    }
    if (*keep) {
      shot->setup.history = history_folder(call.err);
    }
    return with->shot(*shot, call.out, call.err);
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
      return cli::kBadScreens;
    }
    // A demo's session is the script driver's, which names itself so.
    if (!link_base(demo->link_base, call.err, "lotto run")) {
      return cli::kBadScreens;
    }
    return cli::demo(*demo, call.out, call.err);
  };
}

Run define_run(CLI::App& c) {
  struct State {
    RunOptions run;
    std::string values_on_stdin;  // a --random-values @FILE that names standard input
    bool keep_history = false;
  };
  auto state = std::make_shared<State>();
  RunOptions& run = state->run;
  c.add_option("SCRIPT", run.script, "the script: one command a line")->type_name("");
  seed_option(c, run.run.seed);
  c.add_option_function<std::string>(
       "--random-values",
       [state](const std::string& v) {
         // A list on standard input waits until the script is known: one standard input cannot
         // carry both.
         if (v.size() > 1 && v[0] == '@' && engine::names_standard_input(v.substr(1))) {
           state->values_on_stdin = v;
         } else {
           state->run.run.random_values = read_random_values(v);
         }
       },
       "each random call takes the next of these values instead of a drawn one")
      ->type_name("V1,V2,...|@FILE");
  screens_option(c, run.run.screens);
  ads_config_option(c, run.run.ads_config);
  c.add_flag("--history", state->keep_history,
             "keep the run's finished draws in the player's history, as play does");
  return [state](const Call& call) -> int {
    RunOptions& run = state->run;
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "run takes at most one script");
    }
    if (!state->values_on_stdin.empty()) {
      if (run.script.empty() || engine::names_standard_input(run.script)) {
        return usage_error(call.err, call.name,
                           "standard input can carry the script or the --random-values list, "
                           "not both; name a file for one of them");
      }
      try {
        run.run.random_values = read_random_values(state->values_on_stdin);
      } catch (const BadValue& e) {
        return usage_error(call.err, call.name, plain(e));
      }
    }
    if (!default_data(run.run.screens, run.run.ads_config, call.err)) {
      return cli::kBadScreens;
    }
    if (!link_base(run.run.link_base, call.err, "lotto run")) {
      return cli::kBadScreens;
    }
    if (state->keep_history) {
      run.run.history = history_folder(call.err);
    }
    return cli::run(run, call.in, call.out, call.err);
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
    if (!check.screens.empty()) {
      // A file or a missing folder is said as such, not as a build list it cannot hold.
      std::error_code ec;
      const auto status = std::filesystem::status(check.screens, ec);
      if (!std::filesystem::is_directory(status)) {
        call.err << "lotto check: " << engine::path_in_quotes(check.screens) << " "
                 << (std::filesystem::exists(status) ? "is not a folder" : "does not exist")
                 << "; expected a folder of screen data with its build.json\n";
        return cli::kBadScreens;
      }
    }
    if (!default_data(check.screens, check.ads_config, call.err)) {
      return cli::kBadScreens;
    }
    return cli::check(check, call.out, call.err);
  };
}

Run define_verify(CLI::App& c) {
  auto verify = std::make_shared<VerifyOptions>();
  c.add_option("PROOF", verify->proof, "the reveal's link or proof, or -")->type_name("");
  c.add_option("--game", verify->game, "the game's screen")->type_name("NAME");
  c.add_option("--secret", verify->secret, "the secret the reveal shows")->type_name("HEX");
  c.add_option("--input", verify->input,
               "the draw's input as its proof holds it: the ticket, such as 1-5-12-20-33-40_3-7, "
               "or none, then @ and the player's confirming value when it has one (@1834)")
      ->type_name("INPUT");
  c.add_option("--commitment", verify->commitment, "the commitment shown before the ticket")
      ->type_name("HEX");
  c.add_option("--made-by", verify->made_by, "the version of lotto that made the draw")
      ->type_name("VERSION");
  c.add_option("--rules", verify->rules,
               "the digest of the rules the draw was made under, as its proof names it (16 "
               "hexadecimal digits); without it, the parts are of an older proof")
      ->type_name("HEX");
  c.add_option("--secret-made", verify->made,
               "how the secret was made, as the proof says: fresh (the default), or "
               "seed-SEED-OPENING")
      ->type_name("HOW");
  c.add_option("--numbers", verify->numbers, "the numbers the reveal showed")
      ->type_name("N-N-N_B-B");
  screens_option(c, verify->screens);
  return [verify](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "verify takes one proof");
    }
    std::string ads = verify->screens.empty() ? "" : "(verify reads no advertising settings)";
    if (!default_data(verify->screens, ads, call.err)) {
      return cli::kBadScreens;
    }
    return cli::verify(*verify, call.in, call.out, call.err);
  };
}

Run define_history(CLI::App& c) {
  auto history = std::make_shared<HistoryOptions>();
  c.add_flag("--json", history->json, "as one JSON document");
  return [history](const Call& call) -> int {
    if (!call.arguments.empty()) {
      return usage_error(call.err, call.name, "history takes no arguments, only options");
    }
    return cli::history(*history, call.out, call.err);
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

Run define_completions(CLI::App& c) {
  auto shell = std::make_shared<std::string>();
  c.add_option("SHELL", *shell, "the shell")->type_name("bash|zsh|fish");
  const CLI::App* lotto = c.get_parent();
  return [shell, lotto](const Call& call) -> int {
    if (!call.arguments.empty() || shell->empty()) {
      return usage_error(call.err, call.name, "completions takes one shell: bash, zsh or fish");
    }
    const auto script = completions(*lotto, *shell);
    if (!script) {
      return usage_error(call.err, call.name,
                         "no completions for the shell " + engine::in_quotes(*shell) +
                             "; expected bash, zsh or fish");
    }
    call.out << *script;
    return cli::kOk;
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
    {"verify",
     "recompute a draw from what its reveal shows (its link, or game, secret, input and "
     "commitment), check the commitment and print the numbers; - reads proofs one a line",
     &define_verify},
    {"history", "print the kept draws, latest first, with their tickets and proofs",
     &define_history},
    {"schema",
     "print the JSON Schema of screen files (screens/schema.json), for editors and validators",
     &define_schema},
    {"completions",
     "print the completions of every command and option for bash, zsh or fish (an install puts "
     "them where each shell looks)",
     &define_completions},
};

const Command* find_command(std::string_view name) {
  for (const Command& c : kCommands) {
    if (name == c.name) {
      return &c;
    }
  }
  return nullptr;
}

// Not a command at all: one line, with the command it was most likely meant to be, and where
// the commands are listed.
int unknown_command(std::ostream& err, const std::string& word) {
  std::vector<std::string> names{"help"};
  for (const Command& c : kCommands) {
    names.emplace_back(c.name);
  }
  const std::string meant = nearest(word, names);
  err << "lotto: unknown command " << engine::in_quotes(word)
      << (meant.empty() ? "" : " (did you mean \"" + meant + "\"?)") << "; try 'lotto --help'\n";
  return cli::kBadCommand;
}

}  // namespace

int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const Frontends& frontends) {
  CLI::App lotto("Lotto Draw " LOTTO_VERSION
                 ": a lottery-draw game, in a window or driven headless from a script",
                 "lotto");
  lotto.set_version_flag("--version", std::string("lotto ") + LOTTO_VERSION,
                         "print the version and exit");
  lotto.footer(std::string("`lotto help COMMAND` or `lotto COMMAND --help` shows a command's "
                           "options; `--` ends the options, so that a word after it is an "
                           "argument whatever it looks like.\n\n") +
               kExitCodes);
  lotto.require_subcommand(0, 1);
  std::vector<Run> runs;
  for (const Command& command : kCommands) {
    CLI::App* c = lotto.add_subcommand(command.name, command.description);
    c->allow_extras();  // our own messages for them, in each command's run
    c->footer(kExitCodes);
    runs.push_back(command.define(*c));
  }

  std::vector<std::string> words(args.begin() + (args.empty() ? 0 : 1), args.end());
  // Before the command word, `--` only says that the word after it is the command.
  if (!words.empty() && words[0] == "--") {
    words.erase(words.begin());
  }
  // Plain `lotto`, and options with no command word before them, are play's.
  const bool implied = words.empty() || (is_option(words[0]) && words[0] != "--help" &&
                                         words[0] != "-h" && words[0] != "--version");
  if (implied) {
    words.insert(words.begin(), "play");
  }
  if (words[0] == "help") {
    // `lotto help` lists the commands, `lotto help COMMAND` shows that one's help.
    if (words.size() > 2) {
      return usage_error(err, "", "help takes one command: lotto help COMMAND");
    }
    if (words.size() == 2 && words[1] == "help") {
      out << lotto.help();  // which says how help is asked for, beside the list it gives
      return cli::kOk;
    }
    if (words.size() == 2 && find_command(words[1]) == nullptr) {
      return unknown_command(err, words[1]);
    }
    if (words.size() == 2) {
      return main_entry({args[0], words[1], "--help"}, in, out, err, frontends);
    }
    out << lotto.help();
    return cli::kOk;
  }
  std::string name;
  if (!is_option(words[0])) {
    if (find_command(words[0]) == nullptr) {
      return unknown_command(err, words[0]);
    }
    name = words[0];
  }
  // Asking for help is answered whatever else the line holds: a bad value or an unknown option
  // beside --help is what the help is wanted for.
  const auto options_end = std::find(words.begin(), words.end(), "--");
  if (std::find_if(words.begin(), options_end, [](const std::string& w) {
        return w == "--help" || w == "-h";
      }) != options_end) {
    words = name.empty() ? std::vector<std::string>{"--help"}
                         : std::vector<std::string>{name, "--help"};
  }

  std::vector<std::string> reversed(words.rbegin(), words.rend());  // as CLI11 takes them
  try {
    lotto.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << lotto.help();
    return cli::kOk;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return cli::kOk;
  } catch (const CLI::ParseError& e) {
    return usage_error(err, name, plain(e));
  }

  // Only --help, -h and --version come without a command, and the parse ends them above.
  const Command* chosen = find_command(name);
  if (chosen == nullptr) {
    out << lotto.help();
    return cli::kOk;
  }
  CLI::App* command = lotto.get_subcommand(name);
  auto extras = command->remaining();
  // After `--` every word is an argument, whatever it looks like; the mark itself is none.
  const auto mark = std::find(extras.begin(), extras.end(), "--");
  const auto unknown = std::find_if(extras.begin(), mark, is_option);
  if (unknown != mark) {
    // The option was given to the command named, or with none named to lotto itself or to
    // play, which takes the options that come without a command: its nearest name says which.
    std::vector<std::string> known = option_names(*command);
    std::vector<std::string> own;
    if (implied) {
      own = option_names(lotto);
      known.insert(known.end(), own.begin(), own.end());
    }
    const std::string meant = nearest(*unknown, known);
    const bool lottos =
        implied && (meant.empty() || std::find(own.begin(), own.end(), meant) != own.end());
    return usage_error(err, lottos ? "" : name,
                       "unknown option " + engine::in_quotes(*unknown) + did_you_mean(meant));
  }
  if (mark != extras.end()) {
    extras.erase(mark);
  }
  if (implied) {
    // `lotto --screens DIR check`: a command word after options, which would all be play's.
    for (const auto& word : extras) {
      if (find_command(word) != nullptr) {
        std::string fixed = "lotto " + word;
        for (std::size_t i = 1; i < words.size(); ++i) {
          fixed += words[i] == word ? "" : " " + engine::echo(words[i]);
        }
        return usage_error(err, word,
                           "the command \"" + word + "\" comes before its options: " + fixed);
      }
    }
  }
  return runs[static_cast<std::size_t>(chosen - kCommands)](
      Call{name, extras, in, out, err, frontends});
}

}  // namespace cli
