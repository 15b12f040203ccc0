// The binary's table of frontends for `lotto play` and `lotto shot`: a row each, in the order a
// command takes them when --frontend names none. A row names the frontend and gives its
// commands, which are the frontend's own where it is linked into the binary, or the calls that
// load its module where the binary loads it on demand; how it is reached is the build's choice
// (LOTTO_WINDOW_MODULE). A new frontend is a folder of its own and a row here.

#include <vector>

#include "cli/cli.hpp"
#if defined(LOTTO_WINDOW_MODULE)
#include "cli/window_module.hpp"
#elif defined(LOTTO_WINDOW)
#include "frontend/sdl/commands.hpp"
#endif

namespace cli {

std::span<const Frontend> built_frontends() {
  static const std::vector<Frontend> table {
#if defined(LOTTO_WINDOW_MODULE)
    {"window", &module_play, &module_shot},  // loaded: lotto-window.so
#elif defined(LOTTO_WINDOW)
    {"window", &window::play, &window::shot},  // linked in
#endif
  };
  return table;
}

}  // namespace cli
