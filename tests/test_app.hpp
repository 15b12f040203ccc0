#pragma once

// An app for a test, on the source tree's screens and advertising settings: the test that asks
// for one fails, with the app's own words, if it cannot be made.

#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <memory>

#include "app/app.hpp"
#include "source_data.hpp"

// The source tree's setup with a seed.
inline app::Setup seeded(std::uint32_t seed) {
  app::Setup setup = source_setup();
  setup.seed = seed;
  return setup;
}

// Whether the app starts on the home screen, as a launch does, or with no screen open yet.
enum class Home { Open, Closed };

// Its load problems, and what it reports later (the engine's refusals, a history it cannot
// keep), go to standard error, where the test's output shows them.
inline std::unique_ptr<app::App> make_app(const app::Setup& setup, Home home = Home::Open) {
  auto app = app::App::create(setup, std::cerr, "test");
  EXPECT_TRUE(app) << "the app was not made; its problems are on standard error";
  if (app && home == Home::Open) {
    app->engine().open(0);
  }
  return app;
}
