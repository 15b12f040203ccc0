#pragma once

// What a component reaches of the player's own data through the host: the ticket kept for a
// game and the commitment of that game's next draw. The host keeps both; a component only asks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A ticket's shape for a game: counts, and ranges [low, high).
struct TicketRules {
  int main = 0;
  int bonus = 0;
  std::int32_t main_low = 1;
  std::int32_t main_high = 1;
  std::int32_t bonus_low = 1;
  std::int32_t bonus_high = 1;
};

// The kept draws of one game, for a screen that shows them game by game.
struct HistoryGame {
  std::string title;  // as the player knows the game
  // The game's main range [low, high): its screen's, or for a game the build no longer has,
  // what its kept draws span.
  std::int32_t low = 1;
  std::int32_t high = 1;
  std::vector<int> counts;  // counts[n - low]: how often main number n came up
  // Every kept draw of the game, latest first: its time and numbers, and the ticket played
  // with what it matched (empty for a draw without one).
  std::vector<std::string> rows;
  std::vector<std::string> tickets;
  std::string best;  // the ticket that matched most, or empty when no ticket was played
};

// The kept draws, for a screen that shows them: game by game, the game of the latest draw
// first.
struct HistorySummary {
  int draws = 0;
  std::vector<HistoryGame> games;
  std::string note;  // how the history stands: the cap, or why there is none
};

class Player {
 public:
  Player() = default;
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // The game a ticket is picked for: the game screen opened last, or empty before any.
  [[nodiscard]] virtual std::string_view ticket_game() const = 0;
  // That game's title as the player knows it ("Ruby 7/47"), or empty before any.
  [[nodiscard]] virtual std::string_view ticket_title() const = 0;
  [[nodiscard]] virtual std::optional<TicketRules> ticket_rules() const = 0;
  // The commitment of that game's next draw, as hexadecimal digits: it is taken now if the game
  // has none yet, so that it is shown before the ticket is given.
  virtual std::string next_commitment() = 0;
  // The numbers kept for the game, or none.
  [[nodiscard]] virtual std::optional<
      std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>
  kept_ticket() const = 0;
  // Keeps a ticket for the game; false with why when the game does not take it.
  virtual bool keep_ticket(std::span<const std::int32_t> main, std::span<const std::int32_t> bonus,
                           std::string& why) = 0;
  // The kept draws, read now.
  virtual HistorySummary history_summary() = 0;

 protected:
  ~Player() = default;
};

}  // namespace host
