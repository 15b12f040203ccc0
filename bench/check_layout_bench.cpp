// The layout of a revealed draw with its link and QR code placed, beside the same layout with no
// link to place: what finding the code's room costs each layout (every frame and pointer event
// after a reveal).

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>

#include "app/app.hpp"
#include "frontend/view/layout.hpp"
#include "host/frame.hpp"
#include "tests/source_data.hpp"

namespace {

std::unique_ptr<app::App> revealed(const char* game, bool link) {
  app::Setup setup = source_setup();
  setup.seed = 7;
  setup.link_base = link ? std::optional<std::string>("https://draws.invalid/check")
                         : std::optional<std::string>(std::string());
  auto a = app::App::create(setup, std::cerr, "check_layout_bench");
  a->engine().open(game);
  const auto g = app::game_of(a->engine().screen()->data());
  for (const std::string_view op : g->trait->plays) {
    a->engine().invoke(g->data->type->name, op);
    for (int i = 0; i < 60 * 40; ++i) {
      a->engine().frame(host::kFixedFrame);
    }
  }
  a->fairness().report();
  return a;
}

void Layout(benchmark::State& state, const char* game, bool link) {
  const auto a = revealed(game, link);
  view::Stage stage;
  stage.output_width = 540;
  stage.output_height = 960;
  stage.fairness = &a->fairness();
  stage.qr_code = true;
  view::Layout layout;
  for (auto _ : state) {
    view::build_layout(a->engine(), a->ads(), layout, stage);
    benchmark::DoNotOptimize(layout.items.data());
  }
}

}  // namespace

BENCHMARK_CAPTURE(Layout, TimedWithCode, "PlayScreenOZlotto", true)
    ->Name("RevealedLayout/PlayScreenOZlotto/check")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Layout, TimedBare, "PlayScreenOZlotto", false)
    ->Name("RevealedLayout/PlayScreenOZlotto/bare")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Layout, WalkWithCode, "PlayScreen9dayso", true)
    ->Name("RevealedLayout/PlayScreen9dayso/check")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Layout, WalkBare, "PlayScreen9dayso", false)
    ->Name("RevealedLayout/PlayScreen9dayso/bare")
    ->Unit(benchmark::kMicrosecond);
