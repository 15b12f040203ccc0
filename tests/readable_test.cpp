// What the player sees at phone and desktop shapes: text as the player reads it (every text the
// window draws at least a readable size in window points, a page's CSS pixels, inside its item
// and the window, the rows of one list of one size), and a walk's dial in its own shape.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/history.hpp"
#include "environment.hpp"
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

// A kept history of two games, in a folder of its own: seven draws of Ruby 7/47 (main numbers
// 1 to 47), a day apart at 20:15 UTC, two with the same ticket, and two of Pearl 6/45 (1 to 45),
// the latest of all a Pearl draw.
struct KeptHistory {
  std::filesystem::path folder;
  explicit KeptHistory(const std::string& name)
      : folder(std::filesystem::temp_directory_path() /
               ("lotto_" + name + "_" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(folder);
    const app::History store(folder.string());
    std::string message;
    const auto keep = [&](app::HistoryEntry e) {
      e.secrets = "scripted";
      EXPECT_TRUE(store.append(e, message)) << message;
    };
    for (int d = 1; d <= 7; ++d) {
      app::HistoryEntry e;
      e.game = "PlayScreenOZlotto";
      e.title = "Ruby 7/47";
      e.time = "2027-01-0" + std::to_string(d) + "T20:15:00Z";
      e.main = {d, 10 + d, 20, 30, 40, 45, 47};
      e.bonus = {1, 2};
      if (d == 3 || d == 5) {
        e.ticket = fair::Ticket{{1, 2, 3, 4, 5, 6, 7}, {1, 2}};
        e.matches = d == 5 ? fair::Matches{3, 1} : fair::Matches{1, 0};
      }
      keep(e);
      if (d == 4) {
        keep(pearl("2027-01-04T10:00:00Z"));
      }
    }
    keep(pearl("2027-01-08T09:00:00Z"));
  }
  ~KeptHistory() { std::filesystem::remove_all(folder); }
  KeptHistory(const KeptHistory&) = delete;
  KeptHistory& operator=(const KeptHistory&) = delete;
  static app::HistoryEntry pearl(const char* time) {
    app::HistoryEntry e;
    e.game = "PlayScreen";
    e.title = "Pearl 6/45";
    e.time = time;
    e.main = {3, 9, 15, 21, 27, 44};
    e.bonus = {5, 6};
    return e;
  }
  [[nodiscard]] app::Setup setup() const {
    app::Setup setup = seeded(7);
    setup.history = folder.string();
    return setup;
  }
};

// What the window shows now, by object name.
std::map<std::string, std::string> shown(window::Window& window) {
  std::map<std::string, std::string> texts;
  for (const auto& t : window.texts()) {
    texts[t.name] = t.text;
  }
  return texts;
}

// Every shipped screen as it opens (its advert loaded), every timed draw once revealed, each
// shown interstitial, and the ticket with its numbers picked.
TEST(Readable, EveryTextIsReadableAndFitsAtPhoneSizes) {
  const SDL_Point sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}};
  for (const auto size : sizes) {
    const KeptHistory kept("readable");
    lotto_test::Windowed o(kept.setup(), size.x, size.y, /*mute=*/true);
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
    // The history's game with tickets played, its rows with their tickets.
    ASSERT_TRUE(engine.open("History"));
    o.frames(1);
    for (const char* button : {"NextGameButton", "OlderButton"}) {
      ASSERT_EQ(engine.press(button), engine::Engine::Route::Called);
      o.frames(1);
      smallest = std::min(
          smallest, check_texts(*o.window, size.x, size.y, std::string("History, ") + button + at));
    }
    std::cout << "at " << size.x << "x" << size.y << ": smallest text " << smallest
              << " window px\n";
  }
}

