// The window frontend, drawn offscreen: what it draws and where, how presses reach the engine
// through any window size, the text cache, the end of the frame loop, and its commands.

#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.hpp"
#include "cli_run.hpp"
#include "digitwalk/controller.hpp"
#include "environment.hpp"
#include "frontend/sdl/commands.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/renderer.hpp"
#include "frontend/sdl/text.hpp"
#include "frontend/sdl/window.hpp"
#include "offscreen.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

struct Session {
  std::unique_ptr<app::App> app;
  std::unique_ptr<window::Window> window;
  engine::Engine& engine() { return app->engine(); }
  std::string label(const char* object) {
    return std::string(engine().screen()->find(object)->label->text());
  }
  std::optional<int> step() { return window->step(); }
  // Past the moment after a screen change in which presses are ignored.
  void settle() {
    for (int i = 0; i < 16; ++i) {
      ASSERT_FALSE(step());
    }
  }
};

// The middle of an object as the window lays it out now, in window pixels.
SDL_FPoint seen_at(const Session& s, const char* object) {
  const auto& viewport = s.window->painter().viewport();
  for (const auto& item : s.window->layout().items) {
    if (item.object != nullptr && item.object->name() == object) {
      const auto p = viewport.to_output(item.box.center());
      return {p.x, p.y};
    }
  }
  ADD_FAILURE() << object << " is not drawn";
  return {0.0f, 0.0f};
}

Session open_window(int width, int height) {
  Session s;
  s.app = make_app(seeded(7));
  std::ostringstream err;
  view::WindowOptions options;
  options.width = width;
  options.height = height;
  s.window = window::Window::open(*s.app, options, err, "test");
  EXPECT_TRUE(s.window) << err.str();
  return s;
}

// Where a canvas point lands in a window of that size, worked out here apart from the
// frontend's own mapping: the canvas takes the window's shape (720 wide and as tall as the window
// makes it for portrait windows at least as tall as 9:16, 720 tall and as wide as it makes it for
// landscape ones at least as wide as 16:9, else the 720x1280 or 1280x720 canvas grown the other
// way), scaled uniformly to fit, centred.
SDL_FPoint window_point(int width, int height, float canvas_x, float canvas_y) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  float cw = 0.0f;
  float ch = 0.0f;
  if (h >= w) {
    cw = 720.0f * h / w >= 1280.0f ? 720.0f : 1280.0f * w / h;
    ch = 720.0f * h / w >= 1280.0f ? 720.0f * h / w : 1280.0f;
  } else {
    cw = 720.0f * w / h >= 1280.0f ? 720.0f * w / h : 1280.0f;
    ch = 720.0f * w / h >= 1280.0f ? 720.0f : 1280.0f * h / w;
  }
  const float scale = std::min(w / cw, h / ch);
  return {(w - cw * scale) / 2.0f + canvas_x * scale, (h - ch * scale) / 2.0f + canvas_y * scale};
}

// The middle of an object as a window of that size lays it out, in canvas pixels.
SDL_FPoint rect_center(Session& s, int width, int height, const char* object) {
  view::Layout layout;
  view::Stage stage;
  stage.output_width = width;
  stage.output_height = height;
  view::build_layout(s.engine(), s.app->ads(), layout, stage);
  for (const auto& item : layout.items) {
    if (item.object != nullptr && item.object->name() == object) {
      return {item.box.center().x, item.box.center().y};
    }
  }
  ADD_FAILURE() << object << " is not laid out";
  return {0.0f, 0.0f};
}

