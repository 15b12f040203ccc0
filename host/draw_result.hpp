#pragma once

// What a draw component shows as its result, for the host to keep and check: the numbers in the
// order they were revealed, read from the component's own state once everything is revealed.
// Reading it changes nothing; a component never sees who reads it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace host {

class Component;

// A revealed position that the distinct sequence lacked (its label shows "--").
inline constexpr std::int32_t kMissingNumber = INT32_MIN;

// A short run of numbers kept in place, so that reading a result inside a frame allocates nothing.
class Numbers {
 public:
  static constexpr std::size_t kMost = 16;
  void push_back(std::int32_t value) {
    if (count_ < kMost) {
      values_[count_++] = value;
    }
  }
  void assign(std::size_t n, std::int32_t value) {
    count_ = n < kMost ? n : kMost;
    for (std::size_t i = 0; i < count_; ++i) {
      values_[i] = value;
    }
  }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] bool empty() const { return count_ == 0; }
  std::int32_t& operator[](std::size_t i) { return values_[i]; }
  std::int32_t operator[](std::size_t i) const { return values_[i]; }
  [[nodiscard]] const std::int32_t* begin() const { return values_.data(); }
  [[nodiscard]] const std::int32_t* end() const { return values_.data() + count_; }
  [[nodiscard]] std::span<const std::int32_t> span() const { return {values_.data(), count_}; }
  bool operator==(const Numbers& other) const {
    return count_ == other.count_ && std::equal(begin(), end(), other.begin());
  }

 private:
  std::array<std::int32_t, kMost> values_{};
  std::size_t count_ = 0;
};

struct DrawResult {
  Numbers main;   // in reveal order
  Numbers bonus;  // in reveal order
  // Bit i set: position i was drawn after the pool's slots, which gave fewer different numbers
  // than the draw shows. A proof of the older format, made before draws went on drawing, shows
  // such a position as missing.
  std::uint32_t main_drawn_on = 0;
  std::uint32_t bonus_drawn_on = 0;
  bool operator==(const DrawResult&) const = default;
};

// One pool a draw fills at creation, in the order it draws them: its name, the authored fields
// that bound it (an empty low field means a low bound of 1; the high bound is excluded), how
// many slots it draws, and how many different numbers its reveal shows (it draws on after its
// slots until it has them). The rules a proof commits to are these, with the authored bounds.
struct PoolRule {
  std::string_view name;
  std::string_view low;
  std::string_view high;
  int slots = 0;
  int shown = 0;
  bool bonus = false;  // its numbers are the draw's bonus numbers
};

// A declared trait of a draw type: how a player plays its whole draw, when it is under way, what
// it revealed, and what a ticket for it looks like.
struct DrawTrait {
  // The operations a player presses to play the whole draw, in order; each waits until the one
  // before it is no longer busy.
  std::vector<std::string_view> plays;
  bool (*busy)(const Component&) = nullptr;
  // The whole result, once every number is revealed; nothing before.
  std::optional<DrawResult> (*result)(const Component&) = nullptr;
  // A ticket's shape: how many main and bonus numbers it holds, and the authored fields that
  // bound their ranges (an empty low field means a low bound of 1; high bounds are excluded).
  int ticket_main = 0;
  int ticket_bonus = 0;
  std::string_view main_high;
  std::string_view bonus_low;
  std::string_view bonus_high;
  std::vector<PoolRule> pools;
};

}  // namespace host
