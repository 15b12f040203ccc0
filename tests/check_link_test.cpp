// A revealed draw's link to the page that checks it: the address it starts from, the proof it
// carries, `lotto history --json`, and where the window puts the link and its QR code.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "adservice/service.hpp"
#include "app/app.hpp"
#include "app/fairness.hpp"
#include "cli/environment.hpp"
#include "cli/fair_commands.hpp"
#include "cli_run.hpp"
#include "environment.hpp"
#include "fair/proof.hpp"
#include "frontend/view/layout.hpp"
#include "frontend/view/words.hpp"
#include "host/frame.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLocalPage = "http://127.0.0.1:8123/lotto.html";

TEST(CheckLink, AnAddressIsTakenOnlyInItsPlainForm) {
  const struct {
    std::string base;
    const char* why;  // empty: taken
  } cases[] = {
      {"https://lotto-draw.invalid/lotto.html", ""},
      {"http://127.0.0.1:8123/", ""},
      {"https://example.invalid", ""},
      {"ftp://example.invalid/lotto.html", "http:// or https://"},
      {"example.invalid/lotto.html", "http:// or https://"},
      {"javascript:alert(1)", "http:// or https://"},
      {"https://", "a host"},
      {"https:///lotto.html", "a host"},
      {"https://example.invalid/lotto.html?game=1", "no query or fragment"},
      {"https://example.invalid/lotto.html#top", "no query or fragment"},
      {"https://example.invalid/a page.html", "character 26 is a space"},
      {"https://example.invalid/\x1b]0;x\x07", "character 25 is a space, a control"},
      {"https://example.invalid/\xC3\xA9", "not ASCII"},
      {"https://example.invalid/a\"b.html", "character 26 (\") does not belong in a URL"},
      {"https://example.invalid/a'b.html", "character 26 (') does not belong"},
      {"https://example.invalid/<b>", "character 25 (<) does not belong"},
      {"https://example.invalid/b>", "character 26 (>) does not belong"},
      {"https://user:pass@example.invalid/lotto.html", "no user name or password"},
      {"https://example.invalid@other.invalid/", "no user name or password"},
      {"https://example.invalid/a@b/lotto.html", ""},
      {"https://example.invalid/verify=x", "no \"verify=\""},
      {"https://example.invalid/" + std::string(232, 'a'), ""},
      {"https://example.invalid/" + std::string(233, 'a'), "257 characters is too long"},
  };
  for (const auto& c : cases) {
    const auto check = fair::check_link_base(c.base);
    const std::string why =
        check ? std::string() : app::link_base_problem("the page", c.base, check).text();
    EXPECT_EQ(static_cast<bool>(check), std::string_view(c.why).empty()) << c.base << ": " << why;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.base << ": " << why;
  }
}

TEST(CheckLink, AShownLinkKeepsItsHeadAndTail) {
  const std::string link = "https://lotto-draw.invalid/lotto.html?verify=G~0.2.0~ab~none~cd~1-2_3";
  EXPECT_EQ(fair::shown_link(link, 30), "lotto-draw.invalid/l\xE2\x80\xA6~cd~1-2_3");
  EXPECT_EQ(fair::shown_link("http://a.invalid/x", 30), "a.invalid/x");
}

// Plays a game's draw to its end as a player does, with the host reporting between frames.
const app::Draw& reveal(app::App& a, const std::string& game) {
  engine::Engine& e = a.engine();
  EXPECT_TRUE(e.open(game));
  const auto g = app::game_of(e.screen()->data());
  for (const std::string_view op : g->trait->plays) {
    e.invoke(g->data->type->name, op);
    for (int i = 0; i < 60 * 600; ++i) {
      e.frame(host::kFixedFrame);
      if (!g->trait->busy(*e.screen()->first_of(g->data->type->name)->component)) {
        break;
      }
    }
  }
  a.fairness().report();
  return *a.fairness().current();
}

// An app whose reveals link to `base` (without one, the link is the proof itself).
std::unique_ptr<app::App> linked_app(std::uint32_t seed, std::optional<std::string> base) {
  app::Setup setup = seeded(seed);
  setup.link_base = std::move(base);
  return make_app(setup, Home::Closed);
}

