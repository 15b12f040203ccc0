#pragma once

// Floats to text and back, for script lines, dumps and messages. The standard library's
// std::to_chars and std::from_chars for floats give the shortest round-trip text and a strict
// reader; the C++ library of the web build lacks them, so it uses the portable versions below,
// which keep the same texts and the same accepted forms. Native builds use the standard ones and
// their tests hold the two side by side.

#include <optional>
#include <string>
#include <string_view>

namespace host {

// The shortest decimal text that reads back as the same float, in std::to_chars's form.
std::string float_text(float value);
// The whole of `text` as a float in std::from_chars's general form ("-1.5", "2e-3", "inf"), or
// nothing if it is not one or lies outside the float range.
std::optional<float> parse_float(std::string_view text);

namespace portable {
std::string float_text(float value);
std::optional<float> parse_float(std::string_view text);
}  // namespace portable

}  // namespace host
