#pragma once

// The `lotto` command line: reads the subcommand and its options, then hands over to the
// command. Everything it calls lies below it: the headless commands, the script driver and the
// frontends.

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/view/options.hpp"

namespace cli {

// A frontend of `lotto play` and `lotto shot`: a row of the binary's table of frontends
// (cli/frontends.cpp). Its commands are the frontend's own when it is linked into the binary,
// or calls into the module that holds it when the binary loads it on demand; either way the
// command line only calls them. A null command is one the frontend does not have.
struct Frontend {
  std::string_view name;  // as --frontend names it
  int (*play)(const view::PlayOptions&, std::ostream& out, std::ostream& err) = nullptr;
  int (*shot)(const view::ShotOptions&, std::ostream& out, std::ostream& err) = nullptr;
};

// What the process's own main hands the commands. The command line itself links no frontend,
// so the headless commands and their tests need no display libraries.
struct Frontends {
  // The frontends of this build; play and shot take the first that has the command unless
  // --frontend names another.
  std::span<const Frontend> table;
  // A play session may then leave what it holds to the process's exit
  // (view::PlayOptions::left_for_exit), which main must then end at once.
  bool* left_for_exit = nullptr;
};

// The table of frontends this binary was built with (cli/frontends.cpp, part of the binary
// alone).
std::span<const Frontend> built_frontends();

// args[0] is the program's name. Returns the process exit code.
int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const Frontends& frontends = {});

}  // namespace cli
