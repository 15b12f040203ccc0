#pragma once

// The window's commands of the `lotto` command line, `lotto play` and `lotto shot`, once their
// options are read. Each returns the process exit code.

#include <iosfwd>
#include <string>
#include <string_view>

#include "frontend/sdl/view_names.hpp"

namespace window {

// The app in a window, from the home screen; its debug log lines go to out.
int play(const PlayOptions& options, std::ostream& out, std::ostream& err);

// One screen, after an optional script, drawn offscreen into a PNG file.
int shot(const ShotOptions& options, std::ostream& out, std::ostream& err);

// Keeps the language chosen on the language button in `file` (one line) for the next session,
// through the write every kept file goes through (a temporary file, synced, renamed into place).
// Its folder is made if need be, and the one above it (~/.config) only inside a folder that is
// there. A choice that cannot be kept is said on `err`; the session plays on in it.
void keep_language(const std::string& file, std::string_view language, std::ostream& err);

}  // namespace window
