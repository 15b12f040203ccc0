// The glyphs every language needs, and every screen in the testers' language, where each message is
// accented, 40% longer and in brackets: a text with letters and no brackets bypassed the catalogue,
// and a text that does not fit its room would not fit a longer translation.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/options.hpp"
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

// The code points of UTF-8 text (a malformed byte stands for itself, and is then missing).
std::vector<std::uint32_t> code_points(std::string_view text) {
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    std::uint32_t c = n == 1 ? b : b & (0x7Fu >> n);
    for (int k = 1; k < n && i + static_cast<std::size_t>(k) < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3Fu);
    }
    out.push_back(c);
    i += static_cast<std::size_t>(n);
  }
  return out;
}

// Every letter of every shipped catalogue, and of the testers' language, is in both the
// window's fonts: no translation draws as empty boxes.
TEST(Glyphs, TheWindowsFontsHoldEveryLetterOfEveryCatalogue) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  for (const char* path : {view::kDefaultFont, view::kDefaultBoldFont}) {
    TTF_Font* font = TTF_OpenFont(path, 24);
    ASSERT_NE(font, nullptr) << path << ": " << TTF_GetError();
    std::size_t checked = 0;
    for (const view::ShippedCatalogue& shipped : view::shipped_catalogues()) {
      view::Catalogue::Problem problem;
      const auto catalogue = view::Catalogue::read(shipped.mo, problem);
      ASSERT_TRUE(catalogue) << shipped.language;
      for (const auto& [msgid, msgstr] : catalogue->messages()) {
        if (msgid.empty()) {
          continue;  // the header
        }
        for (const std::string& text : {std::string(msgstr), view::pseudo_text(msgid)}) {
          for (const std::uint32_t c : code_points(text)) {
            if (c >= 0x20) {
              ++checked;
              EXPECT_TRUE(TTF_GlyphIsProvided32(font, c) != 0)
                  << path << " lacks U+" << std::hex << c << " of " << shipped.language << ": \""
                  << std::string(msgstr) << "\"";
            }
          }
        }
      }
    }
    EXPECT_GT(checked, 1000u);
    TTF_CloseFont(font);
  }
  TTF_Quit();
}

}  // namespace
