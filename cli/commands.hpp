#pragma once

// The headless commands of `lotto`, once their options are read: each returns the process exit
// code. The window's commands are frontend/sdl/commands.hpp's.

#include <iosfwd>
#include <string>

#include "frontend/script/driver.hpp"

namespace cli {

// `lotto check`: a folder of screen data and the advertising settings the app would start with.
struct CheckOptions {
  std::string screens;
  std::string ads_config;
};
int check(const CheckOptions& options, std::ostream& out, std::ostream& err);

// `lotto demo`: open a timed draw, press draw, play five seconds and print the labels.
int demo(const script::Options& options, std::ostream& out, std::ostream& err);

// `lotto run`: the script driver over SCRIPT, or over `in` when the script is empty or "-".
struct RunOptions {
  script::Options run;
  std::string script;
};
int run(const RunOptions& options, std::istream& in, std::ostream& out, std::ostream& err);

// `lotto schema`: the JSON Schema of screen files, made from the component registry.
int schema(std::ostream& out);

}  // namespace cli
