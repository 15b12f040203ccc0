/*
 * Fills the history screen once, on start, by asking the player for a summary and writing it into
 * labels. A label left unbound is skipped by write, so a screen may carry just some of them. With
 * no player, the note is the one label written and the bars and lines keep what they had.
 */
#include "ticket/history_board.hpp"

#include <algorithm>
#include <string>

namespace ticket {

namespace {

void write(host::Label* label, std::string_view text) {
  if (label != nullptr) {
    label->set_text(text);
  }
}

}  // namespace

void HistoryBoard::start(host::Context& context) {
  host::Player* player = context.player();
  if (player == nullptr) {
    write(note, "This session keeps no history");
    return;
  }
  const host::HistorySummary s = player->history_summary(kLines);
  write(note, s.note);
  // Starting at 1 keeps the right-hand figure above zero when nothing was drawn: each bar then
  // reads "0/1".
  int most = 1;
  for (int n = 1; n <= kBars && static_cast<std::size_t>(n) < s.counts.size(); ++n) {
    most = std::max(most, s.counts[static_cast<std::size_t>(n)]);
  }
  // Counts are indexed by the number itself, bars from 0. Counts {0, 3, 5} give "3/5", "5/5", then
  // "0/5" for the rest.
  for (int n = 1; n <= kBars; ++n) {
    const int count =
        static_cast<std::size_t>(n) < s.counts.size() ? s.counts[static_cast<std::size_t>(n)] : 0;
    write(bar[static_cast<std::size_t>(n - 1)], std::to_string(count) + "/" + std::to_string(most));
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    write(line[i], i < s.latest.size() ? std::string_view(s.latest[i]) : std::string_view());
  }
}

void HistoryBoard::back(host::Context& context) { context.load_screen(0); }

const host::TypeDecl& historyboard_type() {
  static const host::TypeDecl decl = [] {
    host::Declare<HistoryBoard> d("HistoryBoard");
    for (int n = 1; n <= kBars; ++n) {
      d.element<&HistoryBoard::bar>("bar" + std::to_string(n), n - 1);
    }
    for (int n = 1; n <= kLines; ++n) {
      d.element<&HistoryBoard::line>("line" + std::to_string(n), n - 1);
    }
    d.field<&HistoryBoard::note>("note").operation<&HistoryBoard::back>("back");
    return d.done();
  }();
  return decl;
}

}  // namespace ticket
