// The glyphs every language needs, and every screen in the testers' language, where each message is
// accented, 40% longer and in brackets: a text with letters and no brackets bypassed the catalogue,
// and a text that does not fit its room would not fit a longer translation.

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "cli/environment.hpp"
#include "environment.hpp"
#include "frontend/sdl/commands.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/options.hpp"
#include "scratch_path.hpp"
#include "test_app.hpp"
#include "windowed.hpp"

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

// Every text shown now, in the testers' language: catalogued, at least a readable size however
// long its translation, and inside its box and the window; gives the smallest size met.
float check(window::Window& window, int width, int height, const std::string& where) {
  float smallest = 1e9f;
  std::map<std::string, float> list_size;  // "Row12" and "Row3" are rows of one list
  for (const auto& t : window.texts()) {
    const std::string what = where + ": " + t.name + " \"" + t.text + "\"";
    if (has_letters(t.text) && t.text != "\xC3\x97") {
      EXPECT_TRUE(t.text.front() == '[' && t.text.back() == ']')
          << what << " bypassed the catalogue";
    }
    smallest = std::min(smallest, t.size);
    EXPECT_GE(t.size, kLeastText - 0.01f) << what << " is drawn smaller to fit";
    EXPECT_TRUE(t.drawn.x >= -0.5f && t.drawn.x + t.drawn.w <= static_cast<float>(width) + 0.5f &&
                t.drawn.y >= -0.5f && t.drawn.y + t.drawn.h <= static_cast<float>(height) + 0.5f)
        << what << " runs off the window";
    // Across its room, and its middle within it: wrapped lines are centred on their box.
    EXPECT_TRUE(t.drawn.x >= t.room.x - 0.5f &&
                t.drawn.x + t.drawn.w <= t.room.x + t.room.w + 0.5f &&
                t.drawn.center().y >= t.room.y && t.drawn.center().y <= t.room.y + t.room.h)
        << what << " runs out of its box";
    std::string list = t.name;
    while (!list.empty() && list.back() >= '0' && list.back() <= '9') {
      list.pop_back();
    }
    if (list != t.name && !list.empty()) {
      const auto [it, first] = list_size.emplace(list, t.size);
      EXPECT_TRUE(first || std::abs(it->second - t.size) <= 0.5f)
          << what << ": its list's rows are " << it->second << " and " << t.size;
    }
  }
  return smallest;
}

TEST(Pseudo, EveryScreenShowsOnlyCataloguedTextThatFitsAtPhoneSizes) {
  view::use_language(view::kPseudoLanguage);
  struct Restore {
    ~Restore() { view::use_language("en"); }
  } const restore;
  const std::pair<int, int> sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}};
  for (const auto& size : sizes) {
    // Named copies, not a structured binding: the lambdas below capture them.
    const int width = size.first;
    const int height = size.second;
    const std::string at = " at " + std::to_string(width) + "x" + std::to_string(height);
    lotto_test::Windowed shown(seeded(11), width, height, /*mute=*/true);
    ASSERT_TRUE(shown.window);
    const auto& app = shown.app;
    const auto& window = shown.window;
    const auto frames = [&](int n) { shown.frames(n); };
    float smallest = 1e9f;
    const auto look = [&](const std::string& where) {
      smallest = std::min(smallest, check(*window, width, height, where + at));
    };
    engine::Engine& engine = app->engine();
    for (int index = 0; index < static_cast<int>(engine.build().size()); ++index) {
      ASSERT_TRUE(engine.open(index));
      app->ads().fill_pending();
      frames(1);
      const std::string name = engine.screen()->name();
      look(name);
      for (const char* press : {"DrawButton", "FirstButton", "SecondButton"}) {
        if (engine.press(press) == engine::Engine::Route::Called) {
          frames(420);
          look(name + " after " + press);
        }
      }
      if (engine.press("AdButton") == engine::Engine::Route::Called) {
        frames(1);
        look(name + " advert");
      }
    }
    ASSERT_TRUE(engine.open("PlayScreenOZlotto"));
    ASSERT_EQ(engine.press("TicketButton"), engine::Engine::Route::Called);
    frames(2);
    look("Ticket, none picked");
    engine.press("QuickButton");
    frames(2);
    look("Ticket, picked");
    std::cout << "testers' language" << at << ": smallest text " << smallest << " window px\n";
  }
}

