#include "frontend/view/words.hpp"

#include <algorithm>

namespace view {

std::string short_digest(const fair::Digest& digest) {
  const std::string hex = fair::to_hex(digest);
  return hex.substr(0, 16) + "\xE2\x80\xA6" + hex.substr(hex.size() - 8);
}

std::string draw_code(const fair::Digest& commitment) {
  const std::string hex = fair::to_hex(commitment);
  return hex.substr(0, 4) + " " + hex.substr(4, 4);
}

std::string commitment_note(const app::Draw& draw) {
  return "Draw code " + draw_code(draw.commitment) +
         (draw.ticket ? "  ticket " + fair::show_numbers(draw.ticket->main, draw.ticket->bonus)
          : draw.ticket_unplayed ? std::string("  ticket kept: confirm it on Ticket")
                                 : std::string("  no ticket"));
}

std::string matches_note(const app::Draw& draw) {
  if (!draw.reported || !draw.ticket || !draw.matches) {
    return {};
  }
  // As a player says it: "4 of 6 + bonus", the bonus named only when it came up.
  const fair::Ticket& t = *draw.ticket;
  std::string s =
      "Your ticket: " + std::to_string(draw.matches->main) + " of " + std::to_string(t.main.size());
  if (draw.matches->bonus == 1 && t.bonus.size() == 1) {
    s += " + bonus";
  } else if (draw.matches->bonus > 0) {
    s += " + " + std::to_string(draw.matches->bonus) + " bonus";
  }
  return s;
}

std::string secret_note(const app::Draw& draw) {
  if (!draw.reported) {
    return {};
  }
  // The secret itself is for the history and the check: the player matches the code.
  return "Draw code " + draw_code(draw.commitment) + ", proof kept in History";
}

std::string next_note(const app::Draw& draw) {
  if (!draw.next_commitment) {
    return {};
  }
  return "Next draw code " + draw_code(*draw.next_commitment);
}

std::string check_note(const app::Draw& draw) {
  if (draw.link.empty()) {
    return {};
  }
  // As much of the link as the line holds; the QR code carries all of it.
  constexpr std::size_t kShown = 24;
  return "Check this draw: " + fair::shown_link(draw.link, kShown);
}

std::string_view advert_text(bool test) { return test ? "Test ad" : "Advertisement"; }

std::string_view close_advert_caption() { return "Close the advert"; }

std::string_view close_banner_caption() { return "Close the banner"; }

std::string_view sound_offer(bool muted) { return muted ? "Sound on" : "Sound off"; }

std::string_view sound_state(bool muted) { return muted ? "Sound off" : "Sound on"; }

std::string_view game_ended_message() {
  return "The game has ended. Reload the page to play again.";
}

std::string_view data_not_loaded_message() { return "The game data did not load:\n"; }

std::string_view could_not_start_message() { return "The game could not start:\n"; }

void DrawNotes::update(const app::Draw& draw) {
  const auto same = [&](const Facts& f) {
    return f.commitment == draw.commitment && f.ticket == draw.ticket &&
           f.ticket_unplayed == draw.ticket_unplayed && f.reported == draw.reported &&
           f.matches.has_value() == draw.matches.has_value() &&
           (!f.matches ||
            (f.matches->main == draw.matches->main && f.matches->bonus == draw.matches->bonus)) &&
           f.next == draw.next_commitment && f.link == draw.link;
  };
  if (made_ && same(*made_)) {
    return;
  }
  made_ =
      Facts{draw.commitment,      draw.ticket, draw.ticket_unplayed, draw.reported, draw.matches,
            draw.next_commitment, draw.link};
  commitment = commitment_note(draw);
  matches = matches_note(draw);
  secret = secret_note(draw);
  next = next_note(draw);
  check = check_note(draw);
  // The ticket's own numbers, to show beside the drawn ones, each marked where it came up.
  mine.clear();
  mine_count = 0;
  if (draw.reported && draw.ticket && draw.result) {
    const auto put = [&](const std::vector<std::int32_t>& picked, const host::Numbers& drawn,
                         bool bonus) {
      for (const std::int32_t n : picked) {
        if (mine_count == kMostMine || n < 0 || n > 99) {
          return;
        }
        mine += static_cast<char>('0' + n / 10);
        mine += static_cast<char>('0' + n % 10);
        mine_matched[mine_count] = std::find(drawn.begin(), drawn.end(), n) != drawn.end();
        mine_bonus[mine_count] = bonus;
        ++mine_count;
      }
    };
    put(draw.ticket->main, draw.result->main, false);
    put(draw.ticket->bonus, draw.result->bonus, true);
  }
}

std::string_view DrawNotes::mine_text(std::size_t i) const {
  return std::string_view(mine).substr(i * 2, 2);
}

}  // namespace view
