#pragma once

// The window's tests, whichever file of the binary they are in, draw offscreen unless told
// otherwise, so none needs a display; with SDL's own software renderer straight into the
// window's framebuffer, so that no GL driver takes part and what is drawn does not depend on the
// machine's; and silent. Registered once for the binary (an inline variable), so no file's
// setting overrides another's.

#include <gtest/gtest.h>

#include <cstdlib>

namespace lotto_test {

class Offscreen : public ::testing::Environment {
 public:
  void SetUp() override {
    // LOTTO_TEST_VIDEODRIVER=x11 runs the same tests in real windows, under Xvfb for one.
    const char* driver = std::getenv("LOTTO_TEST_VIDEODRIVER");
    ::setenv("SDL_VIDEODRIVER", driver != nullptr ? driver : "offscreen", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    // SDL's dummy audio takes the sound and plays none of it.
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};
[[maybe_unused]] inline const auto* const kOffscreen =
    ::testing::AddGlobalTestEnvironment(new Offscreen);

}  // namespace lotto_test
