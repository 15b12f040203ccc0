// The view's own words for a draw: each line made from the draw's facts, exactly as the player
// reads it, and made again whenever a fact it comes from changes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fairness.hpp"
#include "fair/proof.hpp"
#include "frontend/view/catalogue.hpp"
#include "frontend/view/words.hpp"

namespace {

fair::Digest counting(std::uint8_t from) {
  fair::Digest d{};
  for (std::size_t i = 0; i < d.size(); ++i) {
    d[i] = static_cast<std::uint8_t>(from + i);
  }
  return d;
}

// A draw of a 7-number game with two bonus numbers, its commitment 00 01 02 ... 1f and its
// secret a0 a1 ... bf.
app::Draw opened() {
  app::Draw d;
  d.game = "PlayScreenOZlotto";
  d.commitment = counting(0x00);
  d.secret = counting(0xa0);
  return d;
}

const char* const kCommitment = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kEllipsis = "\xE2\x80\xA6";

TEST(DrawWords, AShortDigestKeepsItsHeadAndItsTail) {
  EXPECT_EQ(fair::to_hex(counting(0)), kCommitment);
  EXPECT_EQ(view::short_digest(counting(0)), "0001020304050607" + kEllipsis + "1c1d1e1f");
}

TEST(DrawWords, EachLineSaysWhatTheDrawsFactsAre) {
  struct Case {
    const char* name;
    void (*set)(app::Draw&);
    std::string commitment, matches, secret, next, check;
  };
  // A code of eight hex digits, no secret, no command: the proof is in the history.
  const std::string commitment = "Draw code 0001 0203";
  const std::string secret = "Draw code 0001 0203, proof kept in History";
  const std::string next = "Next draw code 4041 4243";
  const auto reveal = [](app::Draw& d) {
    d.result = host::DrawResult{};
    d.reported = true;
    d.next_commitment = counting(0x40);
  };
  const std::vector<Case> cases = {
      {"no ticket", [](app::Draw&) {}, commitment + "  no ticket", "", "", "", ""},
      {"a ticket",
       [](app::Draw& d) {
         d.ticket = fair::Ticket{{1, 5, 9, 13, 17, 21, 25}, {2, 8}};
       },
       commitment + "  ticket 01 05 09 13 17 21 25 + 02 08", "", "", "", ""},
      {"a ticket kept for a later draw", [](app::Draw& d) { d.ticket_unplayed = true; },
       commitment + "  ticket kept: confirm it on Ticket", "", "", "", ""},
      {"revealed but not yet reported",
       [](app::Draw& d) {
         d.ticket = fair::Ticket{{1, 2, 3, 4, 5, 6, 7}, {1, 2}};
         d.result = host::DrawResult{};
         d.matches = fair::Matches{3, 1};
       },
       commitment + "  ticket 01 02 03 04 05 06 07 + 01 02", "", "", "", ""},
      {"reported with a ticket and a link",
       [](app::Draw& d) {
         d.ticket = fair::Ticket{{1, 2, 3, 4, 5, 6, 7}, {1, 2}};
         d.matches = fair::Matches{3, 1};
         d.result = host::DrawResult{};
         d.reported = true;
         d.next_commitment = counting(0x40);
         d.link = "https://draws.invalid/check?verify=abcdefghijklmnopqrstuvwxyz0123456789";
       },
       commitment + "  ticket 01 02 03 04 05 06 07 + 01 02", "Your ticket: 3 of 7 + 1 bonus",
       secret, next, "Check this draw: draws.invalid/ch" + kEllipsis + "3456789"},
      {"reported without a ticket or a link", reveal, commitment + "  no ticket", "", secret, next,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app::Draw d = opened();
    c.set(d);
    EXPECT_EQ(view::commitment_note(d), c.commitment);
    EXPECT_EQ(view::matches_note(d), c.matches);
    EXPECT_EQ(view::secret_note(d), c.secret);
    EXPECT_EQ(view::next_note(d), c.next);
    EXPECT_EQ(view::check_note(d), c.check);
    view::DrawNotes notes;
    notes.update(d);
    EXPECT_EQ(notes.commitment, c.commitment);
    EXPECT_EQ(notes.matches, c.matches);
    EXPECT_EQ(notes.secret, c.secret);
    EXPECT_EQ(notes.next, c.next);
    EXPECT_EQ(notes.check, c.check);
  }
}

// One set of notes is kept by a window from frame to frame: each change of a draw's facts, the
// reveal's report, a record's secret standing in for the next draw's, the next opening, shows.
TEST(DrawWords, KeptNotesFollowEveryChangeOfTheFacts) {
  app::Draw d = opened();
  view::DrawNotes notes;
  notes.update(d);
  EXPECT_EQ(notes.secret, "");
  d.reported = true;
  d.next_commitment = counting(0x40);
  notes.update(d);
  EXPECT_EQ(notes.secret, view::secret_note(d));
  EXPECT_EQ(notes.next, view::next_note(d));
  d.next_commitment = counting(0x60);
  notes.update(d);
  EXPECT_EQ(notes.next, "Next draw code 6061 6263");
  app::Draw again = opened();
  again.commitment = counting(0x80);
  notes.update(again);
  EXPECT_EQ(notes.commitment, view::commitment_note(again));
  EXPECT_EQ(notes.secret, "");
  EXPECT_EQ(notes.next, "");
}

// The words the view and the page use for what is not a draw, each from one function.
TEST(ViewWords, AdvertsControlsAndThePagesMessagesReadAsThePlayerSeesThem) {
  EXPECT_EQ(view::advert_text(true), "Test ad");
  EXPECT_EQ(view::advert_text(false), "Advertisement");
  EXPECT_EQ(view::close_advert_caption(), "Close the advert");
  EXPECT_EQ(view::close_banner_caption(), "Close the banner");
  // The control offers what a press does; the page's twin says how the sound is.
  EXPECT_EQ(view::sound_offer(true), "Sound on");
  EXPECT_EQ(view::sound_offer(false), "Sound off");
  EXPECT_EQ(view::sound_state(true), "Sound off");
  EXPECT_EQ(view::sound_state(false), "Sound on");
  EXPECT_EQ(view::game_ended_message(), "The game has ended. Reload the page to play again.");
  EXPECT_EQ(view::data_not_loaded_message(), "The game data did not load:\n");
  EXPECT_EQ(view::could_not_start_message(), "The game could not start:\n");
}

// A caption that is a symbol alone is read out in words; a caption with words, or a symbol among
// them, stays as it is.
TEST(ViewWords, ASymbolCaptionIsSpokenInWords) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"\xE2\x80\xB9", "Previous page"},
      {"<", "Previous page"},
      {"\xE2\x80\xBA", "Next page"},
      {">", "Next page"},
      {"\xC3\x97", "Close"},
      {"DRAW", "DRAW"},
      {"\xE2\x80\xB9 Back", "\xE2\x80\xB9 Back"},
      {"", ""},
  };
  for (const auto& [caption, spoken] : cases) {
    EXPECT_EQ(view::spoken_caption(caption), spoken) << caption;
  }
}

