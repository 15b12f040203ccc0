#pragma once

// The rules every draw shares: filling a pool, its distinct sequence, reading a reveal, the digit
// split and the two label formats. Nothing here allocates, so frame steps can rebuild distinct
// sequences as often as they like.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/context.hpp"

namespace draw {

// Fills every slot, in slot order, with one draw from [low, high). Repeats stay.
inline void draw_pool(std::span<std::int32_t> slots, std::int32_t low, std::int32_t high,
                      host::Context& context) {
  for (auto& slot : slots) {
    slot = context.random_range(low, high);
  }
}

// The values of a pool in draw order with every later repeat left out. Capacity is the pool's
// slot count, so the sequence lives on the stack.
template <std::size_t N>
class Distinct {
 public:
  explicit Distinct(std::span<const std::int32_t, N> pool) {
    for (const std::int32_t value : pool) {
      bool seen = false;
      for (std::size_t i = 0; i < size_; ++i) {
        if (values_[i] == value) {
          seen = true;
          break;
        }
      }
      if (!seen) {
        values_[size_++] = value;
      }
    }
  }
  explicit Distinct(const std::array<std::int32_t, N>& pool)
      : Distinct(std::span<const std::int32_t, N>(pool)) {}

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool has(std::size_t position) const { return position < size_; }
  // Reveal read; the position must exist.
  [[nodiscard]] std::int32_t at(std::size_t position) const { return values_[position]; }

 private:
  std::array<std::int32_t, N> values_{};
  std::size_t size_ = 0;
};

struct Digits {
  std::int32_t tens = 0;
  std::int32_t units = 0;
};

// Tens part truncated toward zero, units part the remainder: 45 -> 4, 5; 123 -> 12, 3.
constexpr Digits split(std::int32_t value) { return Digits{value / 10, value % 10}; }

// A formatted label text, held inline.
class Text {
 public:
  [[nodiscard]] std::string_view view() const { return {chars_.data(), size_}; }
  friend Text format(std::int32_t value, int min_digits);

 private:
  std::array<char, 16> chars_{};
  std::size_t size_ = 0;
};

// Decimal, at least min_digits digits, filled on the left with '0'. A negative value is written
// with a leading minus sign before the padded digits ("-05").
Text format(std::int32_t value, int min_digits);

inline Text format00(std::int32_t value) { return format(value, 2); }
inline Text format0(std::int32_t value) { return format(value, 1); }

}  // namespace draw
