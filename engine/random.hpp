#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

namespace engine {

// Why a source stopped answering truly: the call it could not answer, and the facts of it.
struct RandomFailure {
  enum class Kind : std::uint8_t {
    RanOut,   // the stream had no value left; `values` is how many it held
    Outside,  // its next value, `value`, lies outside [low, high)
  };
  Kind kind = Kind::RanOut;
  std::uint64_t call = 0;  // 1 for the first call
  std::int32_t low = 0;
  std::int32_t high = 0;
  std::size_t values = 0;
  std::int32_t value = 0;
};

// The app-wide uniform integer source: draw(low, high) gives low <= value < high.
//
// A source that cannot answer a call truly (a scripted stream) answers the low bound and marks
// itself failed, for the frontend to find after the frame step or press that asked: a failure
// is the input's, not the program's, so it is a state to look at, never an exception thrown
// through a component's frame step.
class RandomSource {
 public:
  RandomSource() = default;
  RandomSource(const RandomSource&) = delete;
  RandomSource& operator=(const RandomSource&) = delete;
  virtual ~RandomSource() = default;
  virtual std::int32_t draw(std::int32_t low, std::int32_t high) = 0;

  // The first call the source could not answer, once there has been one.
  [[nodiscard]] const std::optional<RandomFailure>& failure() const { return failure_; }

 protected:
  std::optional<RandomFailure> failure_;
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
  // From several seed words through std::seed_seq, whose mixing the standard fixes.
  explicit TwisterSource(std::seed_seq& seeds) : generator_(seeds) {}
  static std::uint32_t seed_from_device();

  // An empty range never reaches here from valid screen data; if one did, the low bound is given.
  std::int32_t draw(std::int32_t low, std::int32_t high) override;

 private:
  std::mt19937 generator_;
};

// Answers each call with the next value of a fixed list, and refuses a call it cannot answer
// truthfully: the list has run out, or the value lies outside the call's range. It then fails
// (failure()), and answers that call and every later one with its low bound.
class ScriptedSource final : public RandomSource {
 public:
  explicit ScriptedSource(std::vector<std::int32_t> values) : values_(std::move(values)) {}
  std::int32_t draw(std::int32_t low, std::int32_t high) override;

 private:
  std::vector<std::int32_t> values_;
  std::size_t next_ = 0;
};

}  // namespace engine
