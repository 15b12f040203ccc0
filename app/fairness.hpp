#pragma once

// The host's side of draws anyone can check: which screens are games, the secret each game
// opening draws from, the player's tickets, and the proof of every finished draw. The host seeds
// each game's draw from its secret and the player's input; the components never seed.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.hpp"
#include "engine/problem.hpp"
#include "fair/proof.hpp"
#include "host/draw_result.hpp"
#include "host/player.hpp"

namespace app {

// The program's version, as commitments and seeds carry it.
std::string_view version();

// The draw component of a game screen: the first one on it whose type is a draw.
struct Game {
  const engine::ComponentData* data = nullptr;
  const host::DrawTrait* trait = nullptr;
};
std::optional<Game> game_of(const engine::ScreenData& screen);
// The title a player knows a game by: the text of the screen's "Title" label, else the screen's
// name. The proof names the screen (verify finds the game by it); the player reads the title.
std::string game_title(const engine::ScreenData& screen);
// The shape of a ticket for a game, its ranges read from the screen's authored values.
fair::TicketShape ticket_shape(const Game& game);
// The rules a game's draw is made under: its type's pools, their bounds read from the screen's
// authored values. A proof commits to their digest.
fair::Rules rules_of(const Game& game);

// Where a session's secrets come from.
enum class Secrets {
  Fresh,     // from the operating system, one for each game opening
  Derived,   // from the session's seed, so a replay makes the same draws
  Scripted,  // a scripted random stream stands in for every draw: nothing to prove
};
std::string_view to_string(Secrets how);

// One game opening's draw: committed when the screen opens, proved once it is revealed.
struct Draw {
  std::string game;
  std::string title;  // game_title() of its screen
  // How its secret was made: a secret a record carries was fresh when it was first taken.
  Secrets how = Secrets::Fresh;
  std::optional<fair::Derivation> derived;  // how a derived secret was made
  fair::Secret secret{};
  fair::Digest rules{};  // rules_digest of the game's rules
  fair::Digest commitment{};
  std::optional<fair::Ticket> ticket;  // the ticket the draw plays
  // The player's confirming value (fair::Input), given after the commitment was shown.
  std::optional<std::uint64_t> confirm;
  // A ticket kept for the game that this draw does not play: its secret was taken after the
  // program knew the ticket, and nothing the player gave since confirms it.
  bool ticket_unplayed = false;
  std::optional<host::DrawResult> result;  // once every number is revealed
  std::optional<fair::Matches> matches;    // with a ticket, once revealed
  // Set between frames once its reveal has been reported (on_finished has had it): from then on
  // a screen shows what the ticket matched, the secret, the link and the next commitment.
  bool reported = false;
  // Once reported, the link to the page's check of it (the QR code carries it); empty when the
  // session makes no links.
  std::string link;
  // Once revealed, the commitment of the game's next draw, made between frames before the press
  // that can open it.
  std::optional<fair::Digest> next_commitment;
  [[nodiscard]] fair::Proof proof() const;
};

class Fairness final : public host::Player {
 public:
  Fairness(Secrets how, std::uint32_t session_seed) : how_(how), session_seed_(session_seed) {}

  [[nodiscard]] Secrets how() const { return how_; }

  // Wires this into the engine: each game opening gets a source of its own, and each frame's
  // reveal is read.
  void attach(engine::Engine& engine);

