#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli.hpp"
#ifdef LOTTO_WINDOW
#include "frontend/sdl/commands.hpp"
#endif

namespace {

int run(const std::vector<std::string>& args) {
#ifdef LOTTO_WINDOW
  // The window's commands first: they need SDL, which the headless core does not link.
  if (const auto code = window::command(args, std::cout, std::cerr)) {
    return *code;
  }
#endif
  return app::main_entry(args, std::cin, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  // The last word on anything the commands did not foresee (memory running out, above all): a
  // line naming the command and exit 1, never an abort with a core dump.
  try {
    return run(args);
  } catch (const std::exception& e) {
    const std::string command = args.size() > 1 && args[1].rfind('-', 0) != 0 ? args[1] : "play";
    std::cerr << "lotto " << command << ": failed: " << e.what() << '\n';
  } catch (...) {
    std::cerr << "lotto: failed with an unexpected error\n";
  }
  return 1;
}