void push_mouse(Uint32 type, SDL_FPoint at, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = static_cast<Sint32>(at.x);
    e.motion.y = static_cast<Sint32>(at.y);
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = static_cast<Sint32>(at.x);
    e.button.y = static_cast<Sint32>(at.y);
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void push_finger(Uint32 type, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 5;
  e.tfinger.x = x;
  e.tfinger.y = y;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void click(int width, int height, SDL_FPoint canvas) {
  const SDL_FPoint at = window_point(width, height, canvas.x, canvas.y);
  push_mouse(SDL_MOUSEBUTTONDOWN, at);
  push_mouse(SDL_MOUSEBUTTONUP, at);
}

void click_on(const Session& s, const char* object) {
  const SDL_FPoint at = seen_at(s, object);
  push_mouse(SDL_MOUSEBUTTONDOWN, at);
  push_mouse(SDL_MOUSEBUTTONUP, at);
}

Uint32 pixel(const SDL_Surface& s, int x, int y) {
  return static_cast<const Uint32*>(s.pixels)[y * (s.pitch / 4) + x];
}

bool inside_canvas(const view::Box& b, float width = 720.0f, float height = 1280.0f) {
  constexpr float slack = 1.0f;  // text boxes sit on whole output pixels
  return b.x >= -slack && b.y >= -slack && b.x + b.w <= width + slack &&
         b.y + b.h <= height + slack;
}

TEST(WindowDrawing, EveryScreenOfTheBuildDrawsItsLabelsAndButtonsInsideTheCanvas) {
  constexpr int kWidth = 540;
  constexpr int kHeight = 960;
  auto s = open_window(kWidth, kHeight);
  ASSERT_TRUE(s.window);
  for (int index = 0; index < static_cast<int>(s.engine().build().size()); ++index) {
    ASSERT_TRUE(s.engine().open(index));
    s.app->ads().fill_pending();
    ASSERT_FALSE(s.step());
    const std::string screen = s.engine().screen()->name();
    const auto image = s.window->capture();
    ASSERT_TRUE(image) << SDL_GetError();
    const auto& viewport = s.window->painter().viewport();

    // Each object with a label or a button is drawn once, inside the canvas, and its text
    // really is on the image: the pixels under its box are not all one colour.
    std::set<std::string> drawn_objects;
    for (const auto& d : s.window->painter().drawn()) {
      EXPECT_TRUE(inside_canvas(d.shape)) << screen << ": a shape leaves the canvas";
      if (d.object != nullptr) {
        drawn_objects.insert(d.object->name());
      }
      if (d.text.w <= 0.0f) {
        continue;
      }
      EXPECT_TRUE(inside_canvas(d.text))
          << screen << ": the text of " << (d.object ? d.object->name() : "an advert")
          << " leaves the canvas";
      const auto tl = viewport.to_output({d.text.x, d.text.y});
      const auto br = viewport.to_output({d.text.x + d.text.w, d.text.y + d.text.h});
      std::set<Uint32> colours;
      const int y1 = std::min(kHeight, static_cast<int>(br.y));
      const int x1 = std::min(kWidth, static_cast<int>(br.x));
      for (int y = std::max(0, static_cast<int>(tl.y)); y < y1; ++y) {
        for (int x = std::max(0, static_cast<int>(tl.x)); x < x1; ++x) {
          colours.insert(pixel(*image, x, y));
        }
      }
      EXPECT_GT(colours.size(), 2u)
          << screen << ": no text drawn for " << (d.object ? d.object->name() : "an advert");
    }
    // A label paired with a ball is drawn on that ball.
    for (const auto& od : s.engine().screen()->data().objects) {
      if (od.label && !od.label->pair.empty() && drawn_objects.count(od.name) == 1) {
        drawn_objects.insert(od.label->pair);
      }
    }
    // A button whose label is empty offers nothing and is not drawn (a slip's cell past its
    // game's range).
    for (const auto* object : s.engine().screen()->objects()) {
      if ((object->label || object->button) &&
          !(object->button && object->label && object->label->text().empty())) {
        EXPECT_EQ(drawn_objects.count(object->name()), 1u) << screen << ": " << object->name();
      }
    }
  }
}

TEST(WindowDrawing, TheBoardPointsAndTheTokenAreDiscsAtTheirCameraPositions) {
  auto s = open_window(720, 1280);
  ASSERT_TRUE(s.engine().open("PlayScreen9dayso"));
  ASSERT_FALSE(s.step());
  // The camera height spans the canvas height, its centre at the canvas centre, y turned
  // downwards.
  const auto camera = s.engine().screen()->data().camera;
  const float per_unit = 1280.0f / camera.height;
  const auto world_to_canvas = [&](const host::Vec3& p) {
    return SDL_FPoint{360.0f + (p.x - camera.center_x) * per_unit,
                      640.0f - (p.y - camera.center_y) * per_unit};
  };
  int points = 0;
  int tokens = 0;
  for (const auto& d : s.window->painter().drawn()) {
    if (d.kind != view::Item::Kind::Point && d.kind != view::Item::Kind::Token) {
      continue;
    }
    const auto expected = world_to_canvas(d.object->world_position());
    EXPECT_NEAR(d.shape.x + d.shape.w / 2.0f, expected.x, 0.01f) << d.object->name();
    EXPECT_NEAR(d.shape.y + d.shape.h / 2.0f, expected.y, 0.01f) << d.object->name();
    (d.kind == view::Item::Kind::Token ? tokens : points) += 1;
    if (d.kind == view::Item::Kind::Token) {
      EXPECT_EQ(d.object->name(), "Token");
    }
  }
  EXPECT_EQ(points, 10);
  EXPECT_EQ(tokens, 1);

  // The token walks: once a sequence runs, its disc is drawn where the engine has moved it.
  ASSERT_EQ(s.engine().invoke("Conquay", "clickDC"), engine::Engine::Route::Called);
  for (int i = 0; i < 30; ++i) {
    ASSERT_FALSE(s.step());
  }
  const auto* token = s.engine().screen()->find("Token");
  for (const auto& d : s.window->painter().drawn()) {
    if (d.kind == view::Item::Kind::Token) {
      EXPECT_NEAR(d.shape.x + d.shape.w / 2.0f, world_to_canvas(token->world_position()).x, 0.01f);
      EXPECT_NE(token->world_position(), (host::Vec3{4.5f, 6.25f, 0.0f}));
    }
  }
}

TEST(WindowInput, AClickReachesItsButtonThroughAnyWindowSizeAndAspect) {
  const SDL_Point sizes[] = {{1000, 700}, {720, 1280}, {400, 900}, {1920, 1080}, {333, 777}};
  for (const auto size : sizes) {
    auto s = open_window(size.x, size.y);
    ASSERT_TRUE(s.window);
    click(size.x, size.y, rect_center(s, size.x, size.y, "WalkButton"));
    ASSERT_FALSE(s.step());

    EXPECT_EQ(s.engine().screen()->name(), "Menu9dayso") << size.x << "x" << size.y;
    EXPECT_EQ(s.engine().take_log(), std::vector<std::string>{"ben2"});
  }
}

TEST(WindowInput, AClickOnTheDrawButtonOfALandscapeWindowStartsTheRoll) {
  auto s = open_window(1000, 700);
  ASSERT_TRUE(s.engine().open("PlayScreenOZlotto"));
  s.settle();
  ASSERT_EQ(s.label("Main1"), "??");
  click_on(s, "DrawButton");
  ASSERT_FALSE(s.step());
  EXPECT_NE(s.label("Main1"), "??");
}

TEST(WindowInput, APressFiresOnceOnReleaseOverTheButtonItBeganOn) {
  constexpr int kW = 1000;
  constexpr int kH = 700;
  struct Pointer {
    Uint32 type;
    const char* over;  // a Home button, or nullptr for the bar beside the canvas
    Uint32 which = 0;
  };
  struct Case {
    const char* name;
    std::vector<Pointer> events;
    std::vector<std::string> log;
  };
  const Case cases[] = {
      {"down and up on one button",
       {{SDL_MOUSEBUTTONDOWN, "TimedButton"}, {SDL_MOUSEBUTTONUP, "TimedButton"}},
       {"ben1"}},
      {"released over another button",
       {{SDL_MOUSEBUTTONDOWN, "TimedButton"}, {SDL_MOUSEBUTTONUP, "WalkButton"}},
       {}},
      {"slid off and back before release",
       {{SDL_MOUSEBUTTONDOWN, "TimedButton"},
        {SDL_MOUSEMOTION, "WalkButton"},
        {SDL_MOUSEMOTION, "TimedButton"},
        {SDL_MOUSEBUTTONUP, "TimedButton"}},
       {"ben1"}},
      {"begun in the bar beside the canvas",
       {{SDL_MOUSEBUTTONDOWN, nullptr}, {SDL_MOUSEBUTTONUP, "TimedButton"}},
       {}},
      {"a release with no press", {{SDL_MOUSEBUTTONUP, "TimedButton"}}, {}},
      {"mouse events made from a touch",
       {{SDL_MOUSEBUTTONDOWN, "TimedButton", SDL_TOUCH_MOUSEID},
        {SDL_MOUSEBUTTONUP, "TimedButton", SDL_TOUCH_MOUSEID}},
       {}},
  };
  for (const auto& c : cases) {
    auto s = open_window(kW, kH);
    ASSERT_TRUE(s.window);
    for (const auto& e : c.events) {
      const SDL_FPoint at = e.over != nullptr
                                ? window_point(kW, kH, rect_center(s, kW, kH, e.over).x,
                                               rect_center(s, kW, kH, e.over).y)
                                : SDL_FPoint{20.0f, 350.0f};
      push_mouse(e.type, at, e.which);
    }
    ASSERT_FALSE(s.step());
    EXPECT_EQ(s.engine().take_log(), c.log) << c.name;
  }
}

TEST(WindowInput, ATapPressesOnceAndShowsTheButtonHeldUntilReleased) {
  constexpr int kW = 450;
  constexpr int kH = 800;
  auto s = open_window(kW, kH);
  s.settle();
  const auto text_middle = [&] {
    for (const auto& d : s.window->painter().drawn()) {
      if (d.object != nullptr && d.object->name() == "TimedButton") {
        return d.text.y + d.text.h / 2.0f;
      }
    }
    return -1.0f;
  };
  const float resting = text_middle();
  const SDL_FPoint c = rect_center(s, kW, kH, "TimedButton");
  const SDL_FPoint at = window_point(kW, kH, c.x, c.y);
  push_finger(SDL_FINGERDOWN, at.x / kW, at.y / kH);
  ASSERT_FALSE(s.step());
  EXPECT_TRUE(s.engine().take_log().empty());
  // Held: the face, and its text with it, has sunk towards its shadow.
  EXPECT_NEAR(text_middle() - resting, 4.0f, 1.0f);
  push_finger(SDL_FINGERUP, at.x / kW, at.y / kH);
  ASSERT_FALSE(s.step());
  EXPECT_EQ(s.engine().take_log(), std::vector<std::string>{"ben1"});
  EXPECT_EQ(s.engine().screen()->name(), "Menu");
}

TEST(WindowInput, AShownInterstitialTakesEveryPressAndItsCloseControlClosesIt) {
  constexpr int kW = 600;
  constexpr int kH = 900;
  auto s = open_window(kW, kH);
  ASSERT_TRUE(s.engine().open("PlayScreenOZlotto"));
  s.app->ads().fill_pending();
  ASSERT_EQ(s.engine().press("AdButton"), engine::Engine::Route::Called);
  ASSERT_TRUE(s.app->ads().shown_interstitial());
  s.settle();

  click(kW, kH, rect_center(s, kW, kH, "DrawButton"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(s.step());
  }
  EXPECT_EQ(s.label("Main1"), "??") << "the draw button under the advert was pressed";
  EXPECT_TRUE(s.app->ads().shown_interstitial());

  view::Box close;
  for (const auto& d : s.window->painter().drawn()) {
    if (d.kind == view::Item::Kind::Close) {
      close = d.shape;
    }
  }
  ASSERT_GT(close.w, 0.0f);
  EXPECT_TRUE(inside_canvas(close, s.window->layout().width, s.window->layout().height));
  click(kW, kH, {close.x + close.w / 2.0f, close.y + close.h / 2.0f});
  ASSERT_FALSE(s.step());
  EXPECT_FALSE(s.app->ads().shown_interstitial());
  // And the screen takes presses again.
  click(kW, kH, rect_center(s, kW, kH, "DrawButton"));
  ASSERT_FALSE(s.step());
  EXPECT_NE(s.label("Main1"), "??");
}

// The AD entry, and "No thanks" beside it, show only while the interstitial it shows has loaded:
// neither before the fill, both once it has arrived, neither once "No thanks" has destroyed it or
// on a reopened screen whose load failed.
TEST(WindowDrawing, TheAdvertEntryShowsOnlyWhileItsInterstitialIsLoaded) {
  constexpr int kW = 540;
  constexpr int kH = 960;
  for (const char* screen : {"PlayScreenOZlotto", "PlayScreen9dayso"}) {
    auto s = open_window(kW, kH);
    ASSERT_TRUE(s.engine().open(screen));
    const auto shown = [&] {
      EXPECT_FALSE(s.step());
      int ad = 0;
      int decline = 0;
      for (const auto& item : s.window->layout().items) {
        ad += item.object != nullptr && item.object->name() == "AdButton" ? 1 : 0;
        decline += item.object != nullptr && item.object->name() == "NoAdButton" ? 1 : 0;
      }
      EXPECT_EQ(ad, decline) << screen << ": AD and No thanks show together";
      return ad == 1;
    };
    EXPECT_FALSE(shown()) << screen << ": before the fill";
    s.app->ads().fill_pending();
    EXPECT_TRUE(shown()) << screen << ": filled";
    ASSERT_EQ(s.engine().press("NoAdButton"), engine::Engine::Route::Called);
    EXPECT_FALSE(shown()) << screen << ": destroyed";
    ASSERT_TRUE(s.engine().open(screen));
    s.app->ads().fail_pending();
    EXPECT_FALSE(shown()) << screen << ": failed";
  }
}

TEST(WindowText, ALabelIsRasterisedOnlyWhenItsTextChanges) {
  auto s = open_window(720, 1280);
  ASSERT_TRUE(s.engine().open("PlayScreenOZlotto"));
  ASSERT_FALSE(s.step());
  const auto made = [&] { return s.window->painter().text_textures_created(); };
  const std::uint64_t first = made();
  EXPECT_GT(first, 0u);
  for (int i = 0; i < 5; ++i) {
    ASSERT_FALSE(s.step());
  }
  EXPECT_EQ(made(), first) << "steady frames made textures";

  auto* main1 = s.engine().screen()->find("Main1");
  main1->label->set_text("??");  // the text it already shows
  ASSERT_FALSE(s.step());
  EXPECT_EQ(made(), first);
  main1->label->set_text("42");
  ASSERT_FALSE(s.step());
  ASSERT_FALSE(s.step());
  EXPECT_EQ(made(), first + 1);
  main1->label->set_text("42");
  ASSERT_FALSE(s.step());
  EXPECT_EQ(made(), first + 1);
}

TEST(WindowText, ALabelTooWideForItsPlaceIsDrawnSmallerDownToTheLeastSizeThenWraps) {
  auto loaded = window::Fonts::load(view::kDefaultFont, view::kDefaultBoldFont);
  ASSERT_TRUE(loaded) << loaded.problem().str();
  auto fonts = std::move(*loaded);
  const window::Owned<SDL_Surface> target(
      SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888));
  const window::Owned<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  window::TextCache cache(renderer.get(), *fonts);
  const SDL_Color white{255, 255, 255, 255};
  const std::string text = "Timed draws and digit walks";
  const auto get = [&](const std::string& shown, int pixels, int max_width,
                       int least) -> const window::TextCache::Entry& {
    return cache.get(true, shown + std::to_string(max_width) + "/" + std::to_string(least), shown,
                     pixels, max_width, least, false, white);
  };
  const int natural = get(text, 40, 0, 0).width;
  ASSERT_GT(natural, 200);
  struct Case {
    const char* what;
    int max_width;
    int least;     // the least size it may be drawn at, 0 for none
    int at_least;  // the drawn width lies within [at_least, at_most]
    int at_most;
    int lines;  // the lines it is drawn on: one, or at least this many
  };
  for (const Case& c : {
           Case{"room to spare", natural + 50, 0, natural, natural, 1},
           Case{"just room", natural, 0, natural, natural, 1},
           Case{"a pixel short", natural - 1, 0, natural * 9 / 10, natural - 1, 1},
           Case{"half the room", natural / 2, 0, natural * 4 / 10, natural / 2, 1},
           Case{"a pixel short, the least size far below", natural - 1, 12, natural * 9 / 10,
                natural - 1, 1},
           Case{"half the room, the least size above half", natural / 2, 30, natural / 4,
                natural / 2, 2},
           Case{"a third of the room at the size asked", natural / 3, 40, natural / 5, natural / 3,
                3},
       }) {
    const window::TextCache::Entry& drawn = get(text, 40, c.max_width, c.least);
    EXPECT_GE(drawn.width, c.at_least) << c.what;
    EXPECT_LE(drawn.width, c.at_most) << c.what;
    EXPECT_GE(drawn.drawn_pixels, c.least) << c.what;
    if (c.lines == 1) {
      EXPECT_EQ(drawn.lines, 1) << c.what;
    } else {
      EXPECT_GE(drawn.lines, c.lines) << c.what;
      EXPECT_GE(drawn.height, c.lines * drawn.line_skip - 2) << c.what;
    }
  }
  // Past a few tries it is drawn at the smallest size tried, not left out; with a least size a
  // word wider than the room is broken where it meets the edge.
  EXPECT_GT(get(std::string(300, 'W'), 40, 20, 0).width, 0);
  const window::TextCache::Entry& broken = get(std::string(40, 'W'), 20, 100, 20);
  EXPECT_LE(broken.width, 100);
  EXPECT_GT(broken.lines, 1);
}

// The first frame makes its texts on threads, a later one on the drawing thread: every screen,
// and a label too wide for its place (made smaller by the drawing thread after all), comes out
// the same to the pixel either way.
TEST(WindowText, TheFirstFrameDrawsItsTextsOnThreadsAsALaterFrameDoesAlone) {
  auto s = open_window(720, 1280);
  auto loaded = window::Fonts::load(view::kDefaultFont, view::kDefaultBoldFont);
  ASSERT_TRUE(loaded) << loaded.problem().str();
  auto fonts = std::move(*loaded);
  const auto pixels_of = [&](const view::Layout& layout, bool first) {
    const window::Owned<SDL_Surface> target(
        SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888));
    const window::Owned<SDL_Renderer> renderer(SDL_CreateSoftwareRenderer(target.get()));
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    window::Painter painter(renderer.get(), *fonts);
    if (!first) {
      painter.paint(view::Layout{}, view::PressTracker{});  // a frame before, with no text
    }
    painter.paint(layout, view::PressTracker{});
    SDL_RenderFlush(renderer.get());
    const auto* bytes = static_cast<const std::uint8_t*>(target->pixels);
    return std::vector<std::uint8_t>(bytes, bytes + target->pitch * target->h);
  };
  view::Stage stage;
  stage.output_width = 720;
  stage.output_height = 1280;
  for (std::size_t i = 0; i < s.engine().build().size(); ++i) {
    ASSERT_TRUE(s.engine().open(i));
    if (i == 0) {
      s.engine().screen()->find("Title")->label->set_text(std::string(60, 'W'));
    }
    view::Layout layout;
    view::build_layout(s.engine(), s.app->ads(), layout, stage);
    EXPECT_TRUE(pixels_of(layout, true) == pixels_of(layout, false))
        << "screen " << i << " differs on its first frame";
  }
}

TEST(WindowRenderer, SoftwareRasterisersAreToldFromGpus) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer (swrast)", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"", false},
  };
  for (const auto& [name, software] : cases) {
    EXPECT_EQ(window::software_rasteriser(name), software) << name;
  }
}

