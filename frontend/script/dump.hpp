#pragma once

#include <string>
#include <vector>

#include "adservice/service.hpp"
#include "engine/engine.hpp"

namespace script {

// One JSON line describing the running app: screen, frame count, labels, positions, buttons, the
// debug log lines and advertising calls given, components with their authored values, exit code.
std::string dump_line(const engine::Engine& engine, const std::vector<std::string>& log,
                      const std::vector<adservice::Record>& ads);

}  // namespace script
