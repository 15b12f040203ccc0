// Every screen in the testers' language, where each message is accented, 40% longer and in
// brackets: a text with letters and no brackets bypassed the catalogue, and a text that does not
// fit its room would not fit a longer translation.

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/catalogue.hpp"
#include "test_app.hpp"

namespace {

constexpr float kLeastText = 12.0f;

// A text that is a message: letters other than a draw code's hex digits ("8167 fe01").
bool has_letters(const std::string& text) {
  const bool code = text.find_first_not_of("0123456789abcdef ") == std::string::npos;
  for (const char c : text) {
    if (code) {
      break;
    }
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (static_cast<unsigned char>(c) & 0x80u)) {
      return true;
    }
  }
  return false;
}

// The texts the window had to draw below a readable size to keep them in their boxes: the
// English layout's own test holds English to that size; here they are listed, the room a
// longer language needs.
std::vector<std::string> squeezed;

void check(window::Window& window, int width, int height, const std::string& where) {
  for (const auto& t : window.texts()) {
    const std::string what = where + ": " + t.name + " \"" + t.text + "\"";
    if (has_letters(t.text) && t.text != "\xC3\x97") {
      EXPECT_TRUE(t.text.front() == '[' && t.text.back() == ']')
          << what << " bypassed the catalogue";
    }
    if (t.size < kLeastText - 0.01f) {
      squeezed.push_back(what + " at " + std::to_string(t.size));
    }
    EXPECT_TRUE(t.drawn.x >= -0.5f && t.drawn.x + t.drawn.w <= static_cast<float>(width) + 0.5f &&
                t.drawn.y >= -0.5f && t.drawn.y + t.drawn.h <= static_cast<float>(height) + 0.5f)
        << what << " runs off the window";
    EXPECT_TRUE(t.drawn.x >= t.room.x - 0.5f && t.drawn.x + t.drawn.w <= t.room.x + t.room.w + 0.5f)
        << what << " runs out of its box";
  }
}

TEST(Pseudo, EveryScreenShowsOnlyCataloguedTextThatFits) {
  view::use_language(view::kPseudoLanguage);
  const auto app = make_app(seeded(11));
  view::WindowOptions options;
  options.width = 390;
  options.height = 844;
  options.mute = true;
  std::ostringstream err;
  auto window = window::Window::open(*app, options, err, "test");
  ASSERT_TRUE(window) << err.str();
  const auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      ASSERT_FALSE(window->step());
    }
  };
  engine::Engine& engine = app->engine();
  for (int index = 0; index < static_cast<int>(engine.build().size()); ++index) {
    ASSERT_TRUE(engine.open(index));
    app->ads().fill_pending();
    frames(1);
    const std::string name = engine.screen()->name();
    check(*window, options.width, options.height, name);
    for (const char* press : {"DrawButton", "FirstButton", "SecondButton"}) {
      if (engine.press(press) == engine::Engine::Route::Called) {
        frames(420);
        check(*window, options.width, options.height, name + " after " + press);
      }
    }
    if (engine.press("AdButton") == engine::Engine::Route::Called) {
      frames(1);
      check(*window, options.width, options.height, name + " advert");
    }
  }
  ASSERT_TRUE(engine.open("PlayScreenOZlotto"));
  ASSERT_EQ(engine.press("TicketButton"), engine::Engine::Route::Called);
  frames(2);
  check(*window, options.width, options.height, "Ticket, none picked");
  engine.press("QuickButton");
  frames(2);
  check(*window, options.width, options.height, "Ticket, picked");
  view::use_language("en");
  std::cout << squeezed.size() << " texts drawn below " << kLeastText
            << " window px to fit in the testers' language\n";
  for (const std::string& s : squeezed) {
    std::cout << "  " << s << "\n";
  }
}

}  // namespace
