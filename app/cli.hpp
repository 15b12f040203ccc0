#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// The `lotto` command line: demo, run, check. Returns the process exit code.
int main_entry(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace app
