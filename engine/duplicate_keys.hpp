#pragma once

// A JSON object that names a key twice keeps only the last value when parsed, so an author's
// `"max": 3, "max": 48` would pass silently. This finds every such key, at the object holding it,
// and refuses text nested deeper than any of our files needs before a tree of it is built.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/problem.hpp"

namespace engine {

// Adds a problem for each key named twice in one object of `text`, placed at that object's
// path (objects[2].components[0].values). Text that is not JSON adds nothing here: the parse
// itself reports it. Says false, with one problem at the place, as soon as the text nests
// objects and lists more than limits::kJsonDepth deep (nothing past that is read).
bool find_duplicate_keys(std::string_view text, FileProblems& problems);

// `text` as JSON, or nothing with its problems added: nesting past limits::kJsonDepth (refused
// before anything is built), invalid JSON (at its line and column), and any key named twice.
std::optional<nlohmann::json> read_json(std::string_view text, FileProblems& problems);

// The place of a key in an object at `path` (objects[2].label), the key echo()ed.
std::string key_path(const std::string& path, std::string_view key);

}  // namespace engine
