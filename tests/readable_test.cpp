// What the player sees at phone and desktop shapes: a walk's dial in its own shape.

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
