/*
 * Turns the real time between presents into a count of fixed engine frames, in whole ticks; what
 * does not fill a frame waits in carried_.
 */
#include "frontend/loop/fixed_step.hpp"

#include <cmath>
#include <cstdlib>

namespace loop {

int FixedStep::advance(double elapsed_seconds) {
  // Negated so that NaN, which fails every comparison, becomes zero too.
  if (!(elapsed_seconds > 0.0)) {
    elapsed_seconds = 0.0;
  }
  if (elapsed_seconds > kMaxCatchUp) {
    elapsed_seconds = kMaxCatchUp;
  }
  auto elapsed = static_cast<std::int64_t>(
      std::llround(elapsed_seconds * static_cast<double>(kTicksPerSecond)));
  const std::int64_t whole = (elapsed + kStepTicks / 2) / kStepTicks;
  const auto snap = static_cast<std::int64_t>(kSnap * static_cast<double>(kTicksPerSecond));
  // A gap under half a frame has whole at 0 and is not snapped, or tiny gaps would be lost.
  if (whole > 0 && std::llabs(elapsed - whole * kStepTicks) <= snap) {
    elapsed = whole * kStepTicks;
  }
  // At 144 Hz each present adds 27,500,000 of 66,000,000 ticks: the third gives one frame and
  // carries 16,500,000.
  const std::int64_t total = carried_ + elapsed;
  const auto due = static_cast<int>(total / kStepTicks);
  carried_ = total % kStepTicks;
  frames_ += static_cast<std::uint64_t>(due);
  return due;
}

int FixedStep::wake() {
  carried_ = 0;
  ++frames_;
  return 1;
}

double FixedStep::until_next() const {
  return static_cast<double>(kStepTicks - carried_) / static_cast<double>(kTicksPerSecond);
}

double FixedStep::carried() const {
  return static_cast<double>(carried_) / static_cast<double>(kTicksPerSecond);
}

}  // namespace loop