// Without a display the window draws in software even when SDL_RENDER_DRIVER names a GL driver,
// and --renderer software holds anywhere.
TEST(WindowRenderer, NoDisplayOrTheSoftwareChoiceDrawsWithTheSoftwareRenderer) {
  const bool offscreen = std::getenv("LOTTO_TEST_VIDEODRIVER") == nullptr;
  const ScopedEnv gl("SDL_RENDER_DRIVER", "opengl");
  for (const auto choice : {view::Renderer::Automatic, view::Renderer::Software}) {
    if (choice == view::Renderer::Automatic && !offscreen) {
      continue;  // a real display may have a real GPU
    }
    app::Setup setup = source_setup();
    std::ostringstream err;
    const auto app = app::App::create(setup, err, "test");
    ASSERT_TRUE(app) << err.str();
    app->engine().open(0);
    view::WindowOptions options;
    options.width = 360;
    options.height = 640;
    options.renderer = choice;
    const auto w = window::Window::open(*app, options, err, "test");
    ASSERT_TRUE(w) << err.str();
    SDL_RendererInfo info{};
    ASSERT_EQ(SDL_GetRendererInfo(w->painter().renderer(), &info), 0);
    EXPECT_STREQ(info.name, "software");
    EXPECT_EQ(w->step(), std::nullopt);
  }
}

