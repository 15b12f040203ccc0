// What a window frame costs, offscreen, beside a bare clear-and-present of the same window on the
// same renderer: an idle frame (nothing changes, so nothing is drawn or presented), a frame of
// rolling numbers (nine labels new every frame), and a frame in which every label changes, which
// is what rasterising text costs when it must.
//
// SDL_VIDEODRIVER defaults to offscreen here; LOTTO_BENCH_RENDERER=software|gpu chooses the
// renderer as --renderer does (by default as the window chooses), and each result carries its
// name.

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "draw/timed_draw.hpp"
#include "frontend/sdl/window.hpp"
#include "tests/source_data.hpp"

namespace {

constexpr const char* kScreen = "PlayScreen9dayso";  // board, token, banner and 43 labels

// A present does not wait for a GL driver to finish drawing; reading a pixel back does, so each
// frame's whole drawing is counted in the frame.
void finish(SDL_Renderer* renderer) {
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  benchmark::DoNotOptimize(pixel);
}

struct Bench {
  std::unique_ptr<app::App> app;
  std::unique_ptr<window::Window> window;
};

// A window on the digit-walk screen with its banner up and one frame drawn; stops the program
// when it cannot open, as a benchmark of nothing measures nothing.
Bench open_bench(benchmark::State& state, const char* screen = kScreen, int width = 720,
                 int height = 1280, const std::string& screens = "") {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Bench b;
  app::Setup setup = source_setup();
  setup.seed = 20240607;
  if (!screens.empty()) {
    setup.screens = screens;
  }
  b.app = app::App::create(setup, std::cerr, "window_bench");
  if (!b.app) {
    std::abort();
  }
  b.app->engine().open(screen);
  view::WindowOptions options;
  options.width = width;
  options.height = height;
  if (const char* renderer = std::getenv("LOTTO_BENCH_RENDERER")) {
    options.renderer =
        std::string_view(renderer) == "gpu" ? view::Renderer::Gpu : view::Renderer::Software;
  }
  b.window = window::Window::open(*b.app, options, std::cerr, "window_bench");
  if (!b.window) {
    std::abort();
  }
  b.app->ads().fill_pending();
  b.window->step();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(b.window->painter().renderer(), &info);
  state.SetLabel(std::string(info.name) + (b.window->vsync() ? ", vsync asked" : ""));
  return b;
}

void BM_BareClearAndPresent(benchmark::State& state) {
  auto b = open_bench(state);
  SDL_Renderer* renderer = b.window->painter().renderer();
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 8, 10, 20, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    finish(renderer);
  }
}
BENCHMARK(BM_BareClearAndPresent)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
  auto b = open_bench(state);
  const std::uint64_t before = b.window->painter().text_textures_created();
  for (auto _ : state) {
    benchmark::DoNotOptimize(b.window->step());
  }
  if (b.window->presented() || b.window->painter().text_textures_created() != before) {
    state.SkipWithError("an idle frame drew");
  }
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// A timed draw rolling: its nine numbers are new every frame. The five seconds of the press are
// given back every 240 frames, so every frame rolls.
void BM_RollingFrame(benchmark::State& state) {
  auto b = open_bench(state, "PlayScreenOZlotto");
  engine::Engine& engine = b.app->engine();
  engine.press("DrawButton");
  auto& draw = static_cast<draw::TimedDraw&>(*engine.screen()->first_of("Hienso9soVL1")->component);
  int left = 240;
  for (auto _ : state) {
    if (--left == 0) {
      draw.timeshow = draw::TimedDraw::kRollSeconds;
      left = 240;
    }
    benchmark::DoNotOptimize(b.window->step());
    finish(b.window->painter().renderer());
  }
  if (!b.window->presented()) {
    state.SkipWithError("a rolling frame was not presented");
  }
}
BENCHMARK(BM_RollingFrame)->Unit(benchmark::kMicrosecond);

