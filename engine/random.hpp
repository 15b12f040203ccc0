#pragma once

#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// The app-wide uniform integer source: draw(low, high) gives low <= value < high.
class RandomSource {
 public:
  RandomSource() = default;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;
  virtual ~RandomSource() = default;
  virtual std::int32_t draw(std::int32_t low, std::int32_t high) = 0;
};

// A value below `range` (at least 1) from 32-bit words of `next`, without bias: the word times
// the range, whose high half is the value, unless its low half falls in the short zone that
// some values would get one more word of than others; such a word is refused and another drawn.
// Apart from its generator so that a test can feed it words in the refused zone.
template <class Next>
std::uint32_t bounded_below(std::uint32_t range, Next&& next) {
  std::uint64_t product = static_cast<std::uint64_t>(next()) * range;
  auto fraction = static_cast<std::uint32_t>(product);
  if (fraction < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (fraction < threshold) {
      product = static_cast<std::uint64_t>(next()) * range;
      fraction = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::uint32_t>(product >> 32);
}

// Mersenne twister with an unbiased bounded draw of our own (multiply, then reject the short
// tail), so a seed gives the same numbers with every standard library.
class TwisterSource final : public RandomSource {
 public:
  explicit TwisterSource(std::uint32_t seed) : generator_(seed) {}
  static std::uint32_t seed_from_device();

  // An empty range never reaches here from valid screen data; if one did, the low bound is given.
  std::int32_t draw(std::int32_t low, std::int32_t high) override;

 private:
  std::mt19937 generator_;
};

// Raised when a scripted stream cannot answer a call.
class RandomStreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Answers each call with the next value of a fixed list, and refuses a call it cannot answer
// truthfully: the list has run out, or the value lies outside the call's range.
class ScriptedSource final : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<std::int32_t> values) : values_(std::move(values)) {}
  std::int32_t draw(std::int32_t low, std::int32_t high) override;

 private:
  std::vector<std::int32_t> values_;
  std::size_t next_ = 0;
};

}  // namespace engine
