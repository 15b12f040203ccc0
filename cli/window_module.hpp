#pragma once

// `lotto play` and `lotto shot` through the window module, loaded the first time one of them
// runs. The binary itself links no SDL library.

#include <iosfwd>

#include "frontend/view/options.hpp"

namespace cli {

int module_play(const view::PlayOptions& options, std::ostream& out, std::ostream& err);
int module_shot(const view::ShotOptions& options, std::ostream& out, std::ostream& err);

}  // namespace cli
