#pragma once

// An app in a window of a given size, as the window's tests open it: seeded with 7, its window
// drawn offscreen (offscreen.hpp), stepped a frame at a time.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/app.hpp"
#include "frontend/sdl/window.hpp"
#include "test_app.hpp"

namespace lotto_test {

struct Windowed {
  std::unique_ptr<app::App> app = make_app(seeded(7));
  std::unique_ptr<window::Window> window;
  explicit Windowed(int w = 720, int h = 1280, bool mute = false) { open(w, h, mute); }
  // On an app of this setup (a history kept, say).
  Windowed(const app::Setup& setup, int w, int h, bool mute) : app(make_app(setup)) {
    open(w, h, mute);
  }
  void open(int w, int h, bool mute) {
    view::WindowOptions options;
    options.width = w;
    options.height = h;
    options.mute = mute;
    std::ostringstream err;
    window = window::Window::open(*app, options, err, "test");
    EXPECT_TRUE(window) << err.str();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_FALSE(window->step());
    }
  }
};

}  // namespace lotto_test