  // The commitment of a game's next draw, taking its secret now if it has none yet, so that it
  // can be shown before the player gives a ticket.
  fair::Digest commitment_for(std::string_view game);
  // The next secret the session takes is this one (a replay of a session made with fresh
  // secrets).
  void queue_secret(const fair::Secret& secret) { queued_.push_back(secret); }
  // Where a secret comes from when none is queued and the session derives its secrets: a replay
  // reads ahead in its record, which writes each secret only once its draw is revealed.
  void read_secrets_from(std::function<std::optional<fair::Secret>()> f) {
    read_ahead_ = std::move(f);
  }
  // The next game opening from a shown commitment takes this confirming value (a replay of a
  // session made with fresh secrets), instead of reading the clock.
  void queue_confirm(std::uint64_t ms) { confirms_.push_back(ms); }
  // The host's steady clock in milliseconds, which the confirming values are read from.
  void set_clock(std::function<std::uint64_t()> clock) { clock_ = std::move(clock); }
  // The ticket kept for a game; checked against the game's shape.
  // NotAGame for a screen that holds none; a ticket that does not fit comes back as fair's
  // words for it.
  engine::Result<void> set_ticket(const engine::ScreenData& screen, const fair::Ticket& ticket);
  void clear_ticket(std::string_view game) { tickets_.erase(std::string(game)); }
  [[nodiscard]] std::optional<fair::Ticket> ticket(std::string_view game) const;

  // host::Player, for the game screen opened last.
  [[nodiscard]] std::string_view ticket_game() const override;
  [[nodiscard]] std::string_view ticket_title() const override;
  [[nodiscard]] std::optional<host::TicketRules> ticket_rules() const override;
  std::string next_commitment() override;
  [[nodiscard]] std::optional<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>
  kept_ticket() const override;
  bool keep_ticket(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus,
                   std::string& why) override;
  host::HistorySummary history_summary() override;
  // The player's data folder whose history the summary reads; none reads nothing.
  void set_history(std::optional<std::string> folder) { history_ = std::move(folder); }

  // The page that checks a draw, which the reveal's link and QR code name; empty makes no link.
  // The page a reveal's link points to; none: the link is the proof itself; empty: no link.
  void set_link_base(std::optional<std::string> base) { link_base_ = std::move(base); }
  [[nodiscard]] const std::optional<std::string>& link_base() const { return link_base_; }

  // The draw of the open game screen, if the open screen is a game.
  [[nodiscard]] const std::optional<Draw>& current() const { return current_; }

  // Commits to the next draw of a game revealed since the last call (its secret is taken, and
  // the reveal shows its commitment), and hands a draw finished since then to on_finished.
  // Called between frames, so that a frame step never waits on what the host does with a
  // finished draw (the history writes it), and a record holds the secret before the next press.
  void report();

  // Told of every secret taken fresh, in the order they were taken, but each only once it can
  // tell nothing about a draw still to be played (its draw was revealed, or left before its
  // reveal, or the session ends); of every confirming value read from the clock (a recorder
  // writes them down); and of every finished draw.
  void on_secret(std::function<void(const fair::Secret&)> f) { on_secret_ = std::move(f); }
  // The session ends: no secret can serve a draw any more, so each one still held back is told.
  void release_secrets();
  void on_confirm(std::function<void(std::uint64_t ms)> f) { on_confirm_ = std::move(f); }
  void on_finished(std::function<void(const Draw&)> f) { on_finished_ = std::move(f); }
  // Told once on_finished has had a finished draw (and the history kept it): a session's record
  // writes its frames down then, so that the record of a session killed next holds that draw.
  void on_kept(std::function<void()> f) { on_kept_ = std::move(f); }

 private:
  std::unique_ptr<engine::RandomSource> opening(const engine::ScreenData& screen);
  void after_frame();
  struct Pending;
  Pending take_secret();
  // The secret's draw can no longer be played: one held back for on_secret may be told now.
  void release(const fair::Secret& secret);
  [[nodiscard]] fair::Digest rules_for(std::string_view game) const;
  [[nodiscard]] fair::Digest commitment_of(std::string_view game, const Pending& p) const;
  // At a reveal: the game's next secret, committed to now.
  void commit_next(Draw& draw);
  std::optional<std::uint64_t> confirm_value(const Pending& pending);

