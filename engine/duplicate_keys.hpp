#pragma once

// A JSON object that names a key twice keeps only the last value when parsed, so an author's
// `"max": 3, "max": 48` would pass silently. This finds every such key, at the object holding it.

#include <string>
#include <string_view>

#include "engine/problem.hpp"

namespace engine {

// Appends a problem for each key named twice in one object of `text`, placed at that object's
// path (objects[2].components[0].values). Text that is not JSON adds nothing here: the parse
// itself reports it.
void find_duplicate_keys(std::string_view text, const std::string& file, Problems& problems);

}  // namespace engine