// A frame that would draw what the window already shows is neither drawn nor presented; every
// kind of change that shows is presented in the frame it happens, and only then.
TEST(WindowIdle, OnlyAFrameThatShowsSomethingNewIsPresented) {
  constexpr int kW = 360;
  constexpr int kH = 640;
  auto s = open_window(kW, kH);
  const auto presents = [&s] {
    EXPECT_FALSE(s.step());
    return s.window->presented();
  };
  EXPECT_TRUE(presents()) << "the first frame";
  EXPECT_FALSE(presents()) << "a frame with nothing new";
  s.settle();  // past the moment after a screen opens in which presses are ignored
  const auto window_event = [](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  };
  const SDL_FPoint button = window_point(kW, kH, rect_center(s, kW, kH, "WalkButton").x,
                                         rect_center(s, kW, kH, "WalkButton").y);
  struct Case {
    const char* name;
    std::function<void()> change;
    bool shows;
  };
  const Case cases[] = {
      {"a label's new text", [&] { s.engine().screen()->find("Title")->label->set_text("Lotto?"); },
       true},
      {"the text it already shows",
       [&] { s.engine().screen()->find("Title")->label->set_text("Lotto?"); }, false},
      {"a button held down", [&] { push_mouse(SDL_MOUSEBUTTONDOWN, button); }, true},
      {"the pointer leaving it",
       [&] {
         push_mouse(SDL_MOUSEMOTION, {1.0f, 1.0f});
       },
       true},
      {"the press let go away from it",
       [&] {
         push_mouse(SDL_MOUSEBUTTONUP, {1.0f, 1.0f});
       },
       false},
      {"the window exposed", [&] { window_event(SDL_WINDOWEVENT_EXPOSED); }, true},
      {"the window resized", [&] { SDL_SetWindowSize(s.window->sdl_window(), 400, 640); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    EXPECT_EQ(presents(), c.shows);
    EXPECT_FALSE(presents()) << "the frame after";
  }

  // A play screen: its banner shows when it fills, and a walking token is presented every frame.
  s.engine().open("PlayScreen9dayso");
  EXPECT_TRUE(presents());
  EXPECT_FALSE(presents());
  s.app->ads().fill_pending();
  EXPECT_TRUE(presents()) << "the banner filled";
  EXPECT_FALSE(presents());
  s.engine().press("DCButton");
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(presents()) << "walking frame " << frame;
  }
}

// In software a changed frame is drawn only where it changed, over the pixels of the frame
// before: after many such frames the window must hold exactly what a whole redraw gives.
TEST(WindowIdle, AFrameDrawnOnlyWhereItChangedIsTheWholeFrame) {
  struct Case {
    const char* screen;
    const char* press;
    int width;
    int height;
  };
  const Case cases[] = {{"PlayScreenOZlotto", "DrawButton", 360, 640},
                        {"PlayScreen9dayso", "DCButton", 360, 640},
                        {"PlayScreen9dayso", "DCButton", 1000, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.screen) + " " + std::to_string(c.width));
    auto s = open_window(c.width, c.height);
    s.engine().open(c.screen);
    ASSERT_FALSE(s.step());
    s.app->ads().fill_pending();
    s.engine().press(c.press);
    int partial = 0;
    for (int frame = 0; frame < 45; ++frame) {
      ASSERT_FALSE(s.step());
      partial += s.window->presented() ? 1 : 0;
    }
    ASSERT_GT(partial, 40);
    if (auto* token = s.engine().screen()->find("Token")) {
      token->translate({-2.0f, 1.5f, 0.0f});  // a leap: where it stood must be drawn again too
      ASSERT_FALSE(s.step());
      ASSERT_TRUE(s.window->presented());
    }
    SDL_Renderer* renderer = s.window->painter().renderer();
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    std::vector<Uint32> shown(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    ASSERT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), w * 4), 0);
    const auto whole = s.window->capture();
    ASSERT_TRUE(whole);
    int differ = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        differ += shown[static_cast<std::size_t>(y * w + x)] != pixel(*whole, x, y) ? 1 : 0;
      }
    }
    EXPECT_EQ(differ, 0) << "pixels that a whole redraw draws otherwise";
  }
}

