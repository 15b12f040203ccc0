#pragma once

// Readers of option values. Each names the option, the value and what was expected when the
// value will not do, so a mistyped number is told apart from a missing one.

#include <CLI/Error.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/view/options.hpp"

namespace cli {

// Thrown for a value that will not do, from inside the parse; its message is the whole error.
using BadValue = CLI::ValidationError;

// "--seed": a whole number from 0 to 4294967295.
std::uint32_t read_seed(const std::string& text);
// "--random-values": "V1,V2,..." or "@FILE" with values separated by commas or white space.
std::vector<std::int32_t> read_random_values(const std::string& argument);
// "--size": WIDTHxHEIGHT in pixels, at most 8K (engine::limits::kWindowLong and kWindowShort).
void read_size(const std::string& text, int& width, int& height);
// "--renderer": software or gpu.
view::Renderer read_renderer(const std::string& text);
// "--frames": a whole number, at least 1.
std::uint64_t read_frames(const std::string& text);
// "--fps": presents a second, a whole number from 1 to 1000.
int read_fps(const std::string& text);

}  // namespace cli
