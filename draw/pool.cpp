#include "draw/pool.hpp"

namespace draw {

Text format(std::int32_t value, int min_digits) {
  // Work in 64 bits so that the lowest int32 value has a magnitude.
  const bool negative = value < 0;
  std::int64_t magnitude = negative ? -static_cast<std::int64_t>(value) : value;
  // An int32 has at most ten digits; wider padding is never asked for.
  if (min_digits > 11) {
    min_digits = 11;
  }
  std::array<char, 16> digits{};
  int count = 0;
  do {
    digits[static_cast<std::size_t>(count++)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (count < min_digits) {
    digits[static_cast<std::size_t>(count++)] = '0';
  }
  Text text;
  if (negative) {
    text.chars_[text.size_++] = '-';
  }
  while (count > 0) {
    text.chars_[text.size_++] = digits[static_cast<std::size_t>(--count)];
  }
  return text;
}

}  // namespace draw
