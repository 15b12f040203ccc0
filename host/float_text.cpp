#include "host/float_text.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifndef __EMSCRIPTEN__
#include <charconv>
#endif

namespace host {

namespace portable {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equal_nocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char c = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (c != b[i]) {
      return false;
    }
  }
  return true;
}

// The digits of `value` (no dot, no trailing zeros) and the power of ten of the first one.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Nine significant digits always read back as the same float, so the shortest text has one to
// nine. printf rounds correctly at each precision (ties to even, as std::to_chars does); where
// that text does not read back, one unit up or down in its last digit can, since the interval of
// texts that read back is lopsided at a power of two.
Decimal shortest(float value) {
  const double exact = std::fabs(static_cast<double>(value));
  for (int precision = 1; precision <= 9; ++precision) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*e", precision - 1, exact);
    const double rounded = std::strtod(text, nullptr);
    const double step = std::pow(10.0, std::atoi(std::strchr(text, 'e') + 1) - (precision - 1));
    for (const double candidate : {rounded, rounded - step, rounded + step}) {
      if (candidate <= 0.0) {
        continue;
      }
      std::snprintf(text, sizeof text, "%.*e", precision - 1, candidate);
      if (std::strtof(text, nullptr) != std::fabs(value)) {
        continue;
      }
      Decimal d;
      const char* p = text;
      for (; *p != 'e'; ++p) {
        if (is_digit(*p)) {
          d.digits += *p;
        }
      }
      d.exponent = std::atoi(p + 1);
      while (d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
      }
      return d;
    }
  }
  return {"0", 0};  // not reached: nine digits always read back
}

}  // namespace

std::string float_text(float value) {
  const std::string sign = std::signbit(value) ? "-" : "";
  if (std::isnan(value)) {
    return sign + "nan";
  }
  if (std::isinf(value)) {
    return sign + "inf";
  }
  if (value == 0.0f) {
    return sign + "0";
  }
  const Decimal d = shortest(value);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string scientific = d.digits.substr(0, 1);
  if (n > 1) {
    scientific += "." + d.digits.substr(1);
  }
  const int magnitude = e < 0 ? -e : e;
  scientific +=
      std::string(e < 0 ? "e-" : "e+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
  std::string fixed;
  if (e >= n - 1) {
    // A whole number is written with its exact digits, not the shortest padded with zeros: the
    // text is as long either way and printf's %f would write these.
    char whole[48];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    fixed = whole;
  } else if (e >= 0) {
    fixed = d.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." +
            d.digits.substr(static_cast<std::size_t>(e + 1));
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
  }
  // The shorter of the two forms, the fixed one on a tie.
  return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

std::optional<float> parse_float(std::string_view text) {
  std::string_view rest = text;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (negative) {
    rest.remove_prefix(1);
  }
  if (equal_nocase(rest, "inf") || equal_nocase(rest, "infinity")) {
    return negative ? -INFINITY : INFINITY;
  }
  if (equal_nocase(rest, "nan")) {
    return negative ? -NAN : NAN;
  }
  // digits [. digits] [e [+-] digits], with at least one digit before the exponent
  std::size_t i = 0;
  bool nonzero = false;
  std::size_t mantissa_digits = 0;
  for (; i < rest.size() && is_digit(rest[i]); ++i, ++mantissa_digits) {
    nonzero = nonzero || rest[i] != '0';
  }
  if (i < rest.size() && rest[i] == '.') {
    for (++i; i < rest.size() && is_digit(rest[i]); ++i, ++mantissa_digits) {
      nonzero = nonzero || rest[i] != '0';
    }
  }
  if (mantissa_digits == 0) {
    return std::nullopt;
  }
  if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < rest.size() && (rest[j] == '+' || rest[j] == '-')) {
      ++j;
    }
    const std::size_t first = j;
    while (j < rest.size() && is_digit(rest[j])) {
      ++j;
    }
    if (j == first) {
      return std::nullopt;  // "1e" or "1e+" is a number followed by other text
    }
    i = j;
  }
  if (i != rest.size()) {
    return std::nullopt;
  }
  const std::string copy(text);
  errno = 0;
  const float value = std::strtof(copy.c_str(), nullptr);
  // Beyond the largest float, or so small that nothing but zero is left: out of range.
  if (std::isinf(value) || (value == 0.0f && nonzero)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace portable

#ifdef __EMSCRIPTEN__

std::string float_text(float value) { return portable::float_text(value); }
std::optional<float> parse_float(std::string_view text) { return portable::parse_float(text); }

#else

std::string float_text(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::optional<float> parse_float(std::string_view text) {
  float value{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

#endif

}  // namespace host