// Every game's reveal links to the page with its whole proof, and that link verifies, as the
// page's check and `lotto verify` read it; a ticket goes in it as the seed took it.
TEST(CheckLink, TheRevealsLinkCarriesItsProofAndVerifies) {
  auto a = linked_app(11, kLocalPage);
  ASSERT_TRUE(a);
  std::vector<std::string> games;
  for (const auto& s : a->engine().build()) {
    if (app::game_of(s)) {
      games.push_back(s.name);
    }
  }
  ASSERT_GE(games.size(), 2u);
  std::string why;
  ASSERT_TRUE(a->fairness().set_ticket(
      a->engine().build()[static_cast<std::size_t>(a->engine().find_screen("PlayScreenOZlotto"))],
      {{2, 4, 6, 8, 10, 12, 14}, {3, 5}}));
  for (const auto& game : games) {
    const app::Draw& d = reveal(*a, game);
    ASSERT_TRUE(d.result) << game;
    EXPECT_EQ(d.link, std::string(kLocalPage) + "?verify=" + fair::proof_token(d.proof()));
    EXPECT_EQ(view::check_note(d).rfind("Check this draw: 127.0.0.1:8123/", 0), 0u)
        << view::check_note(d);
    const auto proof = fair::parse_proof(d.link, why);
    ASSERT_TRUE(proof) << why;
    EXPECT_EQ(proof->input, fair::input_text(d.ticket)) << game;
    const app::Verdict v = app::verify(a->engine().build(), *proof);
    EXPECT_EQ(v.kind, app::Verdict::Verified) << game << ": " << static_cast<int>(v.why);
    const auto cli = run_lotto({"verify", d.link});
    EXPECT_EQ(cli.code, 0) << cli.out << cli.err;
    EXPECT_EQ(cli.out, "verified: " + cli::verdict_text(v) + "\n");
    // The page names the game by its title, and says the rest as the terminal does.
    const auto& screen =
        a->engine().build()[static_cast<std::size_t>(a->engine().find_screen(game))];
    const std::string title = app::game_title(screen);
    EXPECT_EQ(
        view::verdict_line(v, title) + "\n",
        "verified: " + title + cli.out.substr(std::string("verified: ").size() + game.size()));
  }
  // Before the reveal there is nothing to link to.
  ASSERT_TRUE(a->engine().open("PlayScreenOZlotto"));
  EXPECT_TRUE(a->fairness().current()->link.empty());
}

// With no page to check it on, the reveal's code and line hold the proof itself, never a
// placeholder address, and the line names what checks it; the proof verifies as it stands.
TEST(CheckLink, WithNoPageTheCheckIsTheProofItself) {
  auto a = linked_app(5, std::nullopt);
  ASSERT_TRUE(a);
  const app::Draw& d = reveal(*a, "PlayScreenOZlotto");
  ASSERT_TRUE(d.result);
  EXPECT_EQ(d.link, fair::proof_token(d.proof()));
  const std::string line = view::check_note(d);
  EXPECT_EQ(line, "Check it: lotto verify or verify-draw.py");
  EXPECT_EQ(line.find("invalid"), std::string::npos) << line;
  const auto cli = run_lotto({"verify", d.link});
  EXPECT_EQ(cli.code, 0) << cli.out << cli.err;
  EXPECT_EQ(cli.out.rfind("verified: PlayScreenOZlotto: ", 0), 0u) << cli.out;
  // The empty address a page opened from a file gives makes no link at all.
  auto none = linked_app(5, std::string());
  EXPECT_EQ(reveal(*none, "PlayScreenOZlotto").link, "");
}

