#pragma once

// Runs the `lotto` command line in-process, as the binary would, and keeps what it printed.

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "cli/cli.hpp"

struct CliRun {
  int code;
  std::string out;
  std::string err;
};

// `args` without the program's name; `frontends` as cli/main.cpp hands them over, or none for the
// headless commands.
inline CliRun run_lotto(std::vector<std::string> args, const cli::Frontends& frontends = {},
                        const std::string& input = "") {
  args.insert(args.begin(), "lotto");
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  const int code = cli::main_entry(args, in, out, err, frontends);
  return {code, out.str(), err.str()};
}