// The verdict a player reads is in the language in use, every kind of it, with its facts (the
// numbers, the input, the version) as they are; the English one stays as `lotto verify` prints it
// whatever the language, for scripts and for the check that page and program agree.
TEST(VerdictWords, EachVerdictIsThePlayersInTheirLanguageAndEnglishForScripts) {
  using Why = app::Verdict::Why;
  struct Case {
    Why why;
    app::Verdict::Shows shows;
    const char* vi_start;
  };
  const Case cases[] = {
      {Why::None, app::Verdict::Shows::Committed, "Đã xác minh: "},
      {Why::None, app::Verdict::Shows::Seeded, "Đã xác minh: "},
      {Why::None, app::Verdict::Shows::Older, "Đã xác minh: "},
      {Why::OtherVersion, {}, "Không hợp lệ: phiên bản: "},
      {Why::NoSuchGame, {}, "Không hợp lệ: trò chơi: "},
      {Why::GameChanged, {}, "Không hợp lệ: trò chơi: "},
      {Why::RulesChanged, {}, "Không hợp lệ: luật quay: "},
      {Why::BadInput, {}, "Không hợp lệ: dữ liệu nhập: "},
      {Why::SecretNotSeeded, {}, "Không hợp lệ: mã bí mật: "},
      {Why::DidNotFinish, {}, "Không hợp lệ: trò chơi: "},
      {Why::CommitmentChanged, {}, "Không hợp lệ: mã cam kết: "},
      {Why::SecretChanged, {}, "Không hợp lệ: mã bí mật: "},
      {Why::NumbersDiffer, {}, "Không hợp lệ: dữ liệu nhập "},
  };
  for (const Case& c : cases) {
    app::Verdict v;
    v.kind = c.why == Why::None ? app::Verdict::Verified : app::Verdict::Refused;
    v.why = c.why;
    v.shows = c.shows;
    v.game = "PlayScreenOZlotto";
    v.made_by = "0.1.9";
    v.rules = "4c250528493e5455";
    v.build_rules = "0123456789abcdef";
    v.input = "1-2-3-4-5-6-7_1-2@1834";
    v.input_problem = "too short";
    v.seed = 7;
    v.opening = 3;
    v.drawn = "1-2-3-4-5-6-8_1-2";
    v.shown = "1-2-3-4-5-6-7_1-2";
    v.result.main.push_back(33);
    v.result.bonus.push_back(9);
    const std::string where =
        std::to_string(static_cast<int>(c.why)) + "/" + std::to_string(static_cast<int>(c.shows));
    view::use_language("vi");
    const std::string english = view::verdict_line(v, "Ruby 7/47");
    const std::string vi = view::verdict_line(v, "Ruby 7/47", true);
    view::use_language(view::kPseudoLanguage);
    const std::string pseudo = view::verdict_line(v, "Ruby 7/47", true);
    view::use_language("en");
    EXPECT_EQ(view::verdict_line(v, "Ruby 7/47", true), english) << where;
    EXPECT_EQ(english.rfind(c.why == Why::None ? "verified: " : "refused: ", 0), 0u) << english;
    EXPECT_EQ(vi.rfind(c.vi_start, 0), 0u) << vi;
    EXPECT_EQ(pseudo.front(), '[') << pseudo;
    // The facts in English's line are in the others too.
    for (const std::string fact : {"33", "0.1.9", "4c250528493e5455", "1-2-3-4-5-6-8_1-2",
                                   "too short", "PlayScreenOZlotto"}) {
      if (english.find(fact) != std::string::npos) {
        EXPECT_NE(vi.find(fact), std::string::npos) << fact << " in " << vi;
        EXPECT_NE(pseudo.find(fact), std::string::npos) << fact << " in " << pseudo;
      }
    }
  }
  view::use_language("vi");
  EXPECT_EQ(view::not_a_proof("no ~", true), "Không hợp lệ: không phải bằng chứng: no ~");
  EXPECT_EQ(view::not_a_proof("no ~"), "refused: not a proof: no ~");
  view::use_language("en");
}

}  // namespace