  Secrets how_;
  std::uint32_t session_seed_;
  std::uint64_t openings_ = 0;
  std::vector<fair::Secret> queued_;
  std::vector<std::uint64_t> confirms_;
  // A secret committed to before its game opens: shown on the ticket screen or at the reveal of
  // the game's last draw. Once shown it is that game's next draw's, whatever opens between.
  struct Pending {
    fair::Secret secret{};
    Secrets how = Secrets::Fresh;
    std::optional<fair::Derivation> derived;
    std::uint64_t shown_at = 0;  // clock_ when it was taken, and so shown
  };
  // Fresh secrets taken, in order, not yet told to on_secret; released ones are told as soon as
  // every one taken before them has been.
  struct Held {
    fair::Secret secret;
    bool released = false;
  };
  std::vector<Held> held_;
  std::function<std::optional<fair::Secret>()> read_ahead_;
  std::map<std::string, Pending, std::less<>> pending_;
  std::map<std::string, fair::Ticket, std::less<>> tickets_;
  std::optional<Draw> current_;
  bool unreported_ = false;
  engine::Engine* engine_ = nullptr;
  const engine::ScreenData* last_game_ = nullptr;
  std::string last_title_;
  std::optional<std::string> history_;
  std::optional<std::string> link_base_;
  bool next_due_ = false;  // the open game was revealed; commit_next is due
  std::function<std::uint64_t()> clock_ = [] {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
  };
  std::function<void(const fair::Secret&)> on_secret_;
  std::function<void(std::uint64_t)> on_confirm_;
  std::function<void(const Draw&)> on_finished_;
  std::function<void()> on_kept_;
};

// Runs a game's whole draw headlessly from its seed, as a player would play it, and gives what
// it revealed; the problem NotAGame or DrawUnfinished when the game cannot be played to its end.
engine::Result<host::DrawResult> replay_draw(const std::vector<engine::ScreenData>& screens,
                                             std::string_view game,
                                             const std::array<std::uint32_t, 8>& seed);

// The numbers a game's draw reveals from its seed, worked out by the rules its component draws
// by at creation (draw::draw_numbers), without a screen, an engine or a frame; what replay_draw
// finds by playing it. Empty for a draw type with more pools than those rules hold.
std::optional<host::DrawResult> computed_draw(const Game& game,
                                              const std::array<std::uint32_t, 8>& seed);

// What `lotto verify` concludes about a proof, as facts: whoever shows it makes the words.
struct Verdict {
  enum Kind { Verified, Refused } kind = Refused;
  // Which part of the proof a refusal blames, and how.
  enum class Why : std::uint8_t {
    None,               // verified
    OtherVersion,       // made_by: another version of lotto made the draw
    NoSuchGame,         // the build has no game by the proof's name (other: the commitment's)
    GameChanged,        // the commitment is another game's (other)
    RulesChanged,       // made under rules `rules`, and the game draws under `build_rules`
    BadInput,           // the input is not one the game takes: `input_problem` says how
    SecretNotSeeded,    // the secret is not the one the proof's seed and opening give
    DidNotFinish,       // the game's draw does not finish
    CommitmentChanged,  // the secret still makes the shown numbers; the commitment differs
    SecretChanged,      // the secret does not match the commitment
    NumbersDiffer,      // the secret with that input draws `drawn`, not the shown numbers
  } why = Why::None;
  // What a verified draw shows about its secret.
  enum class Shows : std::uint8_t {
    Committed,  // a secret committed before the player's input
    Seeded,     // a secret that follows from a seed anyone may know
    Older,      // an older proof, naming neither its rules nor how its secret was made
  } shows = Shows::Committed;

  std::string game;           // the proof's game (its screen's name)
  std::string other;          // the game the commitment is for, when it is another's
  std::string made_by;        // the version of lotto the proof names
  std::string rules;          // the rules the proof names
  std::string build_rules;    // the rules this build's game draws under
  std::string input;          // the proof's input
  std::string input_problem;  // how the input is wrong, for BadInput
  std::uint64_t seed = 0;     // the seed and the opening the proof's secret is said to follow from
  std::uint64_t opening = 0;
  std::string drawn;        // the numbers drawn, as a proof writes them
  std::string shown;        // the numbers the proof says the reveal showed
  host::DrawResult result;  // the numbers, when verified
};
Verdict verify(const std::vector<engine::ScreenData>& screens, const fair::Proof& proof);

}  // namespace app