TEST(WindowLoop, TheLoopEndsWithTheAppsExitCodeOrZeroWhenTheWindowCloses) {
  {
    auto s = open_window(500, 800);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_EQ(s.window->run(), 0);
    EXPECT_FALSE(s.engine().exit_code());
  }
  {
    auto s = open_window(500, 800);
    click(500, 800, rect_center(s, 500, 800, "QuitButton"));
    EXPECT_EQ(s.window->run(), 0);
    EXPECT_EQ(s.engine().exit_code(), 0);
  }
}

// The command line with the window linked in, as the table of a build that links it has it.
CliRun lotto(std::vector<std::string> args) {
  static const cli::Frontend table[] = {{"window", &window::play, &window::shot}};
  return run_lotto(std::move(args), cli::Frontends{table, nullptr});
}

TEST(WindowCommands, MissingFontsAndDisplaysEndWithCodeOneAndNameTheFix) {
  // A missing file, a folder, an empty file and a file that is not a font.
  const std::string scratch = testing::TempDir() + "/fonts";
  std::filesystem::create_directories(scratch);
  std::ofstream(scratch + "/empty.ttf").close();
  std::ofstream(scratch + "/text.ttf") << "not a font\n";
  const std::pair<std::string, const char*> fonts[] = {
      {"/nonexistent/font.ttf", "cannot read the font file"},
      {scratch, "cannot read the font file"},
      {scratch + "/empty.ttf", "cannot read the font file"},
      {scratch + "/text.ttf", "is not a font SDL_ttf can open"},
  };
  for (const auto& [file, message] : fonts) {
    const auto font = lotto({"play", "--font", file});
    EXPECT_EQ(font.code, 1) << file;
    EXPECT_NE(font.err.find(message), std::string::npos) << font.err;
    EXPECT_NE(font.err.find("--font FILE"), std::string::npos) << font.err;
  }

  // A video driver that is not there, and no display at all (where SDL would fall back on its
  // offscreen driver unasked, and show nothing).
  struct Case {
    const char* driver;  // SDL_VIDEODRIVER, or nullptr for none
    const char* message;
  };
  const Case cases[] = {{"no-such-display", "cannot open a window"},
                        {nullptr, "there is no display"}};
  const ScopedEnv display("DISPLAY", std::nullopt);
  const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
  const ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  for (const auto& c : cases) {
    video.set(c.driver != nullptr ? std::optional<std::string>(c.driver) : std::nullopt);
    const auto display = lotto({"play"});
    EXPECT_EQ(display.code, 1);
    EXPECT_NE(display.err.find(c.message), std::string::npos) << display.err;
    EXPECT_NE(display.err.find("lotto run"), std::string::npos) << display.err;
    EXPECT_NE(display.err.find("SDL_VIDEODRIVER=offscreen"), std::string::npos) << display.err;
  }
}

