/*
 * Turns a CLI11 command line into a completion script for bash, zsh or fish. First commands_of
 * flattens the app into plain Command, Option and Slot values, with descriptions shortened by
 * menu_line and value kinds worked out by slot_of. Then one writer per shell prints those values
 * as shell text, without going back to CLI11. The writers put names and descriptions between
 * quotes as they stand, so they rely on the cleaning done while flattening.
 */
#include "cli/completions.hpp"

#include <sstream>
#include <vector>

namespace cli {

namespace {

// What a word of the command line may be completed with.
enum class Kind { None, File, Folder, Words };

// The default, None, means there is nothing to offer; words stays empty for the other kinds too.
struct Slot {
  Kind kind = Kind::None;
  std::vector<std::string> words;  // for Kind::Words
};

// The name keeps its two dashes because bash matches it as typed; zsh and fish cut them off with
// substr(2), so a name must start with them. Without takes_value, value stays None.
struct Option {
  std::string name;  // as typed: --seed
  std::string description;
  bool takes_value = false;
  Slot value;
};

struct Command {
  std::string name;
  std::string description;
  std::vector<Option> options;
  Slot argument;  // what its positional argument is, if it takes one
};

// "a|b" gives a and b. Empty text gives no parts, and a separator at the very end adds no empty
// one.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);) {
    parts.push_back(part);
  }
  return parts;
}

// A value's kind from the name its help gives it: FILE, FILE.png, DIR, or a choice a|b.
Slot slot_of(const std::string& type_name) {
  if (type_name == "DIR") {
    return {Kind::Folder, {}};
  }
  // A prefix test, so that FILE.png counts as a file as well as FILE.
  if (type_name.rfind("FILE", 0) == 0) {
    return {Kind::File, {}};
  }
  // A bar alone marks a list of fixed words; with an @ in it, as in a|b@c, the name is not taken
  // as a list and falls through to None.
  if (type_name.find('|') != std::string::npos && type_name.find('@') == std::string::npos) {
    return {Kind::Words, split(type_name, '|')};
  }
  return {};
}

// The one line of a description a completion menu shows: up to its first semicolon or
// parenthesis, with nothing a shell's quoting or a menu's markup would take for its own.
std::string menu_line(const std::string& description) {
  // With neither character found, find_first_of gives npos and substr keeps the whole text. "Show
  // it (slowly)" becomes "Show it " here, and the loop below drops the blank left at the end.
  std::string line = description.substr(0, description.find_first_of(";("));
  while (!line.empty() && line.back() == ' ') {
    line.pop_back();
  }
  std::string out;
  for (const char c : line) {
    // These are dropped, not escaped, since one text serves three shells with different quoting. A
    // single quote would end the quoted string around the description, a bracket would end zsh's
    // option text, and a colon separates fields there.
    if (c != '\'' && c != '`' && c != '[' && c != ']' && c != ':' && c != '\\' && c != '"' &&
        c != '$') {
      out += c;
    }
  }
  return out;
}

std::vector<Option> options_of(const CLI::App& app) {
  std::vector<Option> options;
  for (const CLI::Option* o : app.get_options()) {
    if (o->get_positional()) {
      continue;
    }
    // An option with several long names gives one entry for each; one with just a short name gives
    // none.
    for (const auto& n : o->get_lnames()) {
      if (n == "help" || n == "version") {
        continue;  // CLI11's own, which each shell's list names once
      }
      // CLI11 gives a flag a type size of 0, so any other size means a value follows.
      Option option{"--" + n, menu_line(o->get_description()), o->get_type_size() != 0, {}};
      if (option.takes_value) {
        option.value = slot_of(o->get_type_name());
      }
      options.push_back(std::move(option));
    }
  }
  return options;
}

std::vector<Command> commands_of(const CLI::App& lotto) {
  std::vector<Command> commands;
  // The filter that accepts everything matters: without a filter, CLI11 returns the subcommands
  // that were parsed, not those that are defined.
  for (const CLI::App* c : lotto.get_subcommands([](const CLI::App*) { return true; })) {
    Command command{c->get_name(), menu_line(c->get_description()), options_of(*c), {}};
    for (const CLI::Option* o : c->get_options()) {
      if (o->get_positional()) {
        const std::string& name = o->get_name();
        // SCRIPT and DIR are known by the argument's own name; others go by their type name, as
        // option values do. With several positional arguments the last one wins, as there is a
        // single slot.
        command.argument = name == "SCRIPT" ? Slot{Kind::File, {}}
                           : name == "DIR"  ? Slot{Kind::Folder, {}}
                                            : slot_of(o->get_type_name());
      }
    }
    commands.push_back(std::move(command));
  }
  return commands;
}

// Words are separated by one blank and not quoted, so a word with a blank inside would be read as
// two by the shell.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) {
    out += (out.empty() ? "" : " ") + w;
  }
  return out;
}