// The history a game at a time, the game of the latest draw first: the game's own axis, its
// best ticket, and every one of its draws a page at a time, the latest first, at the player's
// local time (UTC+7 here, a day later in the evening's UTC draws).
TEST(HistoryScreen, ShowsAGameOnItsOwnAxisAndEveryDrawLatestFirstInLocalTime) {
  const InZone vietnam("ICT-7");
  const KeptHistory kept("history_screen");
  lotto_test::Windowed o(kept.setup(), 390, 844, /*mute=*/true);
  engine::Engine& engine = o.app->engine();
  ASSERT_TRUE(engine.open("History"));
  o.frames(1);
  const auto label = [&](const std::string& name) {
    return std::string(engine.screen()->find(name)->label->text());
  };
  auto texts = shown(*o.window);
  EXPECT_EQ(texts["Game"], "Pearl 6/45");
  EXPECT_EQ(texts["Games"], "Game 1 of 2");
  EXPECT_EQ(texts["Range"], "Main numbers 1 to 45");
  EXPECT_EQ(texts["Best"], "No ticket played in this game yet");
  EXPECT_EQ(texts["Row1"], "2027-01-08 16:00  03 09 15 21 27 44 + 05 06");
  ASSERT_EQ(engine.press("NextGameButton"), engine::Engine::Route::Called);
  o.frames(1);
  texts = shown(*o.window);
  EXPECT_EQ(texts["Game"], "Ruby 7/47");
  EXPECT_EQ(texts["Range"], "Main numbers 1 to 47");
  // A bar for each of its 47 numbers against the most drawn (20, 30, 40, 45 and 47, in all
  // seven), none past them; no Pearl draw counted in.
  EXPECT_EQ(label("Bar1"), "1/7");
  EXPECT_EQ(label("Bar3"), "1/7");
  EXPECT_EQ(label("Bar9"), "0/7");
  EXPECT_EQ(label("Bar47"), "7/7");
  EXPECT_EQ(label("Bar48"), "");
  EXPECT_EQ(label("Axis40"), "40");
  EXPECT_EQ(label("Axis50"), "");
  EXPECT_EQ(texts["Scale"], "Tallest bar: 7 times");
  EXPECT_EQ(texts["Best"], "Best result: 3 of 7 + 1 bonus");
  std::vector<std::string> rows;
  std::vector<std::string> tickets;
  for (int page = 0; page < 3; ++page) {
    for (int r = 1; r <= 5; ++r) {
      const std::string n = std::to_string(r);
      if (!texts["Row" + n].empty()) {
        rows.push_back(texts["Row" + n]);
        tickets.push_back(texts["Ticket" + n]);
      }
    }
    if (page == 1) {
      break;
    }
    engine.press("OlderButton");
    o.frames(1);
    texts = shown(*o.window);
  }
  // The last page is the last: Older keeps it.
  engine.press("OlderButton");
  o.frames(1);
  EXPECT_EQ(shown(*o.window)["Row2"], "2027-01-02 03:15  01 11 20 30 40 45 47 + 01 02");
  std::vector<std::string> expected;
  for (int d = 7; d >= 1; --d) {
    const std::string two = "0" + std::to_string(d);
    expected.push_back("2027-01-0" + std::to_string(d + 1) + " 03:15  " + two + " 1" +
                       std::to_string(d) + " 20 30 40 45 47 + 01 02");
  }
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(texts["Rows"], "Draws 6 to 7 of 7");
  ASSERT_EQ(tickets.size(), 7u);
  EXPECT_EQ(tickets[2], "Ticket 01 02 03 04 05 06 07 + 01 02: 3 of 7 + 1 bonus");
  EXPECT_EQ(tickets[4], "Ticket 01 02 03 04 05 06 07 + 01 02: 1 of 7 + 0 bonus");
  EXPECT_EQ(tickets[0], "");
  // Back to the latest, and round the games to the first again.
  engine.press("NewerButton");
  engine.press("NewerButton");
  o.frames(1);
  EXPECT_EQ(shown(*o.window)["Row1"], expected[0]);
  engine.press("PreviousGameButton");
  o.frames(1);
  EXPECT_EQ(shown(*o.window)["Game"], "Pearl 6/45");
}

// A player who asks for larger text (a browser's zoom, a phone's text size) gets it: every
// text at least as large as before (within an output pixel: a text made smaller to fit its
// room is found from another size), one on each screen by most of what was asked (as far as
// its room lets it), and each still readable and inside its box, on every shipped screen.
TEST(Readable, LargerTextGrowsAndStillFits) {
  const SDL_Point sizes[] = {{390, 844}, {844, 390}, {1920, 1080}};
  for (const auto size : sizes) {
    lotto_test::Windowed o(size.x, size.y, /*mute=*/true);
    engine::Engine& engine = o.app->engine();
    float asked = 1.0f;
    o.window->on_text_scale([&asked] { return asked; });
    const std::string at = " at " + std::to_string(size.x) + "x" + std::to_string(size.y);
    for (int index = 0; index < static_cast<int>(engine.build().size()); ++index) {
      ASSERT_TRUE(engine.open(index));
      o.app->ads().fill_pending();
      asked = 1.0f;
      o.frames(1);
      std::map<std::string, float> before;
      for (const auto& t : o.window->texts()) {
        before[t.name + "/" + t.text] = t.size;
      }
      asked = 2.0f;
      o.frames(1);
      const std::string where = engine.screen()->name() + " at twice the text size" + at;
      check_texts(*o.window, size.x, size.y, where);
      float most_grown = 0.0f;
      for (const auto& t : o.window->texts()) {
        const auto was = before.find(t.name + "/" + t.text);
        ASSERT_NE(was, before.end()) << where << ": " << t.name;
        EXPECT_GE(t.size, was->second - 1.0f) << where << ": " << t.name << " shrank";
        most_grown = std::max(most_grown, t.size / was->second);
      }
      EXPECT_GT(most_grown, 1.5f) << where;
    }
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
