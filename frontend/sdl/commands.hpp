#pragma once

// The window's commands of the `lotto` command line: `lotto play` (also plain `lotto`) and
// `lotto shot`.

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace window {

// Runs play or shot when the arguments ask for one of them and gives its exit code; gives
// nothing for every other command, which the rest of the command line handles.
std::optional<int> command(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err);

// `lotto play`: the app in a window, from the home screen; its debug log lines go to out.
int play(const std::vector<std::string>& args, std::size_t from, std::ostream& out,
         std::ostream& err);

// `lotto shot`: one screen, after an optional script, drawn offscreen into a PNG file.
int shot(const std::vector<std::string>& args, std::size_t from, std::ostream& out,
         std::ostream& err);

}  // namespace window
