/*
 * Copies a finished draw into the flat record the history saves, leaving the draw unchanged.
 */
#include "app/kept_draw.hpp"

#include <utility>

namespace app {

HistoryEntry entry_of(const Draw& draw, std::string time) {
  const Secrets how = draw.how;
  HistoryEntry e;
  e.game = draw.game;
  e.title = draw.title;
  e.time = std::move(time);
  if (draw.result) {
    e.main.assign(draw.result->main.begin(), draw.result->main.end());
    e.bonus.assign(draw.result->bonus.begin(), draw.result->bonus.end());
  }
  e.ticket = draw.ticket;
  e.matches = draw.matches;
  e.secrets = std::string(to_string(how));
  // For a scripted draw proof stays empty, and to_json then leaves its key out.
  if (how != Secrets::Scripted) {
    e.proof = fair::proof_token(draw.proof());
  }
  return e;
}

}  // namespace app
