/*
 * Draws integers either by scaling generator words into the requested range or by replaying a
 * list, whose first refusal stays in failure_ and short-circuits later calls.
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
  // Unsigned subtraction holds spans that overflow int32: -2147483648 to 2147483647 gives
  // 4294967295.
  const std::uint32_t range = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
  const auto word = [this] { return static_cast<std::uint32_t>(generator_()); };
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + bounded_below(range, word));
}

std::int32_t ScriptedSource::draw(std::int32_t low, std::int32_t high) {
  if (failure_) {
    return low;
  }
  RandomFailure failed;
  failed.call = next_ + 1;
  failed.low = low;
  failed.high = high;
  failed.values = values_.size();
  if (next_ >= values_.size()) {
    failed.kind = RandomFailure::Kind::RanOut;
    failure_ = failed;
    return low;
  }
  const std::int32_t value = values_[next_];
  // With low >= high every value fails this test, so an empty range is recorded as Outside.
  if (value < low || value >= high) {
    failed.kind = RandomFailure::Kind::Outside;
    failed.value = value;
    failure_ = failed;
    return low;
  }
  ++next_;
  return value;
}

}  // namespace engine
