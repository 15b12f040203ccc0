#pragma once

// The texts the player reads that the view makes itself, each from one function here, so that a
// catalogue of translations has one place to reach them. The lower layers hand over facts (a
// draw's digests, its ticket, what it matched); the sentences around them are made here.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "app/fairness.hpp"
#include "fair/proof.hpp"

namespace view {

// A digest short enough for one line of a phone's screen: its head and its tail. The whole of
// it is in the history and the proof.
std::string short_digest(const fair::Digest& digest);

// What a player can check a draw by with their own eyes: the commitment's first eight hex digits,
// in two groups ("1ec1 9352"), shown before the ticket and the press that start the draw.
std::string draw_code(const fair::Digest& commitment);

// The lines under the open game's draw. No hex string longer than the code, and no command: a
// phone has none to run; the whole proof is in the history and behind the check's link.
// Before and after the reveal: the commitment and the ticket the draw plays.
std::string commitment_note(const app::Draw& draw);
// Once reported: what the ticket matched (empty without a ticket), the draw's code again, the next
// draw's commitment (empty before it is made), and the link's line (empty without a link).
std::string matches_note(const app::Draw& draw);
std::string secret_note(const app::Draw& draw);
std::string next_note(const app::Draw& draw);
std::string check_note(const app::Draw& draw);

// A label's text as the player reads it, in the language in use: the screens' texts and the
// English sentences the lower layers store are looked up in the catalogue; a text with no letter
// in it (a number, "??") is the same in every language and shown as it is, but for a history
// row's time, which is shown in the player's zone and the language's order.
std::string_view shown_text(std::string_view text);

// A language button's caption, made from its label's text: that text as the language a press
// speaks next has it ("Tiếng Việt" over English, "English" over Vietnamese), so a player who
// cannot read the words in use still finds their own; in the testers' language, as that shows it.
std::string_view language_caption(std::string_view label);

// The page's verdict on a proof, in one line: "verified: " and the game by its title (`title`),
// its numbers and what they show, or "refused: " and which part was changed and how. In English,
// as `lotto verify` prints it (a script's check reads the same in every language), or
// `translated` into the language in use, for the player; the facts (numbers, digests, the
// input's own problem) stay as they are.
std::string verdict_line(const app::Verdict& verdict, std::string_view title,
                         bool translated = false);
// The verdict on a text that is not a proof, which `why` says.
std::string not_a_proof(std::string_view why, bool translated = false);

// An advert's own text: a test advert says so.
std::string_view advert_text(bool test);

// The page's words for its controls, which a screen reader reads, and for its own messages. The
// speaker's caption and the twin the page lays over it for a screen reader both say how the sound
// is (sound_state: "Sound off" while muted), so the two never disagree; sound_offer says what a
// press would do instead ("Sound on" while muted), for a control worded as an offer.
std::string_view close_advert_caption();
// A button's caption as a screen reader is to read it: a symbol alone ("‹", "›", "×"), which it
// would read as a letter or not at all, in the words of what the button does; any other caption
// as it is.
std::string_view spoken_caption(std::string_view caption);
std::string_view close_banner_caption();
std::string_view sound_offer(bool muted);
std::string_view sound_state(bool muted);
std::string_view game_ended_message();
// Each followed by the short report of what went wrong.
std::string_view data_not_loaded_message();
std::string_view could_not_start_message();

// A draw's lines, made again only when the facts they come from change, so that a window that
// lays a screen out every frame makes them once a draw.
class DrawNotes {
 public:
  void update(const app::Draw& draw);

  std::string commitment;
  std::string matches;
  std::string secret;
  std::string next;
  std::string check;
  // The ticket's numbers once the draw is revealed: two digits each in `mine`, main then bonus,
  // with whether each came up.
  static constexpr std::size_t kMostMine = 16;
  std::string mine;
  std::array<bool, kMostMine> mine_matched{};
  std::array<bool, kMostMine> mine_bonus{};
  std::size_t mine_count = 0;
  [[nodiscard]] std::string_view mine_text(std::size_t i) const;

 private:
  struct Facts {
    fair::Digest commitment{};
    std::optional<fair::Ticket> ticket;
    bool ticket_unplayed = false;
    bool reported = false;
    std::optional<fair::Matches> matches;
    std::optional<fair::Digest> next;
    std::string link;
    std::string language;  // the lines are made in
  };
  std::optional<Facts> made_;
};

}  // namespace view
