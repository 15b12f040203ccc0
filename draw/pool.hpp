#pragma once

// The rules every draw shares: filling a pool, its distinct sequence, reading a reveal, the digit
// split and the two label formats. Nothing here allocates, so frame steps can rebuild distinct
// sequences as often as they like.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/context.hpp"
#include "host/draw_result.hpp"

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
    draw_on_from(shown, low, high,
                 [&](std::int32_t l, std::int32_t h) { return context.random_range(l, h); });
  }
  // The same from any stream answering random(low, high), as a verifier draws without a screen.
  template <class Random>
  void draw_on_from(std::size_t shown, std::int32_t low, std::int32_t high, Random&& random) {
    shown = shown < N ? shown : N;
    for (int tries = 0; size_ < shown && tries < kMostDrawsOn; ++tries) {
      add(random(low, high));
    }
  }
  // The first slots of a pool, at most N of them, for a pool whose size is known only at run
  // time.
  static Distinct first_of(std::span<const std::int32_t> pool) {
    Distinct d;
    for (const std::int32_t value : pool) {
      d.add(value);
    }
    d.from_slots_ = d.size_;
    return d;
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

// One pool of a draw as its rules give it: the bounds [low, high) of its slots, how many slots
// it draws, how many different numbers its reveal shows, and whether those are bonus numbers.
struct PoolPlan {
  std::int32_t low = 0;
  std::int32_t high = 0;
  int slots = 0;
  int shown = 0;
  bool bonus = false;
};

// The most slots one pool draws, and the most pools one draw fills.
inline constexpr std::size_t kMostSlots = 15;
inline constexpr std::size_t kMostPools = 8;

// What a pooled draw reveals, worked out from its random stream alone, by the rules every draw
// component follows at creation: each pool's slots, pool by pool, then each pool's distinct
// sequence drawn on, in the same order, until it has what it shows. The result holds each pool's
// shown positions, the main pools' in pool order and the bonus pools' after them, as the draw
// components' own results list them. Nothing is rolled or shown: a verifier gets a draw's numbers
// without a screen, and the game's components make theirs by the same steps.
template <class Random>
host::DrawResult draw_numbers(std::span<const PoolPlan> pools, Random&& random) {
  if (pools.size() > kMostPools) {
    pools = pools.first(kMostPools);  // a trait is declared in code; none has more
  }
  std::array<std::array<std::int32_t, kMostSlots>, kMostPools> slots{};
  const auto count = [](const PoolPlan& p) {
    return p.slots < 0 ? std::size_t{0} : std::min(static_cast<std::size_t>(p.slots), kMostSlots);
  };
  for (std::size_t i = 0; i < pools.size(); ++i) {
    for (std::size_t j = 0; j < count(pools[i]); ++j) {
      slots[i][j] = random(pools[i].low, pools[i].high);
    }
  }
  host::DrawResult r;
  for (std::size_t i = 0; i < pools.size(); ++i) {
    const PoolPlan& p = pools[i];
    const std::size_t n = count(p);
    // A component's sequence holds as many values as its pool has slots.
    const std::size_t shown =
        std::min(p.shown < 0 ? std::size_t{0} : static_cast<std::size_t>(p.shown), n);
    auto sequence =
        Distinct<kMostSlots>::first_of(std::span<const std::int32_t>(slots[i].data(), n));
    sequence.draw_on_from(shown, p.low, p.high, random);
    host::Numbers& into = p.bonus ? r.bonus : r.main;
    std::uint32_t& late = p.bonus ? r.bonus_drawn_on : r.main_drawn_on;
    for (std::size_t at = 0; at < shown; ++at) {
      late |= sequence.drawn_on(at) ? 1u << into.size() : 0u;
      into.push_back(sequence.has(at) ? sequence.at(at) : host::kMissingNumber);
    }
  }
  return r;
}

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