// The command line takes the address from LOTTO_VERIFY_URL, the page from its own; the app takes
// only what it is handed (none: the proof itself), whatever the environment says. One that cannot
// start a link stops the session before it starts, naming where it came from and why.
TEST(CheckLink, ABadAddressIsRefusedNamingWhereItCameFrom) {
  {
    ScopedEnv unset("LOTTO_VERIFY_URL", "");
    const auto base = cli::link_base_from_environment();
    ASSERT_TRUE(base);
    EXPECT_EQ(base.value(), std::nullopt);
  }
  {
    ScopedEnv set("LOTTO_VERIFY_URL", "https://draws.invalid/check");
    const auto base = cli::link_base_from_environment();
    ASSERT_TRUE(base);
    EXPECT_EQ(base.value(), "https://draws.invalid/check");
    auto a = linked_app(1, std::nullopt);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->fairness().link_base(), std::nullopt) << "the app reads no variable";
    const auto run = run_lotto({"run", "--seed", "1"}, {},
                               "open PlayScreenOZlotto\npress DrawButton\nframes 400\ndump\n");
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string link = nlohmann::json::parse(run.out)["draw"]["link"];
    EXPECT_EQ(link.rfind("https://draws.invalid/check?verify=", 0), 0u) << link;
  }
  {
    ScopedEnv bad("LOTTO_VERIFY_URL", "ftp://draws.invalid/\x1b[2J");
    const auto refused = cli::link_base_from_environment();
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.problem().code, engine::Code::BadLinkBase);
    EXPECT_EQ(refused.problem().place, "LOTTO_VERIFY_URL");
    const std::string why = refused.problem().text();
    EXPECT_EQ(why,
              "LOTTO_VERIFY_URL \"ftp://draws.invalid/\\x1b[2J\": character 21 is a space, a "
              "control or not ASCII; expected a plain URL");
    const auto run = run_lotto({"run", "--seed", "1"}, {}, "dump\n");
    EXPECT_EQ(run.code, 3);
    EXPECT_EQ(run.err, "lotto run: " + why + "\n");
    const auto demo = run_lotto({"demo", "--seed", "1"});
    EXPECT_EQ(demo.code, 3);
    EXPECT_EQ(demo.err, "lotto run: " + why + "\n");
    const auto history = run_lotto({"history", "--json"});
    EXPECT_EQ(history.code, 3);
    EXPECT_NE(history.err.find("lotto history: " + why + "\n"), std::string::npos) << history.err;
  }
  app::Setup setup = source_setup();
  setup.link_base = "https://draws.invalid/check?x=1";
  std::ostringstream err;
  EXPECT_FALSE(app::App::create(setup, err, "lotto"));
  EXPECT_NE(err.str().find("the check page \"https://draws.invalid/check?x=1\": expected no query"),
            std::string::npos)
      << err.str();
}

// `lotto history --json` gives each kept draw's link whole, to the page LOTTO_VERIFY_URL names,
// the same link the reveal's dump gave.
TEST(CheckLink, TheHistoryGivesEachDrawsLink) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr) << "the tests keep their draws apart";
  ScopedEnv home("XDG_DATA_HOME", (fs::path(std::getenv("XDG_DATA_HOME")) / "check_link").string());
  fs::remove_all(fs::path(std::getenv("XDG_DATA_HOME")) / "lotto");
  ScopedEnv page("LOTTO_VERIFY_URL", kLocalPage);
  const auto run = run_lotto({"run", "--seed", "5", "--history"}, {},
                             "open PlayScreenOZlotto\npress DrawButton\nframes 400\ndump\n");
  ASSERT_EQ(run.code, 0) << run.err;
  const auto dumped = nlohmann::json::parse(run.out);
  const std::string link = dumped["draw"]["link"];
  EXPECT_EQ(link.rfind(std::string(kLocalPage) + "?verify=f2~PlayScreenOZlotto~", 0), 0u) << link;
  const auto json = run_lotto({"history", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["draws"].size(), 1u);
  EXPECT_EQ(j["draws"][0]["link"], link);
}

