#pragma once

// The dump's "draw" entry: what a player sees of the open game's proof. The commitment and the
// ticket from the opening on; the secret, the numbers, the matches and the proof only once the
// draw is revealed, as the reveal shows them.

#include <string>

#include "app/fairness.hpp"

namespace script {

// The "draw" entry as JSON text, or empty when the open screen is not a game.
std::string draw_json(const app::Fairness& fairness);

// The dump line with the "draw" entry added at its end, when there is one.
std::string with_draw(std::string dump, const app::Fairness& fairness);

}  // namespace script