// The rolling frame's items drawn by a bare program as plainly as SDL2 and SDL2_ttf allow: each
// item's box filled, each text rendered with the same font at its size and copied, the balls'
// numbers new every frame; no caches, no partial redraws, nothing skipped.
void BM_BareRollingItems(benchmark::State& state) {
  auto b = open_bench(state, "PlayScreenOZlotto");
  b.app->engine().press("DrawButton");
  b.window->step();
  const view::Layout& layout = b.window->layout();
  struct Drawn {
    SDL_Rect box;
    int size;
    std::string text;
    bool ball;
  };
  std::vector<Drawn> items;
  std::map<int, TTF_Font*> fonts;
  for (const auto& item : layout.items) {
    const SDL_Rect box{static_cast<int>(item.box.x), static_cast<int>(item.box.y),
                       static_cast<int>(item.box.w), static_cast<int>(item.box.h)};
    const int size = static_cast<int>(item.text_size > 0.0f ? item.text_size : 24.0f);
    items.push_back({box, size, std::string(item.text), item.kind() == view::Item::Kind::Ball});
    if (fonts.count(size) == 0) {
      fonts[size] = TTF_OpenFont(view::kDefaultFont, size);
      if (fonts[size] == nullptr) {
        state.SkipWithError("no font");
        return;
      }
    }
  }
  SDL_Renderer* renderer = b.window->painter().renderer();
  int roll = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(renderer, 8, 10, 20, 255);
    SDL_RenderClear(renderer);
    for (auto& item : items) {
      SDL_SetRenderDrawColor(renderer, 40, 60, 120, 255);
      SDL_RenderFillRect(renderer, &item.box);
      if (item.ball) {
        roll = (roll + 7) % 47;
        item.text = std::to_string(10 + roll);
      }
      if (item.text.empty()) {
        continue;
      }
      SDL_Surface* text =
          TTF_RenderUTF8_Blended(fonts[item.size], item.text.c_str(), {255, 255, 255, 255});
      if (text == nullptr) {
        continue;
      }
      SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, text);
      const SDL_Rect at{item.box.x + (item.box.w - text->w) / 2,
                        item.box.y + (item.box.h - text->h) / 2, text->w, text->h};
      SDL_RenderCopy(renderer, texture, nullptr, &at);
      SDL_DestroyTexture(texture);
      SDL_FreeSurface(text);
    }
    SDL_RenderPresent(renderer);
    finish(renderer);
  }
  for (auto& [size, font] : fonts) {
    TTF_CloseFont(font);
  }
}
BENCHMARK(BM_BareRollingItems)->Unit(benchmark::kMicrosecond);

// The shipped screens, with `extra` labels of two digits at text height `size` added to the timed
// draw's screen on top of everything, each centred on the canvas: as much text as the checker
// lets the screen carry, drawn again wherever the rolling numbers change.
std::string heavy_screens(int extra, int size) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() /
                          ("lotto_heavy_" + std::to_string(extra) + "_" + std::to_string(size));
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator(LOTTO_SCREENS_DIR)) {
    fs::copy_file(entry.path(), folder / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  }
  std::ifstream in(folder / "PlayScreenOZlotto.json");
  auto screen = nlohmann::json::parse(in);
  for (int i = 0; i < extra; ++i) {
    screen["objects"].push_back({{"name", "Heavy" + std::to_string(i)},
                                 {"rect", {0, 0, 720, 1280}},
                                 {"label", {{"text", "88"}, {"size", size}}}});
  }
  std::ofstream(folder / "PlayScreenOZlotto.json") << screen.dump();
  return folder.string();
}

// A rolling frame at 8K (4320x7680), on the shipped screen and on it with labels added up to the
// checker's bound on a screen's text (engine::limits::kScreenTextArea): few large or many small.
void BM_RollingFrame8K(benchmark::State& state) {
  const int extra = static_cast<int>(state.range(0));
  const int size = static_cast<int>(state.range(1));
  auto b = open_bench(state, "PlayScreenOZlotto", 4320, 7680,
                      extra > 0 ? heavy_screens(extra, size) : "");
  engine::Engine& engine = b.app->engine();
  engine.press("DrawButton");
  auto& draw = static_cast<draw::TimedDraw&>(*engine.screen()->first_of("Hienso9soVL1")->component);
  int left = 240;
  for (auto _ : state) {
    if (--left == 0) {
      draw.timeshow = draw::TimedDraw::kRollSeconds;
      left = 240;
    }
    benchmark::DoNotOptimize(b.window->step());
    finish(b.window->painter().renderer());
  }
}
BENCHMARK(BM_RollingFrame8K)
    ->Args({0, 0})
    ->Args({1, 250})
    ->Args({7, 100})
    ->Args({790, 10})
    ->Unit(benchmark::kMillisecond);

void BM_EveryLabelChanges(benchmark::State& state) {
  auto b = open_bench(state);
  // Two texts per label, shown by turns: every frame, every label shows a new text.
  std::vector<engine::SceneLabel*> labels;
  std::vector<std::string> texts[2];
  for (auto* object : b.app->engine().screen()->objects()) {
    if (object->label) {
      labels.push_back(&*object->label);
      texts[0].emplace_back(object->label->text());
      texts[1].push_back(texts[0].back() + "*");
    }
  }
  std::size_t turn = 0;
  for (auto _ : state) {
    turn ^= 1;
    for (std::size_t i = 0; i < labels.size(); ++i) {
      labels[i]->set_text(texts[turn][i]);
    }
    benchmark::DoNotOptimize(b.window->step());
    finish(b.window->painter().renderer());
  }
  state.counters["labels"] = static_cast<double>(labels.size());
}
BENCHMARK(BM_EveryLabelChanges)->Unit(benchmark::kMicrosecond);

}  // namespace
