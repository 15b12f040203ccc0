#pragma once

// The commands of `lotto run` (open, press, invoke, frames, ads, dump) played over an app that
// `lotto shot` then draws. The script driver runs its commands on an app of its own making, so
// the shot keeps this small runner of the same commands over its own app.

#include <iosfwd>
#include <string>

#include "app/app.hpp"

namespace window {

// Runs every line of the script; dumps go to out, errors to err (naming the source and line).
// Gives 0, or the exit code of `lotto run` for the same failure.
int run_script(app::App& app, std::istream& script, const std::string& source, std::ostream& out,
               std::ostream& err);

}  // namespace window
