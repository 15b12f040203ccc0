#include "cli/values.hpp"

#include <charconv>
#include <sstream>

#include "engine/files.hpp"

namespace cli {

namespace {

template <class T>
bool whole(const std::string& text, T& value) {
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, value);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

std::uint32_t read_seed(const std::string& text) {
  std::uint32_t seed{};
  if (!whole(text, seed)) {
    throw BadValue("--seed \"" + text + "\": expected a whole number from 0 to 4294967295");
  }
  return seed;
}

std::vector<std::int32_t> read_random_values(const std::string& argument) {
  std::string text = argument;
  std::string source = "--random-values";
  if (!argument.empty() && argument[0] == '@') {
    auto file = engine::read_input(argument.substr(1));
    if (!file.bytes) {
      throw BadValue("--random-values: cannot read the file \"" + argument.substr(1) +
                     "\", which " + file.error);
    }
    text = std::move(*file.bytes);
    source = argument.substr(1);
  }
  for (char& c : text) {
    if (c == ',' || c == '\n' || c == '\r' || c == '\t') {
      c = ' ';
    }
  }
  std::vector<std::int32_t> values;
  std::istringstream in(text);
  for (std::string item; in >> item;) {
    std::int32_t v{};
    if (!whole(item, v)) {
      throw BadValue(source + ": value " + std::to_string(values.size() + 1) + " (\"" + item +
                     "\") is not a 32-bit integer; expected integers separated by commas");
    }
    values.push_back(v);
  }
  if (values.empty()) {
    throw BadValue(source + ": no values; expected integers separated by commas");
  }
  return values;
}

void read_size(const std::string& text, int& width, int& height) {
  // SDL's software renderer and its surfaces go no wider or taller.
  constexpr int kMaxSide = 16384;
  const auto x = text.find('x');
  int w = 0;
  int h = 0;
  if (x == std::string::npos || !whole(text.substr(0, x), w) || !whole(text.substr(x + 1), h) ||
      w < 1 || h < 1 || w > kMaxSide || h > kMaxSide) {
    throw BadValue("--size \"" + text + "\": expected WIDTHxHEIGHT in pixels, each from 1 to " +
                   std::to_string(kMaxSide) + ", such as 720x1280");
  }
  width = w;
  height = h;
}

window::Renderer read_renderer(const std::string& text) {
  if (text == "software") {
    return window::Renderer::Software;
  }
  if (text == "gpu") {
    return window::Renderer::Gpu;
  }
  throw BadValue("--renderer \"" + text + "\": expected software or gpu");
}

std::uint64_t read_frames(const std::string& text) {
  std::uint64_t n = 0;
  if (!whole(text, n) || n == 0) {
    throw BadValue("--frames \"" + text + "\": expected a whole number of frames, at least 1");
  }
  return n;
}

int read_fps(const std::string& text) {
  std::uint64_t n = 0;
  if (!whole(text, n) || n < 1 || n > 1000) {
    throw BadValue("--fps \"" + text +
                   "\": expected presents a second, a whole number from 1 to 1000");
  }
  return static_cast<int>(n);
}

}  // namespace cli
