#pragma once

// The `lotto` command line: reads the subcommand and its options, then hands over to the
// command. Everything it calls lies below it: the headless commands, the script driver and the
// window frontend.

#include <iosfwd>
#include <string>
#include <vector>

#include "frontend/view/options.hpp"

namespace cli {

// The window frontend's commands, when this build has them. The command line itself does not
// link the window, so the headless commands and their tests need no display libraries.
struct Frontends {
  int (*play)(const view::PlayOptions&, std::ostream& out, std::ostream& err) = nullptr;
  int (*shot)(const view::ShotOptions&, std::ostream& out, std::ostream& err) = nullptr;
  // The process's own main gives this: a play session may then leave what it holds to the
  // process's exit (view::PlayOptions::left_for_exit), which main must then end at once.
  bool* left_for_exit = nullptr;
};

// args[0] is the program's name. Returns the process exit code.
int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, const Frontends& frontends = {});

}  // namespace cli
