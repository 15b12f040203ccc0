#pragma once

// When an interactive frontend runs engine frames. It is fed the real time that passed between
// two presents and answers how many engine frames of the fixed duration to run before the next
// present: a 30 Hz display runs two per present, a 144 Hz display one about every other present.
// Real time left over is carried to the next present. No clock and no platform here: the window
// and the browser each read their own clock and feed it in, and tests feed a fake one.

#include <cstdint>

#include "host/frame.hpp"

namespace loop {

class FixedStep {
 public:
  // Most simulated time one present may catch up. Longer gaps (the window dragged, the app in
  // the background, a debugger stop) are dropped: the game carries on where it was instead of
  // leaping, since a leap would end a five-second roll unseen.
  static constexpr double kMaxCatchUp = 0.25;
  // A gap within this of a whole number of engine frames counts as exactly that many. A display's
  // vsync wobbles about its period; without this, a 60 Hz display whose presents come a little
  // early and a little late would run 0, 2, 1, 0, 2 engine frames instead of one each.
  static constexpr double kSnap = 0.0002;

  FixedStep() = default;

  // Real seconds since the previous present (a negative or non-number gap counts as none).
  // Returns the engine frames to run now, each of duration step().
  int advance(double elapsed_seconds);

  // advance(), then frame(step()) once for each engine frame due; returns how many ran.
  template <class Frame>
  int run(double elapsed_seconds, Frame&& frame) {
    const int due = advance(elapsed_seconds);
    for (int i = 0; i < due; ++i) {
      frame(step());
    }
    return due;
  }

  // The turn after a sleep: one engine frame, whatever time the sleep took. Nothing could change
  // while the frontend slept, so there is nothing to catch up, and the input that woke it lands
  // on the frame after it as it would on any other; the carried time starts again from none.
  int wake();

  // The frame duration fed to the engine.
  [[nodiscard]] static constexpr float step() { return host::kFixedFrame; }
  // Real seconds from the last advance() until the next engine frame is due: a frontend with
  // nothing to show can sleep this long.
  [[nodiscard]] double until_next() const;
  // Real seconds carried toward the next engine frame, less than one engine frame.
  [[nodiscard]] double carried() const;
  // Engine frames answered since the start.
  [[nodiscard]] std::uint64_t frames() const { return frames_; }

 private:
  // Time is counted in whole ticks of a common multiple of the usual display rates (24, 30, 48,
  // 50, 60, 72, 75, 90, 100, 120, 144, 165 and 240 Hz) and of the engine's 60 a second, so that
  // a regular display's presents add up to exactly the engine frames they should, with no
  // rounding drift over a long session. An engine frame is 1/60 s of real time; the engine is fed
  // the nearest float, which differs from it by less than a ten-millionth.
  static constexpr std::int64_t kTicksPerSecond = 3'960'000'000;
  static constexpr std::int64_t kStepTicks = kTicksPerSecond / 60;

  std::int64_t carried_ = 0;  // ticks, always below kStepTicks
  std::uint64_t frames_ = 0;
};

}  // namespace loop
