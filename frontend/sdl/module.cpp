// The module's entry points. Everything else in the module is hidden (its link keeps the symbols
// of the libraries it is made from to itself), so it shares nothing with the binary that loads
// it but these two functions and the standard library.

#include "frontend/sdl/module.hpp"

#include "frontend/sdl/commands.hpp"

extern "C" {

[[gnu::visibility("default")]] int lotto_window_play(const window::PlayOptions& options,
                                                     std::ostream& out, std::ostream& err) {
  return window::play(options, out, err);
}

[[gnu::visibility("default")]] int lotto_window_shot(const window::ShotOptions& options,
                                                     std::ostream& out, std::ostream& err) {
  return window::shot(options, out, err);
}

}  // extern "C"
