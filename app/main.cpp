#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#ifdef LOTTO_WINDOW
#include "frontend/sdl/commands.hpp"
#endif

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
#ifdef LOTTO_WINDOW
  // The window's commands first: they need SDL, which the headless core does not link.
  if (const auto code = window::command(args, std::cout, std::cerr)) {
    return *code;
  }
#endif
  return app::main_entry(args, std::cin, std::cout, std::cerr);
}