// The screens are checked while the window opens: a broken one still ends play with the
// screens' own error and code, before anything is shown, and before any error of the display.
TEST(WindowCommands, PlayRefusesBrokenScreensWhetherOrNotAWindowCanOpen) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lotto_broken_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::copy(fs::path(LOTTO_SOURCE_DIR) / "screens", dir,
           fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  std::ofstream(dir / "Menu.json") << "{ \"name\": \"Menu\", ";  // cut short
  const ScopedEnv video("SDL_VIDEODRIVER", std::nullopt);
  for (const char* driver : {"offscreen", "no-such-display"}) {
    video.set(driver);
    const auto r = lotto({"play", "--screens", dir.string(), "--frames", "1"});
    EXPECT_EQ(r.code, 3) << driver << ": " << r.err;
    EXPECT_NE(r.err.find("Menu.json"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("window"), std::string::npos) << r.err;
  }
  fs::remove_all(dir);
}

TEST(WindowCommands, ShotWritesThePngOfTheScreenAfterItsScript) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lotto_shot_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / "draw.txt").string();
  std::ofstream(script) << "press DrawButton\nframes 400\n";
  const std::string bad_script = (dir / "bad.txt").string();
  std::ofstream(bad_script) << "frames 1\nfly away\n";

  struct Case {
    std::vector<std::string> args;
    int code;
    int width;  // of the image written, 0 for none
    int height;
    std::string message;
  };
  const std::string png = (dir / "shot.png").string();
  const Case cases[] = {
      {{"shot", "Home", "--out", png}, 0, 720, 1280, ""},
      {{"shot", "5", "--out", png, "--size", "1000x700", "--seed", "3"}, 0, 1000, 700, ""},
      {{"shot", "PlayScreenOZlotto", "--out", png, "--script", script}, 0, 720, 1280, ""},
      {{"shot", "Nowhere", "--out", png}, 2, 0, 0, "no screen \"Nowhere\""},
      {{"shot", "Home"}, 2, 0, 0, "--out FILE.png"},
      {{"shot", "Home", "--out", png, "--size", "720by1280"}, 2, 0, 0, "WIDTHxHEIGHT"},
      {{"shot", "Home", "--out", png, "--script", bad_script}, 2, 0, 0, "bad.txt:2: unknown"},
      {{"shot", "Home", "--out", (dir / "none" / "x.png").string()},
       1,
       0,
       0,
       "cannot write \"" + (dir / "none" / "x.png").string() + "\": the folder \"" +
           (dir / "none").string() + "\" does not exist"},
      // A device is refused, not written into: /dev/full used to take the PNG and say exit 0.
      {{"shot", "Home", "--out", "/dev/full"},
       1,
       0,
       0,
       "cannot write \"/dev/full\": is not a regular file"},
      {{"shot", "Home", "--out", dir.string()}, 1, 0, 0, "is a directory"},
  };
  for (const auto& c : cases) {
    fs::remove(png);
    const auto r = lotto(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[1] << " " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    if (c.width == 0) {
      EXPECT_FALSE(fs::exists(png));
      continue;
    }
    // Read back whole by libpng, which refuses a truncated or corrupt file.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_file(&image, png.c_str()), 0) << image.message;
    EXPECT_EQ(image.width, static_cast<png_uint_32>(c.width));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(c.height));
    image.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0)
        << image.message;
    png_image_free(&image);
  }
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The RGB pixels of a PNG, read whole by libpng.
std::vector<unsigned char> read_rgb(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  EXPECT_NE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr), 0) << image.message;
  png_image_free(&image);
  return pixels;
}