bool overlap(const view::Box& a, const view::Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The stage a window with a QR code shows a game's draw on, at an output size.
view::Stage stage_at(app::App& a, int width, int height) {
  view::Stage stage;
  stage.output_width = width;
  stage.output_height = height;
  stage.fairness = &a.fairness();
  stage.qr_code = true;
  return stage;
}

// At phone and desktop sizes, both ways up, the code is big enough for a camera (three output
// pixels a module) and at most 40% of the short side where that leaves room, and neither it nor
// its line covers anything: only a finished draw's controls give up their place to it.
TEST(CheckLayout, TheCodeCoversNothingThePlayerStillNeeds) {
  const struct {
    int width, height;
    bool code;       // there is room for a code at three pixels a module
    bool walk_code;  // and beside a finished walk's board, which stays (at 960x540 not with
                     // its line on the two lines it takes there at the least readable size)
  } sizes[] = {{540, 960, true, false}, {960, 540, true, false}, {1080, 1920, true, false},
               {1280, 800, true, true}, {800, 1280, true, true}, {360, 640, false, false}};
  for (const char* game : {"PlayScreenOZlotto", "PlayScreen9dayso"}) {
    auto a = linked_app(7, std::nullopt);
    ASSERT_TRUE(a);
    reveal(*a, game);
    // One layout kept from size to size, as a window keeps its own, places as a fresh one does.
    view::Layout kept;
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(game) + " at " + std::to_string(size.width) + "x" +
                   std::to_string(size.height));
      const view::Stage stage = stage_at(*a, size.width, size.height);
      view::Layout layout;
      view::build_layout(a->engine(), a->ads(), layout, stage);
      const auto check = std::find_if(layout.items.begin(), layout.items.end(), [](const auto& i) {
        return i.kind() == view::Item::Kind::Check;
      });
      ASSERT_NE(check, layout.items.end());
      const auto& placed = std::get<view::Item::Check>(check->payload);
      EXPECT_EQ(placed.link, a->fairness().current()->link);
      for (int again = 0; again < 2; ++again) {
        view::build_layout(a->engine(), a->ads(), kept, stage);
        EXPECT_EQ(kept.items, layout.items) << "a kept layout, time " << again;
      }
      const float px = std::min(static_cast<float>(size.width) / layout.width,
                                static_cast<float>(size.height) / layout.height);
      const float short_side = std::min(layout.width, layout.height);
      const bool walk = std::string_view(game) == "PlayScreen9dayso";
      EXPECT_TRUE(!(walk ? size.walk_code : size.code) || placed.code.w > 0.0f);
      if (placed.code.w > 0.0f) {
        EXPECT_GE(placed.code.w * px, 3.0f * view::kCodeModules - 0.01f);
        EXPECT_LE(placed.code.w,
                  std::max(0.4f * short_side, 3.0f * view::kCodeModules / px) + 0.01f);
        EXPECT_EQ(placed.code.w, placed.code.h);
      }
      for (const auto& item : layout.items) {
        if (&item == &*check) {
          continue;
        }
        EXPECT_FALSE(overlap(item.box, check->box))
            << "the line covers " << static_cast<int>(item.kind()) << " " << item.text;
        if (placed.code.w > 0.0f) {
          EXPECT_FALSE(overlap(item.box, placed.code))
              << "the code covers " << static_cast<int>(item.kind()) << " " << item.text;
        }
      }
      // What gave way is a finished draw's control, nothing else: a walk's board stays.
      view::Stage plain = stage;
      plain.qr_code = false;
      view::Layout without;
      view::build_layout(a->engine(), a->ads(), without, plain);
      for (const auto& item : without.items) {
        const bool kept = item.kind() == view::Item::Kind::Check ||
                          std::any_of(layout.items.begin(), layout.items.end(), [&](const auto& i) {
                            return i.kind() == item.kind() && i.object == item.object;
                          });
        const auto* button = item.as<view::Item::Button>();
        const bool done =
            button != nullptr && button->draws && button->state == view::Item::State::Spent;
        EXPECT_TRUE(kept || done) << "gone: " << static_cast<int>(item.kind()) << " " << item.text;
      }
    }
  }
}