std::vector<std::string> names_of(const std::vector<Command>& commands) {
  std::vector<std::string> names;
  for (const auto& c : commands) {
    names.push_back(c.name);
  }
  return names;
}

// bash: the command is the first word that names one; before it, the options are play's.
std::string bash(const std::vector<Command>& commands, const Command& play) {
  // The names become one case pattern, such as check|demo|run.
  std::string alternatives;
  for (const auto& c : commands) {
    alternatives += (alternatives.empty() ? "" : "|") + c.name;
  }
  std::ostringstream s;
  // A command's name breaks out of the generated loop, but help does not, so a command that
  // follows help replaces it. The loop stops short of the word under the cursor.
  s << "# bash completion for lotto, made by `lotto completions bash` from its table of commands\n"
       "_lotto() {\n"
       "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} command= i\n"
       "  for ((i = 1; i < COMP_CWORD; i++)); do\n"
       "    case ${COMP_WORDS[i]} in\n"
       "      "
    << alternatives << ")\n"
    << "        command=${COMP_WORDS[i]}\n"
       "        break\n"
       "        ;;\n"
       "      help) command=help ;;\n"
       "    esac\n"
       "  done\n";
  // mapfile takes one candidate per line, which keeps file names with blanks whole. None empties
  // COMPREPLY, so nothing is offered.
  const auto slot_reply = [](const Slot& slot, const std::string& indent) {
    switch (slot.kind) {
      case Kind::File:
        return indent + "compopt -o filenames 2>/dev/null\n" + indent +
               "mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n";
      case Kind::Folder:
        return indent + "compopt -o filenames 2>/dev/null\n" + indent +
               "mapfile -t COMPREPLY < <(compgen -d -- \"$cur\")\n";
      case Kind::Words:
        return indent + "mapfile -t COMPREPLY < <(compgen -W '" + joined(slot.words) +
               "' -- \"$cur\")\n";
      case Kind::None:
        break;
    }
    return indent + "COMPREPLY=()\n";
  };
  // An option that takes a value completes the value.
  s << "  case \"$command $prev\" in\n";
  // A copy of play with an empty name covers options typed before any command. For "lotto --seed "
  // the script compares " --seed", with its leading blank, which matches the pattern written for
  // the unnamed entry; "lotto play --seed " compares "play --seed".
  std::vector<Command> with_lotto = commands;
  Command implied = play;
  implied.name = "";
  with_lotto.push_back(implied);
  for (const auto& c : with_lotto) {
    for (const auto& o : c.options) {
      if (o.takes_value) {
        s << "    \"" << c.name << " " << o.name << "\")\n"
          << slot_reply(o.value, "      ") << "      return\n      ;;\n";
      }
    }
  }
  // Reached when the previous word takes no value: a word starting with a dash completes to
  // options, others to the command's argument.
  s << "  esac\n"
       "  case $command in\n";
  for (const auto& c : commands) {
    std::vector<std::string> names;
    for (const auto& o : c.options) {
      names.push_back(o.name);
    }
    // options_of left help out, so it is added back here.
    names.emplace_back("--help");
    s << "    " << c.name << ")\n"
      << "      if [[ $cur == -* ]]; then\n"
      << "        mapfile -t COMPREPLY < <(compgen -W '" << joined(names) << "' -- \"$cur\")\n"
      << "      else\n"
      << slot_reply(c.argument, "        ") << "      fi\n"
      << "      ;;\n";
  }
  // Offered while no command has been typed, hence play's options beside the command names.
  std::vector<std::string> top = names_of(commands);
  top.insert(top.end(), {"help", "--help", "--version"});
  for (const auto& o : play.options) {
    top.push_back(o.name);
  }
  s << "    help)\n"
    << "      mapfile -t COMPREPLY < <(compgen -W '" << joined(names_of(commands))
    << "' -- \"$cur\")\n"
    << "      ;;\n"
    << "    *)\n"
    << "      mapfile -t COMPREPLY < <(compgen -W '" << joined(top) << "' -- \"$cur\")\n"
    << "      ;;\n"
    << "  esac\n"
    << "}\n"
    << "complete -F _lotto lotto\n";
  return s.str();
}

// The last field of a zsh argument spec. A single blank tells _arguments that a value is needed
// but has no matches to offer, so it must not be shortened to an empty string.
std::string zsh_action(const Slot& slot) {
  switch (slot.kind) {
    case Kind::File:
      return "_files";
    case Kind::Folder:
      return "_files -/";
    case Kind::Words:
      return "(" + joined(slot.words) + ")";
    case Kind::None:
      break;
  }
  return " ";
}

