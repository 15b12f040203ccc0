// What the player sees at phone and desktop shapes: text as the player reads it (every text the
// window draws at least a readable size in window points, a page's CSS pixels, inside its item
// and the window, the rows of one list of one size), and a walk's dial in its own shape.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/layout.hpp"
#include "offscreen.hpp"
#include "test_app.hpp"
#include "windowed.hpp"

namespace {

constexpr float kLeastText = 12.0f;

// "Row12" and "Row3" are rows of one list; "DrawButton" is a list of one.
std::string list_of(const std::string& name) {
  std::string list = name;
  while (!list.empty() && std::isdigit(static_cast<unsigned char>(list.back())) != 0) {
    list.pop_back();
  }
  return list;
}

// Checks every text shown now; gives the smallest size met.
float check_texts(window::Window& window, int width, int height, const std::string& where) {
  float smallest = 1e9f;
  std::map<std::string, float> list_size;
  for (const auto& t : window.texts()) {
    const std::string what = where + ": " + t.name + " \"" + t.text + "\"";
    smallest = std::min(smallest, t.size);
    EXPECT_GE(t.size, kLeastText - 0.01f) << what;
    EXPECT_TRUE(t.drawn.x >= -0.5f && t.drawn.y >= -0.5f &&
                t.drawn.x + t.drawn.w <= static_cast<float>(width) + 0.5f &&
                t.drawn.y + t.drawn.h <= static_cast<float>(height) + 0.5f)
        << what << " runs off the window";
    // Across its room, and its middle within it: a line's height has room for accents and
    // descenders that a tight label rect need not.
    EXPECT_TRUE(t.drawn.x >= t.room.x - 0.5f &&
                t.drawn.x + t.drawn.w <= t.room.x + t.room.w + 0.5f &&
                t.drawn.center().y >= t.room.y && t.drawn.center().y <= t.room.y + t.room.h)
        << what << " runs out of its box";
    const std::string list = list_of(t.name);
    if (list != t.name && !list.empty()) {
      const auto [at, first] = list_size.emplace(list, t.size);
      EXPECT_TRUE(first || std::abs(at->second - t.size) <= 0.5f)
          << what << ": its list's rows are " << at->second << " and " << t.size;
    }
  }
  return smallest;
}

// Every shipped screen as it opens (its advert loaded), every timed draw once revealed, each
// shown interstitial, and the ticket with its numbers picked.
TEST(Readable, EveryTextIsReadableAndFitsAtPhoneSizes) {
  const SDL_Point sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}};
  for (const auto size : sizes) {
    lotto_test::Windowed o(size.x, size.y, /*mute=*/true);
    engine::Engine& engine = o.app->engine();
    const std::string at = " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
    float smallest = 1e9f;
    for (int index = 0; index < static_cast<int>(engine.build().size()); ++index) {
      ASSERT_TRUE(engine.open(index));
      o.app->ads().fill_pending();
      o.frames(1);
      const std::string name = engine.screen()->name();
      smallest = std::min(smallest, check_texts(*o.window, size.x, size.y, name + at));
      if (engine.press("DrawButton") == engine::Engine::Route::Called) {
        o.frames(420);
        smallest =
            std::min(smallest, check_texts(*o.window, size.x, size.y, name + " revealed" + at));
      }
      if (engine.press("AdButton") == engine::Engine::Route::Called) {
        o.frames(1);
        smallest =
            std::min(smallest, check_texts(*o.window, size.x, size.y, name + " advert" + at));
      }
    }
    ASSERT_TRUE(engine.open("PlayScreenOZlotto"));
    ASSERT_EQ(engine.press("TicketButton"), engine::Engine::Route::Called);
    o.frames(2);
    engine.press("QuickButton");
    o.frames(2);
    smallest = std::min(smallest, check_texts(*o.window, size.x, size.y, "Ticket, picked" + at));
    std::cout << "at " << size.x << "x" << size.y << ": smallest text " << smallest
              << " window px\n";
  }
}

}  // namespace

namespace {

// The box round a walk's board points, laid out for an output of that size, in canvas pixels.
view::Box board_of(app::App& app, int width, int height, view::Layout& layout) {
  view::Stage stage;
  stage.output_width = width;
  stage.output_height = height;
  view::build_layout(app.engine(), app.ads(), layout, stage);
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const auto& item : layout.items) {
    if (item.kind() == view::Item::Kind::Point) {
      x0 = std::min(x0, item.box.x);
      y0 = std::min(y0, item.box.y);
      x1 = std::max(x1, item.box.x + item.box.w);
      y1 = std::max(y1, item.box.y + item.box.h);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The dial keeps the shape the screen data gives it at every window shape, tall phones and
// wide desktops alike, and sits in the middle of its room: across the canvas when upright, in
// the left column when folded.
TEST(Board, TheDialKeepsItsShapeAndItsMiddleAtEveryWindowShape) {
  const auto app = make_app(seeded(7));
  ASSERT_TRUE(app->engine().open("PlayScreen9dayso"));
  view::Layout layout;
  const view::Box reference = board_of(*app, 720, 1280, layout);
  ASSERT_GT(reference.w, 0.0f);
  const float shape = reference.w / reference.h;
  const SDL_Point sizes[] = {{360, 640},   {390, 844},  {412, 915},  {844, 390}, {1920, 1080},
                             {1080, 1920}, {600, 2000}, {2000, 600}, {720, 1000}};
  for (const auto size : sizes) {
    const view::Box board = board_of(*app, size.x, size.y, layout);
    const std::string where = std::to_string(size.x) + "x" + std::to_string(size.y);
    EXPECT_NEAR(board.w / board.h, shape, shape * 0.01f) << where;
    const bool folded = layout.width > layout.height;
    const float room = folded ? layout.width * 0.5f : layout.width;
    EXPECT_NEAR(board.center().x, room * 0.5f, 1.0f) << where;
    EXPECT_TRUE(board.y >= 0.0f && board.y + board.h <= layout.height) << where;
  }
}

}  // namespace