// A shown interstitial covers the whole window, the revealed draw's lines, check and QR code with
// the rest: drawn over a revealed draw it gives the very pixels it gives over a screen not yet
// played, at every size and shape.
TEST(WindowDrawing, AShownInterstitialCoversEverythingARevealedDrawShows) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lotto_over_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const std::string revealed = (dir / "revealed.txt").string();
  const std::string fresh = (dir / "fresh.txt").string();
  const std::string bare = (dir / "bare.txt").string();
  const std::string reveal =
      "press TicketButton\nframes 1\npress QuickButton\npress PlayButton\nframes 1\n"
      "press DrawButton\nframes 700\n";
  const std::string advert = "ads fill\npress AdButton\nframes 1\n";
  std::ofstream(bare) << reveal;
  std::ofstream(revealed) << reveal << advert;
  std::ofstream(fresh) << advert;
  const std::string under = (dir / "under.png").string();
  const std::string over = (dir / "over.png").string();
  const std::string plain = (dir / "plain.png").string();
  for (const char* size : {"360x640", "390x844", "412x915", "844x390", "1080x1920", "1920x1080",
                           "540x960", "960x540"}) {
    SCOPED_TRACE(size);
    const auto shot = [&](const std::string& script, const std::string& out) {
      const auto r = lotto({"shot", "PlayScreenOZlotto", "--script", script, "--out", out, "--size",
                            size, "--seed", "9"});
      ASSERT_EQ(r.code, 0) << r.err;
    };
    shot(revealed, over);
    shot(fresh, plain);
    const auto a = read_rgb(over);
    const auto b = read_rgb(plain);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      differ += a[i] != b[i] ? 1 : 0;
    }
    EXPECT_EQ(differ, 0u) << "channels of the revealed draw show through the advert";
    // The fixture is a reveal: without the advert its lines and code are there to cover.
    shot(bare, under);
    EXPECT_NE(read_rgb(under), b);
  }
  fs::remove_all(dir);
}

