/*
 * Fills a screen's labels with a player's past draws: one game at a time, as a bar chart of how
 * often its numbers came up and a page of draw rows with their tickets. The start method takes the
 * player's summary once and keeps its games; after that, the buttons that change game or page only
 * move game_index or first_row and call refresh. That method rewrites every label but the note
 * from those two indexes, so it must follow any change to them.
 */
#include "ticket/history_board.hpp"

#include <algorithm>
#include <string>

namespace ticket {

namespace {

// A null label is skipped, so callers write to each one without checking it.
void write(host::Label* label, std::string_view text) {
  if (label != nullptr) {
    label->set_text(text);
  }
}

}  // namespace

// Both indexes return to 0 before refresh, since old values could lie past the end of the new
// list.
void HistoryBoard::start(host::Context& context) {
  host::Player* player = context.player();
  games_.clear();
  game_index = 0;
  first_row = 0;
  if (player == nullptr) {
    write(note, "This session keeps no history");
  } else {
    host::HistorySummary s = player->history_summary();
    write(note, s.note);
    games_ = std::move(s.games);
  }
  refresh();
}

void HistoryBoard::refresh() {
  // With no games g is null and the labels below are blanked; otherwise game_index must already be
  // within games_.
  const host::HistoryGame* g =
      games_.empty() ? nullptr : &games_[static_cast<std::size_t>(game_index)];
  write(game, g != nullptr ? std::string_view(g->title) : std::string_view());
  write(games, games_.size() > 1 ? "Game " + std::to_string(game_index + 1) + " of " +
                                       std::to_string(games_.size())
                                 : std::string());
  // The game's own axis: bar n stands for the game's n-th main number; the bars past its range
  // stay empty, so a game of 45 numbers reads as 45 bars, not as 55 with ten never drawn.
  const int width = g != nullptr ? g->high - g->low : 0;
  // Starts at 1 so that a game with no counts yet gives "0/1", not a zero after the slash.
  int most = 1;
  for (const int c : g != nullptr ? g->counts : std::vector<int>{}) {
    most = std::max(most, c);
  }
  for (int b = 0; b < kBars; ++b) {
    const auto i = static_cast<std::size_t>(b);
    write(bar[i], b < width && i < g->counts.size()
                      ? std::to_string(g->counts[i]) + "/" + std::to_string(most)
                      : std::string());
  }
  for (std::size_t a = 0; a < kAxisAt.size(); ++a) {
    // The first and every tenth bar in the range are numbered, and the last bar of the widest
    // range when the game has it.
    const int at = kAxisAt[a];
    // Positions count from 1, so with low 1 the tenth bar reads "10". With no game the width is 0,
    // and g is not read for any position from 1 up.
    write(axis[a], at <= width ? std::to_string(g->low + at - 1) : std::string());
  }
  write(scale, g != nullptr
                   ? "Tallest bar: " + std::to_string(most) + (most == 1 ? " time" : " times")
                   : std::string());
  // The high bound is exclusive: low 1 and high 46 read "Main numbers 1 to 45".
  write(range, g != nullptr
                   ? "Main numbers " + std::to_string(g->low) + " to " + std::to_string(g->high - 1)
                   : std::string());
  write(best, g == nullptr      ? std::string()
              : g->best.empty() ? std::string("No ticket played in this game yet")
                                : g->best);
  // Only rows is counted, yet tickets is read at the same index, so it must be at least as long.
  const int count = g != nullptr ? static_cast<int>(g->rows.size()) : 0;
  for (int r = 0; r < kRows; ++r) {
    const auto i = static_cast<std::size_t>(r);
    const auto at = static_cast<std::size_t>(first_row + r);
    write(row[i], first_row + r < count ? std::string_view(g->rows[at]) : std::string_view());
    write(ticket[i], first_row + r < count ? std::string_view(g->tickets[at]) : std::string_view());
  }
  // The last page may be part full: if kRows were 10, first_row 20 of 25 draws would read "Draws
  // 21 to 25 of 25".
  write(rows_shown, count == 0 ? std::string()
                               : "Draws " + std::to_string(first_row + 1) + " to " +
                                     std::to_string(std::min(count, first_row + kRows)) + " of " +
                                     std::to_string(count));
}

void HistoryBoard::back(host::Context& context) { context.load_screen(0); }

void HistoryBoard::nextGame(host::Context&) {
  if (!games_.empty()) {
    game_index = (game_index + 1) % static_cast<int>(games_.size());
    first_row = 0;
    refresh();
  }
}

void HistoryBoard::previousGame(host::Context&) {
  if (!games_.empty()) {
    const int n = static_cast<int>(games_.size());
    // Adding n first keeps the remainder from going negative: with three games, index 0 goes to (0
    // + 3 - 1) % 3 = 2.
    game_index = (game_index + n - 1) % n;
    first_row = 0;
    refresh();
  }
}

void HistoryBoard::newer(host::Context&) {
  first_row = std::max(0, first_row - kRows);
  refresh();
}

void HistoryBoard::older(host::Context&) {
  if (!games_.empty()) {
    const int count = static_cast<int>(games_[static_cast<std::size_t>(game_index)].rows.size());
    // Moves only if a row lies beyond this page, so first_row never passes the end; with 20 rows
    // and a kRows of 10 it stops at 10.
    if (first_row + kRows < count) {
      first_row += kRows;
    }
    refresh();
  }
}

// Built on the first call and shared by later ones. Element names count from 1 and array slots
// from 0, so "bar1" is bar[0].
const host::TypeDecl& historyboard_type() {
  static const host::TypeDecl decl = [] {
    host::Declare<HistoryBoard> d("HistoryBoard");
    for (int n = 1; n <= kBars; ++n) {
      d.element<&HistoryBoard::bar>("bar" + std::to_string(n), n - 1);
    }
    for (std::size_t a = 0; a < kAxisAt.size(); ++a) {
      // An axis label is named by the bar it stands under, not by its slot in the array.
      d.element<&HistoryBoard::axis>("axis" + std::to_string(kAxisAt[a]), static_cast<int>(a));
    }
    for (int n = 1; n <= kRows; ++n) {
      d.element<&HistoryBoard::row>("row" + std::to_string(n), n - 1);
      d.element<&HistoryBoard::ticket>("ticket" + std::to_string(n), n - 1);
    }
    d.field<&HistoryBoard::note>("note")
        .field<&HistoryBoard::game>("game")
        .field<&HistoryBoard::games>("games")
        .field<&HistoryBoard::scale>("scale")
        .field<&HistoryBoard::range>("range")
        .field<&HistoryBoard::best>("best")
        .field<&HistoryBoard::rows_shown>("rows")
        .state<&HistoryBoard::game_index>("game_index")
        .state<&HistoryBoard::first_row>("first_row")
        .operation<&HistoryBoard::back>("back")
        .operation<&HistoryBoard::nextGame>("nextGame")
        .operation<&HistoryBoard::previousGame>("previousGame")
        .operation<&HistoryBoard::newer>("newer")
        .operation<&HistoryBoard::older>("older");
    return d.done();
  }();
  return decl;
}

}  // namespace ticket
