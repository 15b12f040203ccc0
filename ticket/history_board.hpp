#pragma once

// The history screen, a game at a time: how often each of the game's main numbers came up over
// its kept draws, as bars on the game's own axis; the best its tickets did; and every kept draw,
// latest first, a page of rows at a time. The host reads the history (host/player.hpp); this
// only shows it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "host/component.hpp"

namespace ticket {

inline constexpr int kBars = 55;  // numbers 1 to 55, the widest range a shipped game draws
// The bars under which an axis label stands: the first, every tenth and the last.
inline constexpr std::array<int, 7> kAxisAt = {1, 10, 20, 30, 40, 50, 55};
inline constexpr int kRows = 5;  // the draws on a page of the list

class HistoryBoard final : public host::Component {
 public:
  void start(host::Context& context) override;
  void back(host::Context& context);
  void nextGame(host::Context& context);
  void previousGame(host::Context& context);
  void newer(host::Context& context);  // the page of rows before, towards the latest draw
  void older(host::Context& context);

  std::array<host::Label*, kBars> bar{};            // bar1 ... bar55: "COUNT/MOST"
  std::array<host::Label*, kAxisAt.size()> axis{};  // axis1, axis10 ... axis50, axis55
  std::array<host::Label*, kRows> row{};            // row1 ... row5: a draw's time and numbers
  std::array<host::Label*, kRows> ticket{};         // the ticket played in that draw
  host::Label* note = nullptr;
  host::Label* game = nullptr;        // the title of the game shown
  host::Label* games = nullptr;       // which of the games it is
  host::Label* scale = nullptr;       // what the tallest bar stands for
  host::Label* range = nullptr;       // the axis: the game's main numbers
  host::Label* best = nullptr;        // the game's best ticket
  host::Label* rows_shown = nullptr;  // which of the game's draws the page holds
  int game_index = 0;                 // the game shown, from 0
  int first_row = 0;                  // its draw at the page's top, from 0 (the latest)

 private:
  void refresh();

  std::vector<host::HistoryGame> games_;
};

const host::TypeDecl& historyboard_type();

}  // namespace ticket
