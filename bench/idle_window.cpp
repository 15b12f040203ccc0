// The window left alone on a play screen whose draw has been revealed, for the idle figures of
// scripts/perf-report: the app and its window as `lotto play` makes them, the screen opened, its
// adverts filled and its draw button pressed, the roll and the reveal played out as fast as they
// draw, then the window's own loop until it is told to quit (SIGINT or SIGTERM).
//
//   idle_window SCREEN BUTTON

#include <iostream>
#include <string>

#include "app/app.hpp"
#include "frontend/sdl/window.hpp"
#include "tests/source_data.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: idle_window SCREEN BUTTON\n";
    return 2;
  }
  app::Setup setup = source_setup();
  setup.seed = 20261225;
  auto app = app::App::create(setup, std::cerr, "idle_window");
  if (!app || !app->engine().open(std::string(argv[1]))) {
    return 3;
  }
  view::WindowOptions options;
  options.width = 720;
  options.height = 1280;
  options.renderer = view::Renderer::Software;
  auto window = window::Window::open(*app, options, std::cerr, "idle_window");
  if (!window) {
    return 1;
  }
  app->ads().fill_pending();
  for (int i = 0; i < 20; ++i) {
    window->step();
  }
  if (app->engine().press(argv[2]) != engine::Engine::Route::Called) {
    std::cerr << "idle_window: no button " << argv[2] << '\n';
    return 2;
  }
  // Five seconds of roll, then the settle of every ball, at one engine frame a turn.
  for (int i = 0; i < 600; ++i) {
    window->step();
  }
  return window->run();
}
