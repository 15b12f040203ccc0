#pragma once

// The window's tests, whichever file of the binary they are in, draw offscreen unless told
// otherwise, so none needs a display; with SDL's own software renderer straight into the
// window's framebuffer, so that no GL driver takes part and what is drawn does not depend on the
// machine's; and silent. Registered once for the binary (an inline variable), so no file's
// setting overrides another's.

#include <SDL.h>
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

// Each test starts with SDL's event queue empty: what an earlier test's window left in it (the
// events after a press that ended its app, its closing) would otherwise reach the next test's
// window as input, where a test that counts frames or presents sees something new.
class FreshEvents : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& /*test*/) override {
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0) {
      SDL_PumpEvents();
      SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
  }
};
[[maybe_unused]] inline const bool kFreshEvents = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEvents);
  return true;
}();

}  // namespace lotto_test