// A caption that wraps at the least size on the ticket's slip gets a box as tall as its lines,
// and what lies below it moves down: each text's lines, leading aside, stay in its box and over
// no other text, in every language and at every phone size, upright and turned.
TEST(Pseudo, TheTicketsWrappedCaptionsGrowTheirBoxesAndCoverNothing) {
  struct Restore {
    ~Restore() { view::use_language("en"); }
  } const restore;
  // The face's ascent and descent stand a little past a box drawn as tall as its text.
  const auto inked = [](const window::Window::ShownText& t) {
    const float lead = 0.25f * t.size;
    return view::Box{t.drawn.x, t.drawn.y + lead, t.drawn.w,
                     std::max(0.0f, t.drawn.h - 2.0f * lead)};
  };
  const auto apart = [](const view::Box& a, const view::Box& b) {
    return a.x + 0.5f >= b.x + b.w || b.x + 0.5f >= a.x + a.w || a.y + 0.5f >= b.y + b.h ||
           b.y + 0.5f >= a.y + a.h;
  };
  const std::pair<int, int> sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}};
  for (const std::string_view language :
       {view::kPseudoLanguage, std::string_view("vi"), std::string_view("en")}) {
    view::use_language(language);
    for (const auto& [width, height] : sizes) {
      const std::string at = " at " + std::to_string(width) + "x" + std::to_string(height) +
                             " in " + std::string(language);
      lotto_test::Windowed shown(seeded(11), width, height, /*mute=*/true);
      ASSERT_TRUE(shown.window);
      engine::Engine& engine = shown.app->engine();
      ASSERT_TRUE(engine.open("PlayScreenOZlotto"));
      ASSERT_EQ(engine.press("TicketButton"), engine::Engine::Route::Called);
      shown.frames(2);
      engine.press("QuickButton");
      shown.frames(1);
      const auto texts = shown.window->texts();
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const auto& t = texts[i];
        const view::Box ink = inked(t);
        EXPECT_TRUE(ink.y >= t.room.y - 0.5f && ink.y + ink.h <= t.room.y + t.room.h + 0.5f)
            << t.name << " \"" << t.text << "\"" << at << " runs out of its box";
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
          EXPECT_TRUE(apart(ink, inked(texts[j])))
              << t.name << " \"" << t.text << "\" covers " << texts[j].name << at;
        }
      }
    }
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

// The language chosen on Home is kept in one line for the next session, the folders made where
// they are missing; what cannot be kept is said, naming the file, and never stops the game.
TEST(LanguageChoice, IsKeptInItsFileOrSaidWhyNot) {
  const std::filesystem::path root = scratch_path("lotto_language_choice");
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "home");
  std::filesystem::create_directories(root / "taken" / "lotto" /
                                      "language");  // a folder in its place
  { std::ofstream(root / "file") << "x"; }
  struct Case {
    std::filesystem::path file;
    bool kept;
    const char* said;  // in what is said when it is not
  };
  const Case cases[] = {
      {root / "home" / ".config" / "lotto" / "language", true, ""},
      {root / "taken" / "lotto" / "language", false, "is a directory"},
      {root / "file" / "lotto" / "language", false, "does not exist"},
      {root / "none" / "at" / "all" / "language", false, "does not exist"},
  };
  for (const Case& c : cases) {
    std::ostringstream err;
    window::keep_language(c.file.string(), "vi", err);
    if (c.kept) {
      EXPECT_EQ(err.str(), "") << c.file;
      std::ifstream in(c.file);
      std::string line;
      EXPECT_TRUE(std::getline(in, line) && line == "vi") << c.file;
    } else {
      const std::string said = err.str();
      EXPECT_NE(said.find(c.file.string()), std::string::npos) << said;
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
  }
  std::ostringstream err;
  window::keep_language("", "vi", err);
  EXPECT_NE(err.str().find("XDG_CONFIG_HOME"), std::string::npos) << err.str();
  std::filesystem::remove_all(root);
}

// The kept choice comes before the system's languages; a file that cannot be one (a folder, a
// file far too long) is left out and said.
TEST(LanguageChoice, TheKeptOneComesFirstAndABadFileIsSaid) {
  const std::filesystem::path root = scratch_path("lotto_language_kept");
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "lotto");
  const ScopedEnv config("XDG_CONFIG_HOME", root.string());
  const ScopedEnv all("LC_ALL", std::nullopt);
  const ScopedEnv messages("LC_MESSAGES", std::nullopt);
  const ScopedEnv lang("LANG", "en_AU.UTF-8");
  const ScopedEnv list("LANGUAGE", std::nullopt);
  const std::filesystem::path file = root / "lotto" / "language";
  struct Case {
    std::string content;  // none: a folder in the file's place
    std::vector<std::string> wanted;
    const char* said;
  };
  const Case cases[] = {
      {"vi\n", {"vi", "en_AU.UTF-8"}, ""},
      {"vi\r\nen\n", {"vi", "en_AU.UTF-8"}, ""},
      {"", {"en_AU.UTF-8"}, ""},
      {std::string(1000, 'v'), {"en_AU.UTF-8"}, "is larger than"},
  };
  for (const Case& c : cases) {
    std::ofstream(file, std::ios::trunc) << c.content;
    std::string kept;
    std::string problem;
    EXPECT_EQ(cli::wanted_languages(&kept, &problem), c.wanted) << c.content.substr(0, 20);
    EXPECT_EQ(problem.find(c.said) != std::string::npos, true) << problem;
    EXPECT_EQ(problem.empty(), *c.said == '\0') << problem;
    EXPECT_EQ(kept.empty(), c.wanted.size() == 1);
  }
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  std::string problem;
  EXPECT_EQ(cli::wanted_languages(nullptr, &problem), std::vector<std::string>{"en_AU.UTF-8"});
  EXPECT_NE(problem.find("is a directory"), std::string::npos) << problem;
  EXPECT_NE(problem.find(file.string()), std::string::npos) << problem;
  std::filesystem::remove_all(root);
}

}  // namespace
