#pragma once

// The JSON Schema of screen files, for editors and outside validators: made from the key lists
// the loader reads (engine/screen_format.hpp) and the component registry's declarations, so it
// says what the loader accepts. The checks that need the whole screen (references by name,
// draw ranges, boards) stay the loader's: `lotto check` has the last word.

#include <nlohmann/json.hpp>

#include "engine/registry.hpp"

namespace engine {

nlohmann::ordered_json screen_schema(const Registry& registry);

}  // namespace engine
