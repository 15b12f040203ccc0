#pragma once

// The window's commands of the `lotto` command line, `lotto play` and `lotto shot`, once their
// options are read. Each returns the process exit code.

#include <iosfwd>

#include "frontend/sdl/view_names.hpp"

namespace window {

// The app in a window, from the home screen; its debug log lines go to out.
int play(const PlayOptions& options, std::ostream& out, std::ostream& err);

// One screen, after an optional script, drawn offscreen into a PNG file.
int shot(const ShotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace window
