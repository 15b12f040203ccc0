#pragma once

// Runs a script through the headless driver and reads back each of its dump lines.

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/script/driver.hpp"

struct ScriptRun {
  int code;
  std::vector<nlohmann::json> dumps;
  std::string err;
};

// The shipped screens unless options name others.
inline ScriptRun run_script(const std::string& script, script::Options options,
                            const std::string& source = "test") {
  if (options.screens.empty()) {
    options.screens = LOTTO_SCREENS_DIR;
  }
  if (options.ads_config.empty()) {
    options.ads_config = LOTTO_ADS_CONFIG;
  }
  std::istringstream in(script);
  std::ostringstream out;
  std::ostringstream err;
  ScriptRun r{script::run(options, in, source, out, err), {}, err.str()};
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) {
    r.dumps.push_back(nlohmann::json::parse(line));
  }
  return r;
}
