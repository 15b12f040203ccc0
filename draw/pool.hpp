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

// Draws a pool short of its shown numbers may take after its slots before it gives up. Checked
// screen data leaves at least as many values in a pool's range as it shows, so running out is
// as likely as 1000 draws in a row repeating a value already drawn: it never happens.
inline constexpr int kMostDrawsOn = 1000;

// The values of a pool in draw order with every later repeat left out. Capacity is the pool's
// slot count, so the sequence lives on the stack.
template <std::size_t N>
class Distinct {
 public:
  Distinct() = default;
  explicit Distinct(std::span<const std::int32_t, N> pool) {
    for (const std::int32_t value : pool) {
      add(value);
    }
    from_slots_ = size_;
  }
  explicit Distinct(const std::array<std::int32_t, N>& pool)
      : Distinct(std::span<const std::int32_t, N>(pool)) {}

  // Where the slots gave fewer different values than the draw shows, goes on drawing from the
  // same range and the same stream until it has `shown` of them: a draw shows every ball, and
  // every draw whose slots were enough stays as it was.
  void draw_on(std::size_t shown, std::int32_t low, std::int32_t high, host::Context& context) {
    shown = shown < N ? shown : N;
    for (int tries = 0; size_ < shown && tries < kMostDrawsOn; ++tries) {
      add(context.random_range(low, high));
    }
  }

  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] bool has(std::size_t position) const { return position < size_; }
  // Reveal read; the position must exist.
  [[nodiscard]] std::int32_t at(std::size_t position) const { return values_[position]; }
  // Whether a position came from the draws after the slots (an older proof shows it as missing).
  [[nodiscard]] bool drawn_on(std::size_t position) const {
    return position >= from_slots_ && position < size_;
  }

 private:
  void add(std::int32_t value) {
    for (std::size_t i = 0; i < size_; ++i) {
      if (values_[i] == value) {
        return;
      }
    }
    if (size_ < N) {
      values_[size_++] = value;
    }
  }

  std::array<std::int32_t, N> values_{};
  std::size_t size_ = 0;
  std::size_t from_slots_ = 0;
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
