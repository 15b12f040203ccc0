#pragma once

// A finished draw as the player's history keeps it. Apart from both: the history knows nothing of
// a session's draws, and the draws read the history only for the summary a screen shows.

#include <string>

#include "app/fairness.hpp"
#include "app/history.hpp"

namespace app {

// The entry of a finished draw, kept at `time` (utc_now()'s form).
HistoryEntry entry_of(const Draw& draw, std::string time);

}  // namespace app
