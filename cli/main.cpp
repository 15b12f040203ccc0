#include <iostream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#ifdef LOTTO_WINDOW
#include "frontend/sdl/commands.hpp"
#elif defined(LOTTO_WINDOW_MODULE)
#include "cli/window_module.hpp"
#endif

int main(int argc, char** argv) {
  cli::Frontends frontends;
#ifdef LOTTO_WINDOW
  frontends.play = &window::play;
  frontends.shot = &window::shot;
#elif defined(LOTTO_WINDOW_MODULE)
  frontends.play = &cli::module_play;
  frontends.shot = &cli::module_shot;
#endif
  return cli::main_entry(std::vector<std::string>(argv, argv + argc), std::cin, std::cout,
                         std::cerr, frontends);
}
