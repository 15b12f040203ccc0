#include <exception>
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
  const std::vector<std::string> args(argv, argv + argc);
  // The last word on anything the commands did not foresee (memory running out, above all): a
  // line naming the command and exit 1, never an abort with a core dump.
  try {
    return cli::main_entry(args, std::cin, std::cout, std::cerr, frontends);
  } catch (const std::exception& e) {
    const std::string command = args.size() > 1 && args[1].rfind('-', 0) != 0 ? args[1] : "play";
    std::cerr << "lotto " << command << ": failed: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "lotto: failed with an unexpected error\n";
  }
  return 1;
}
