#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "adservice/service.hpp"
#include "engine/engine.hpp"

namespace script {

// One JSON line describing the running app: screen, frame count, labels, positions, buttons, the
// debug log lines and advertising calls given, components with their authored values, exit code.
// What the engine and the service let go since the last dump, their records being bounded.
struct Dropped {
  std::uint64_t log = 0;
  std::uint64_t ads = 0;
};

// One JSON line describing the running app: screen, frame count, labels, positions, buttons, the
// debug log lines and advertising calls given, components with their authored values, exit code.
// A "dropped" object follows "ads" only when older log lines or advertising calls were let go.
std::string dump_line(const engine::Engine& engine, const std::vector<std::string>& log,
                      const std::vector<adservice::Record>& ads, Dropped dropped = {});

}  // namespace script