std::string zsh(const std::vector<Command>& commands) {
  std::ostringstream s;
  s << "#compdef lotto\n"
       "# zsh completion for lotto, made by `lotto completions zsh` from its table of commands\n"
       "_lotto() {\n"
       "  local -a commands\n"
       "  commands=(\n";
  for (const auto& c : commands) {
    // _describe splits each entry at the colon between name and description.
    s << "    '" << c.name << ":" << c.description << "'\n";
  }
  // The command is read from words[2] before the shift. Dropping the first word and lowering
  // CURRENT together makes the command's name look like the program's, so _arguments counts
  // positions from the word after it.
  s << "    'help:show the help of a command'\n"
       "  )\n"
       "  if (( CURRENT == 2 )); then\n"
       "    _describe -t commands 'lotto command' commands\n"
       "    _arguments '--help[show the help]' '--version[print the version]'\n"
       "    return\n"
       "  fi\n"
       "  local command=$words[2]\n"
       "  shift words\n"
       "  (( CURRENT-- ))\n"
       "  case $command in\n";
  for (const auto& c : commands) {
    s << "    " << c.name << ")\n      _arguments '--help[show the help]'";
    for (const auto& o : c.options) {
      // An option with a value comes out as '--seed[text]:seed:action', a flag as '--flag[text]'.
      s << " \\\n        '" << o.name << "[" << o.description << "]";
      if (o.takes_value) {
        s << ":" << o.name.substr(2) << ":" << zsh_action(o.value);
      }
      s << "'";
    }
    if (c.argument.kind != Kind::None) {
      s << " \\\n        '1:argument:" << zsh_action(c.argument) << "'";
    }
    s << "\n      ;;\n";
  }
  s << "    help)\n"
       "      _describe -t commands 'lotto command' commands\n"
       "      ;;\n"
       "  esac\n"
       "}\n"
       "_lotto \"$@\"\n";
  return s.str();
}

// In fish, -r demands a value, -F allows file names again after the general -f, and -x is -r and
// -f together.
std::string fish_value(const Slot& slot) {
  switch (slot.kind) {
    case Kind::File:
      return " -r -F";
    case Kind::Folder:
      return " -r -a '(__fish_complete_directories)'";
    case Kind::Words:
      return " -x -a '" + joined(slot.words) + "'";
    case Kind::None:
      break;
  }
  return " -x";
}

std::string fish(const std::vector<Command>& commands) {
  std::ostringstream s;
  // The first line switches file names off for the whole command, so slots that want them have to
  // ask for them.
  s << "# fish completion for lotto, made by `lotto completions fish` from its table of commands\n"
       "complete -c lotto -f\n"
       "complete -c lotto -n '__fish_use_subcommand' -l help -d 'show the help'\n"
       "complete -c lotto -n '__fish_use_subcommand' -l version -d 'print the version'\n";
  for (const auto& c : commands) {
    s << "complete -c lotto -n '__fish_use_subcommand' -a " << c.name << " -d '" << c.description
      << "'\n";
  }
  s << "complete -c lotto -n '__fish_use_subcommand' -a help -d 'show the help of a command'\n"
    << "complete -c lotto -n '__fish_seen_subcommand_from help' -a '" << joined(names_of(commands))
    << "'\n";
  for (const auto& c : commands) {
    // Ties each line below to its command, so that options of one are not offered after another.
    const std::string when = " -n '__fish_seen_subcommand_from " + c.name + "'";
    s << "complete -c lotto" << when << " -l help -d 'show the help'\n";
    for (const auto& o : c.options) {
      s << "complete -c lotto" << when << " -l " << o.name.substr(2) << " -d '" << o.description
        << "'" << (o.takes_value ? fish_value(o.value) : "") << "\n";
    }
    // An argument is not an option's value, so it goes without the -r or -x that fish_value adds.
    // For None no line is written and nothing is offered.
    if (c.argument.kind == Kind::File) {
      s << "complete -c lotto" << when << " -F\n";
    } else if (c.argument.kind == Kind::Folder) {
      s << "complete -c lotto" << when << " -a '(__fish_complete_directories)'\n";
    } else if (c.argument.kind == Kind::Words) {
      s << "complete -c lotto" << when << " -a '" << joined(c.argument.words) << "'\n";
    }
  }
  return s.str();
}

}  // namespace

std::optional<std::string> completions(const CLI::App& lotto, std::string_view shell) {
  const std::vector<Command> commands = commands_of(lotto);
  if (shell == "bash") {
    for (const auto& c : commands) {
      if (c.name == "play") {
        return bash(commands, c);
      }
    }
    // With no play command, an empty one stands in: it has no options, so none are offered before
    // a command.
    return bash(commands, Command{});
  }
  if (shell == "zsh") {
    return zsh(commands);
  }
  if (shell == "fish") {
    return fish(commands);
  }
  // An unknown shell gives no value, leaving the message to the caller.
  return std::nullopt;
}

}  // namespace cli
