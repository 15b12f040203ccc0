#include "engine/echo.hpp"

#include <cstdint>

namespace engine {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void byte_escape(std::string& out, unsigned char byte) {
  if (byte == 0) {
    out += "\\0";
    return;
  }
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xf];
}

// The length of the well-formed UTF-8 sequence at the start of `text` and its code point, or 0
// when the bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a
// code point past U+10FFFF, a cut sequence).
std::size_t sequence(std::string_view text, std::uint32_t& code) {
  const auto b0 = static_cast<unsigned char>(text[0]);
  if (b0 < 0x80) {
    code = b0;
    return 1;
  }
  std::size_t length = 0;
  std::uint32_t min = 0;
  if ((b0 & 0xe0) == 0xc0) {
    length = 2;
    code = b0 & 0x1fu;
    min = 0x80;
  } else if ((b0 & 0xf0) == 0xe0) {
    length = 3;
    code = b0 & 0x0fu;
    min = 0x800;
  } else if ((b0 & 0xf8) == 0xf0) {
    length = 4;
    code = b0 & 0x07u;
    min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if ((b & 0xc0) != 0x80) {
      return 0;
    }
    code = (code << 6) | (b & 0x3fu);
  }
  if (code < min || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
    return 0;
  }
  return length;
}

// One character of `text` at its start: its length in bytes (1 for a byte that is not UTF-8) and,
// through `out`, how a message shows it.
std::size_t shown_character(std::string_view text, bool backslash, std::string& out) {
  std::uint32_t code = 0;
  const std::size_t length = sequence(text, code);
  if (length == 0) {
    byte_escape(out, static_cast<unsigned char>(text[0]));
    return 1;
  }
  if (code < 0x20 || code == 0x7f) {
    byte_escape(out, static_cast<unsigned char>(code));
  } else if (code >= 0x80 && code < 0xa0) {
    // C1 controls: U+009B alone starts a terminal control sequence on some terminals.
    out += "\\u00";
    out += kHex[code >> 4];
    out += kHex[code & 0xf];
  } else if (code == '\\' && backslash) {
    out += "\\\\";
  } else {
    out.append(text.substr(0, length));
  }
  return length;
}

std::size_t characters_in(std::string_view text) {
  std::size_t count = 0;
  std::uint32_t code = 0;
  for (std::size_t i = 0; i < text.size(); ++count) {
    const std::size_t length = sequence(text.substr(i), code);
    i += length == 0 ? 1 : length;
  }
  return count;
}

// `text` escaped, at most `characters` of it: the first ones, or, with `keep_end`, as many of the
// first as of the last (a path's start says where, its end names the file), the rest marked
// with "…".
std::string escaped(std::string_view text, bool backslash, std::size_t characters,
                    bool keep_end = false) {
  std::string out;
  out.reserve(text.size() < 256 ? text.size() + 2 : 256);
  std::size_t head = characters;
  std::size_t tail_from = text.size();  // the character from which the end is shown again
  if (keep_end && text.size() > characters) {
    const std::size_t total = characters_in(text);
    if (total > characters) {
      head = characters / 2;
      tail_from = total - (characters - head);
    }
  }
  std::size_t shown = 0;
  for (std::size_t i = 0; i < text.size(); ++shown) {
    if (shown == head) {
      out += "\xe2\x80\xa6";  // …
      if (tail_from == text.size()) {
        break;
      }
      // Skip to the end's first character, which is counted, not shown.
      std::uint32_t code = 0;
      for (; shown < tail_from; ++shown) {
        const std::size_t length = sequence(text.substr(i), code);
        i += length == 0 ? 1 : length;
      }
      head = static_cast<std::size_t>(-1);
      if (i == text.size()) {
        break;
      }
    }
    i += shown_character(text.substr(i), backslash, out);
  }
  return out;
}

}  // namespace

std::string echo(std::string_view text) { return escaped(text, true, kEchoCharacters); }

std::string in_quotes(std::string_view text) { return '"' + echo(text) + '"'; }

std::string echo_path(std::string_view path) { return escaped(path, true, kEchoCharacters, true); }

std::string path_in_quotes(std::string_view path) { return '"' + echo_path(path) + '"'; }

std::string printable(std::string_view line) {
  return escaped(line, false, static_cast<std::size_t>(-1));
}

}  // namespace engine
