#pragma once

#include "engine/registry.hpp"

namespace app {

// Every component type this build knows.
const engine::Registry& builtin_types();

}  // namespace app
