/*
 * Turns the text of command-line options into numbers, sizes and choices, or throws a BadValue
 * whose message names the option or file, the text given and what was expected. The numeric
 * readers share whole(), which takes a number only if it fills the entire text, and then add their
 * own ranges. No reader corrects or clamps a value: it is taken as written or refused.
 */
#include "cli/values.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/limits.hpp"

namespace cli {

namespace {

// from_chars skips no white space and takes no plus sign, so " 5" and "+5" fail, as does an empty
// text. "12x" stops at the x, short of `end`, and fails too, though `value` may already hold 12:
// use it only after true. A number too large for T is an error, not wrapped.
template <class T>
bool whole(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

std::uint32_t read_seed(const std::string& text) {
  std::uint32_t seed{};
  // The unsigned 32-bit type is the range check: 4294967296 does not fit, and a minus sign is not
  // accepted.
  if (!whole(text, seed)) {
    throw BadValue("--seed " + engine::in_quotes(text) +
                   ": expected a whole number from 0 to 4294967295");
  }
  return seed;
}

std::vector<std::int32_t> read_random_values(const std::string& argument) {
  std::string text = argument;
  std::string source = "--random-values";
  // After an @ the rest is a file's name, and `source` becomes that name, so later messages point
  // at the file and not the option.
  if (!argument.empty() && argument[0] == '@') {
    auto file = engine::read_input(argument.substr(1));
    if (!file) {
      throw BadValue("--random-values: cannot read the file " +
                     engine::path_in_quotes(argument.substr(1)) + ", which " +
                     file.problem().text());
    }
    text = std::move(*file);
    source = argument.substr(1);
  }
  // Values are separated by commas, or by white space (a file may hold one a line); two commas
  // with nothing between them, or a comma at either end, leave a value out, which is refused
  // rather than skipped.
  if (text.find_first_not_of(", \t\r\n") == std::string::npos) {
    throw BadValue(engine::printable(source) +
                   ": no values; expected integers separated by commas");
  }
  std::vector<std::int32_t> values;
  std::size_t from = 0;
  bool after_comma = false;
  while (true) {
    // Each turn takes the piece up to the next comma and splits it at white space: "1,2 3" gives
    // the piece "1", then "2 3", and so the values 1, 2 and 3.
    const std::size_t comma = text.find(',', from);
    std::istringstream in(text.substr(from, comma == std::string::npos ? comma : comma - from));
    bool any = false;
    for (std::string item; in >> item;) {
      any = true;
      std::int32_t v{};
      if (!whole(item, v)) {
        throw BadValue(engine::printable(source) + ": value " + std::to_string(values.size() + 1) +
                       " (" + engine::in_quotes(item) +
                       ") is not a 32-bit integer; expected integers separated by commas");
      }
      values.push_back(v);
    }
    // A piece with no value in it is an error once a comma stands on either side. ",1" fails as a
    // comma at the start, "1,,2" at value 2 as two commas, "1," as a comma at the end.
    if (!any && (after_comma || comma != std::string::npos)) {
      throw BadValue(engine::printable(source) + ": value " + std::to_string(values.size() + 1) +
                     " is empty (" +
                     (comma == std::string::npos       ? "a comma at the end"
                      : values.empty() && !after_comma ? "a comma at the start"
                                                       : "two commas with nothing between") +
                     "); expected integers separated by commas");
    }
    if (comma == std::string::npos) {
      break;
    }
    after_comma = true;
    from = comma + 1;
  }
  if (values.empty()) {
    throw BadValue(source + ": no values; expected integers separated by commas");
  }
  return values;
}

void read_size(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  int w = 0;
  int h = 0;
  // Split at the first x: "720x12x80" leaves "12x80" as the height, which is no whole number.
  if (x == std::string::npos || !whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h) ||
      w < 1 || h < 1) {
    throw BadValue("--size " + engine::in_quotes(text) +
                   ": expected WIDTHxHEIGHT in pixels, such as 720x1280");
  }
  // 8K either way up: what the checker's bounds are made for, and what memory is planned for.
  if (std::max(w, h) > engine::limits::kWindowLong ||
      std::min(w, h) > engine::limits::kWindowShort) {
    throw BadValue("--size " + engine::in_quotes(text) + ": larger than 8K; expected at most " +
                   std::to_string(engine::limits::kWindowLong) + "x" +
                   std::to_string(engine::limits::kWindowShort) + " (or " +
                   std::to_string(engine::limits::kWindowShort) + "x" +
                   std::to_string(engine::limits::kWindowLong) + ") pixels");
  }
  // Written only once both sides have passed, so a refused text leaves the caller's size as it
  // was.
  width = w;
  height = h;
}

view::Renderer read_renderer(const std::string& text) {
  if (text == "software") {
    return view::Renderer::Software;
  }
  if (text == "gpu") {
    return view::Renderer::Gpu;
  }
  throw BadValue("--renderer " + engine::in_quotes(text) + ": expected software or gpu");
}

std::uint64_t read_frames(const std::string& text) {
  std::uint64_t n = 0;
  // Zero parses as a number, so it needs its own test.
  if (!whole(text, n) || n == 0) {
    throw BadValue("--frames " + engine::in_quotes(text) +
                   ": expected a whole number of frames, at least 1");
  }
  return n;
}

int read_fps(const std::string& text) {
  std::uint64_t n = 0;
  if (!whole(text, n) || n < 1 || n > 1000) {
    throw BadValue("--fps " + engine::in_quotes(text) +
                   ": expected presents a second, a whole number from 1 to 1000");
  }
  // The range check above keeps n within 1000, so narrowing it to int loses nothing.
  return static_cast<int>(n);
}

}  // namespace cli