TEST(WindowCommands, AShotIntoAReadOnlyFolderFailsAndLeavesNothing) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permission bits do not stop root";
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("lotto_shot_ro_" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const auto r = lotto({"shot", "Home", "--out", (dir / "x.png").string()});
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(r.code, 1) << r.err;
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::is_empty(dir));
  fs::remove_all(dir);
}

// Screen data at the edge of every limit the checker sets (largest labels and longest texts,
// rects and positions at their bounds, the tightest camera) draws at every size up to 8K in
// both orientations, under the sanitizers too.
TEST(WindowCommands, ScreenDataAtTheLimitsDrawsAtEveryWindowSize) {
  namespace fs = std::filesystem;
  const std::string screens = std::string(LOTTO_TEST_DATA) + "/extreme";
  const fs::path png =
      fs::temp_directory_path() / ("lotto_extreme_" + std::to_string(getpid()) + ".png");
  for (const char* size :
       {"1x1", "9x16", "3x700", "720x1280", "1280x720", "4320x7680", "7680x4320"}) {
    const auto r =
        lotto({"shot", "Home", "--screens", screens, "--size", size, "--out", png.string()});
    EXPECT_EQ(r.code, 0) << size << ": " << r.err;
    EXPECT_TRUE(fs::is_regular_file(png)) << size;
    fs::remove(png);
  }
}

// The whole app by clicks alone, in a window of another shape than the canvas: from home through
// each menu into every game, playing it, replaying it, back home, and out by the quit button.
TEST(WindowTour, EveryGameIsReachedPlayedAndLeftByClicksAlone) {
  constexpr int kW = 900;
  constexpr int kH = 900;
  auto s = open_window(kW, kH);
  s.settle();
  const auto press = [&](const char* button, int frames = 1) {
    ASSERT_NE(s.engine().screen()->find(button), nullptr)
        << button << " on " << s.engine().screen()->name();
    click_on(s, button);
    for (int i = 0; i < frames; ++i) {
      ASSERT_FALSE(s.step());
    }
    s.settle();
  };
  // What the session's seed draws: each timed game's first main number, and the first and last
  // digits of each walk.
  const char* main1[] = {"01", "21", "02", "18", "05", "02"};
  const std::pair<const char*, const char*> walked[] = {{"1", "2"}, {"1", "5"}, {"1", "4"},
                                                        {"2", "3"}, {"0", "7"}, {"1", "3"}};
  for (int game = 1; game <= 6; ++game) {
    press("TimedButton");
    press(("Game" + std::to_string(game) + "Button").c_str());
    const std::string name = s.engine().screen()->name();
    press("DrawButton", 301);
    EXPECT_EQ(s.label("Main1"), main1[game - 1]) << name;
    press("ReplayButton");
    EXPECT_EQ(s.engine().screen()->name(), name);
    EXPECT_EQ(s.label("Main1"), "??") << name;  // a fresh draw
    press("HomeButton");
    EXPECT_EQ(s.engine().screen()->index(), 0);
  }
  for (int game = 1; game <= 6; ++game) {
    press("WalkButton");
    press(("Game" + std::to_string(game) + "Button").c_str());
    const std::string name = s.engine().screen()->name();
    // Each sequence runs until the controller says it has ended.
    const auto walk = [&](const char* button) {
      press(button);
      const digitwalk::DigitWalk* controller = nullptr;
      for (const auto& c : s.engine().screen()->components()) {
        if (c.type->name.rfind("Conquay", 0) == 0) {
          controller = static_cast<const digitwalk::DigitWalk*>(c.component.get());
        }
      }
      ASSERT_NE(controller, nullptr) << name;
      for (int i = 0; i < 1500 && controller->running; ++i) {
        ASSERT_FALSE(s.step());
      }
      EXPECT_FALSE(controller->running) << name << " " << button;
    };
    walk("DCButton");
    walk("LoButton");
    EXPECT_EQ(s.label("Digit0"), walked[game - 1].first) << name;
    EXPECT_EQ(s.label("Digit23"), walked[game - 1].second) << name;
    press("ReplayButton");
    EXPECT_EQ(s.label("Digit0"), "?") << name;
    press("HomeButton");
    EXPECT_EQ(s.engine().screen()->index(), 0);
  }
  click_on(s, "QuitButton");
  EXPECT_EQ(s.step(), 0);
}

}  // namespace
