#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The `lotto` command line: demo, run and check (play and shot come from the window frontend).
// Returns the process exit code.
int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace app