// One next step at a time, on a timed draw and on a walk, at phone sizes both ways up: before
// the draw only its first control is the screen's primary (a walk's second waits its turn), and
// once every number is shown only the replay is; a finished walk keeps its board, the check's
// code or no code.
TEST(NextStep, OnlyOneButtonIsTheNextStepAndAFinishedWalkKeepsItsBoard) {
  const struct {
    const char* game;
    const char* first;  // the primary before any draw
  } games[] = {{"PlayScreenOZlotto", "DrawButton"}, {"PlayScreen9dayso", "DCButton"}};
  const std::pair<int, int> sizes[] = {{360, 640}, {390, 844}, {412, 915}, {844, 390}};
  for (const auto& g : games) {
    auto a = linked_app(7, std::nullopt);
    ASSERT_TRUE(a);
    const auto primaries = [&](int width, int height, std::size_t& points) {
      view::Layout layout;
      view::build_layout(a->engine(), a->ads(), layout, stage_at(*a, width, height));
      std::vector<std::string> out;
      points = 0;
      for (const auto& item : layout.items) {
        const auto* button = item.as<view::Item::Button>();
        if (button != nullptr && button->primary) {
          out.emplace_back(item.object->name());
        }
        points += item.kind() == view::Item::Kind::Point ? 1 : 0;
      }
      return out;
    };
    ASSERT_TRUE(a->engine().open(g.game));
    std::vector<std::size_t> board;
    for (const auto& [width, height] : sizes) {
      SCOPED_TRACE(std::string(g.game) + " before, at " + std::to_string(width) + "x" +
                   std::to_string(height));
      std::size_t points = 0;
      EXPECT_EQ(primaries(width, height, points), std::vector<std::string>{g.first});
      board.push_back(points);
    }
    reveal(*a, g.game);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
      const auto [width, height] = sizes[i];
      SCOPED_TRACE(std::string(g.game) + " revealed, at " + std::to_string(width) + "x" +
                   std::to_string(height));
      std::size_t points = 0;
      EXPECT_EQ(primaries(width, height, points), std::vector<std::string>{"ReplayButton"});
      EXPECT_EQ(points, board[i]) << "the board as it was";
      EXPECT_EQ(points > 0, std::string_view(g.first) == "DCButton");
    }
  }
}

// The draw's lines are for reading: before the reveal the commitment, after it the ticket's
// matches, the secret and the next draw's commitment (which the player must see before the press
// that opens that draw) sit above the banner's room and cover nothing, at every size, with a
// ticket (three lines after the reveal) and in a walk whose buttons fill a 9:16 screen.
TEST(CheckLayout, TheDrawsLinesStayAboveTheBannerAndCoverNothing) {
  const struct {
    int width, height;
  } sizes[] = {{540, 960}, {960, 540}, {1080, 1920}, {1280, 800}, {800, 1280}, {360, 640}};
  for (const char* game : {"PlayScreenOZlotto", "PlayScreen9dayso"}) {
    for (const bool revealed : {false, true}) {
      auto a = linked_app(7, std::nullopt);
      ASSERT_TRUE(a);
      ASSERT_TRUE(a->engine().open(game));
      const auto shape = app::ticket_shape(*app::game_of(a->engine().screen()->data()));
      fair::Ticket ticket;
      for (int n = 0; n < shape.main; ++n) {
        ticket.main.push_back(shape.main_low + n);
      }
      for (int n = 0; n < shape.bonus; ++n) {
        ticket.bonus.push_back(shape.bonus_low + n);
      }
      ASSERT_TRUE(a->fairness().set_ticket(a->engine().screen()->data(), ticket));
      if (revealed) {
        reveal(*a, game);
      } else {
        ASSERT_TRUE(a->engine().open(game));
        a->engine().frame(host::kFixedFrame);
      }
      for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(game) + (revealed ? " revealed" : " unrevealed") + " at " +
                     std::to_string(size.width) + "x" + std::to_string(size.height));
        view::Layout layout;
        view::build_layout(a->engine(), a->ads(), layout, stage_at(*a, size.width, size.height));
        float banner = adservice::Service::kBannerHeight;
        for (const auto& item : layout.items) {
          if (item.kind() == view::Item::Kind::Banner) {
            banner = std::max(banner, item.box.h);
          }
        }
        int notes = 0;
        for (const auto& note : layout.items) {
          if (note.kind() != view::Item::Kind::Note) {
            continue;
          }
          ++notes;
          EXPECT_LE(note.box.y + note.box.h, layout.height - banner + 0.01f)
              << "under the banner: " << note.text;
          for (const auto& item : layout.items) {
            if (&item != &note && item.kind() != view::Item::Kind::Banner) {
              EXPECT_FALSE(overlap(item.box, note.box))
                  << note.text << " covers " << static_cast<int>(item.kind()) << " " << item.text;
            }
          }
        }
        EXPECT_EQ(notes, revealed ? 3 : 1);
      }
    }
  }
}
}  // namespace
