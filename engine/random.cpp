/*
 * Answers draws of low <= value < high in two ways: from a seeded generator whose 32-bit words are
 * scaled into the range, or from a fixed list handed out in call order.
 */
#include "engine/random.hpp"

namespace engine {

std::uint32_t TwisterSource::seed_from_device() {
  std::random_device device;
  return device();
}

std::int32_t TwisterSource::draw(std::int32_t low, std::int32_t high) {
  if (high <= low) {
    return low;
  }
  // Unsigned subtraction keeps a span too wide for a signed 32-bit value: low -2000000000 and high
  // 2000000000 give 4000000000.
  const std::uint32_t range = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
  const auto word = [this] { return static_cast<std::uint32_t>(generator_()); };
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + bounded_below(range, word));
}

std::int32_t ScriptedSource::draw(std::int32_t low, std::int32_t high) {
  // Messages are built only on failure, so a scripted frame step allocates no more than a seeded
  // one.
  const auto what = [&] {
    return "random call " + std::to_string(next_ + 1) + " (range [" + std::to_string(low) + ", " +
           std::to_string(high) + "))";
  };
  if (next_ >= values_.size()) {
    throw RandomStreamError(what() + ": the --random-values stream ran out after " +
                            std::to_string(values_.size()) + " values");
  }
  const std::int32_t value = values_[next_];
  // An empty range refuses whatever value is next, where TwisterSource returns low.
  if (value < low || value >= high) {
    throw RandomStreamError(what() + ": value " + std::to_string(next_ + 1) +
                            " of --random-values is " + std::to_string(value) +
                            ", outside the range");
  }
  // Reached only when the value passed, so a refused one stays next for a repeated call.
  ++next_;
  return value;
}

}  // namespace engine
