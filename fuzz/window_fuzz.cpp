// Whatever screen data passes the checker must draw: the window frontend lays out and paints
// any screen that validates, at several output sizes and aspects, on SDL's software renderer
// over a plain surface (no display), while it runs, with its adverts filled and shown.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "engine/screen_data.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/text.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/options.hpp"
#include "frontend/view/press.hpp"

namespace {

struct Shared {
  std::unique_ptr<window::Fonts> fonts;
  app::AdsConfig ads;
};

const Shared& shared() {
  static const Shared loaded = [] {
    Shared s;
    auto fonts = window::Fonts::load(view::kDefaultFont, view::kDefaultBoldFont);
    engine::Problems problems;
    auto config = app::load_ads_config(LOTTO_ADS_CONFIG, problems);
    if (!fonts || !config) {
      __builtin_trap();  // the fuzzer needs the fonts and settings the app ships with
    }
    s.fonts = std::move(*fonts);
    s.ads = *config;
    return s;
  }();
  return loaded;
}

// A phone in both orientations, a tiny and a needle-thin output, and a desktop window.
constexpr int kSizes[][2] = {{360, 640}, {640, 360}, {9, 16}, {3, 700}, {1024, 768}};

void paint(app::App& app, window::Fonts& fonts) {
  view::Layout layout;
  view::build_layout(app.engine(), app.ads(), layout);
  std::vector<view::Box> boxes;
  for (const auto& item : layout.items) {
    boxes.push_back(item.box);
  }
  for (const auto& [width, height] : kSizes) {
    window::Owned<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    window::Owned<SDL_Renderer> renderer(surface ? SDL_CreateSoftwareRenderer(surface.get())
                                                 : nullptr);
    if (!renderer) {
      __builtin_trap();
    }
    window::Painter painter(renderer.get(), fonts);
    painter.paint(layout, view::PressTracker{});
    // And a partial frame over the one just drawn, clipped to every item's box.
    painter.paint(layout, view::PressTracker{}, boxes);
    SDL_RenderFlush(renderer.get());
  }
  // Hit-testing reads the same layout.
  for (float x = -10.0f; x < 740.0f; x += 90.0f) {
    for (float y = -10.0f; y < 1300.0f; y += 160.0f) {
      (void)view::hit(layout, {x, y});
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Shared& s = shared();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::Problems problems;
  auto screen = engine::parse_screen(text, "fuzz.json", "Fuzz", app::builtin_types(), problems);
  if (!screen) {
    return 0;
  }
  std::vector<engine::ScreenData> build;
  build.push_back(std::move(*screen));
  const auto app = app::App::assemble(std::move(build), s.ads, 1);
  std::ostringstream sink;
  app->engine().set_error_stream(sink);
  app->engine().open(0);
  paint(*app, *s.fonts);
  // Every button twice, around the adverts' fills: the second round shows a loaded
  // interstitial over the screen.
  for (int round = 0; round < 2; ++round) {
    if (app->engine().screen() == nullptr) {
      break;
    }
    for (const auto* object : app->engine().screen()->objects()) {
      if (object->button) {
        app->engine().press(object->name());
      }
    }
    for (int i = 0; i < 4; ++i) {
      app->engine().frame(0.5f);
    }
    app->ads().fill_pending();
    app->engine().frame(0.5f);
  }
  paint(*app, *s.fonts);
  return 0;
}
