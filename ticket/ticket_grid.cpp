/*
 * Runs the ticket slip: loads a game's rules, lets numbers be picked and taken back, and hands the
 * finished slip to the host. start must find rules first, since without them the picking and
 * playing operations return early. Picks from taps, scripts and quick pick end up in two pools,
 * one of main and one of bonus numbers, and refresh rebuilds the labels and cell flags from those
 * pools and the current tab. At the end, the type declarations give the host names for these
 * operations and fields, along with those of the small component that opens the ticket and history
 * screens.
 */
#include "ticket/ticket_grid.hpp"

#include <algorithm>
#include <string>

#include "draw/pool.hpp"

namespace ticket {

namespace {

constexpr std::string_view kScreen = "Ticket";

// Label pointers start as null, so one that was never bound is skipped and the rest of the screen
// still updates.
void write(host::Label* label, std::string_view text) {
  if (label != nullptr) {
    label->set_text(text);
  }
}

// The separator goes before each value except the first, when the string is still empty. An empty
// pool reads as "-", so the line of picks never ends in a bare heading.
std::string numbers(const std::vector<std::int32_t>& values) {
  std::string s;
  for (const std::int32_t v : values) {
    s += s.empty() ? "" : " ";
    s += draw::format00(v).view();
  }
  return s.empty() ? "-" : s;
}

// A linear search, so it does not depend on the pool being sorted.
bool has(const std::vector<std::int32_t>& values, std::int32_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

void TicketGrid::start(host::Context& context) {
  host::Player* player = context.player();
  // A missing player and a player without rules end up the same way: rules_ is empty and the
  // screen only explains what to do.
  rules_ = player != nullptr ? player->ticket_rules() : std::nullopt;
  if (!rules_) {
    write(game, "No game yet");
    refresh("Open a game first, then its Ticket button");
    return;
  }
  write(game, "Your ticket for " + std::string(player->ticket_title()));
  // The commitment is shown before any number is picked: the draw it seals cannot change to
  // suit the ticket.
  // As its short code, two groups of four hex digits: what a player compares by eye with the
  // code the draw shows; the whole commitment is in the history and the proof.
  const std::string c = player->next_commitment();
  // A commitment starting "1a2b3c4d" shows as "1a2b 3c4d". One shorter than eight characters is
  // shown whole, so substr never starts past its end.
  write(commitment1, c.size() >= 8 ? c.substr(0, 4) + " " + c.substr(4, 4) : c);
  write(commitment2, std::string());
  // Loaded before the refresh below, so a ticket kept earlier appears already picked and can be
  // edited.
  if (const auto kept = player->kept_ticket()) {
    main_ = kept->first;
    bonus_ = kept->second;
  }
  refresh();
}

// The counts must match exactly. A game without bonus numbers needs an empty bonus pool, and
// without rules no slip is complete.
bool TicketGrid::complete() const {
  return rules_ && static_cast<int>(main_.size()) == rules_->main &&
         static_cast<int>(bonus_.size()) == rules_->bonus;
}

// Redraws everything from the pools. A message passed in takes the status line; with none, the
// line says what is left to pick.
void TicketGrid::refresh(std::string message) {
  // Drops the flag when there are no rules or the game has no bonus numbers, so the published
  // state agrees with the tab drawn.
  bonus_mode = bonus_tab();
  const bool bonus = bonus_mode;
  const std::int32_t low = !rules_ ? 1 : bonus ? rules_->bonus_low : rules_->main_low;
  const std::int32_t high = !rules_ ? 1 : bonus ? rules_->bonus_high : rules_->main_high;
  const auto& pool = bonus ? bonus_ : main_;
  for (int c = 0; c < kCells; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const std::int32_t n = low + c;
    // The upper bound is exclusive: with low 1 and high 50, the cells show 1 to 49 and the rest
    // are blank and not chosen. Hence the high - 1 in the texts for the player.
    const bool in_range = rules_ && n < high;
    write(cell[i], in_range ? draw::format00(n).view() : std::string_view());
    chosen[i] = in_range && has(pool, n);
  }
  if (rules_) {
    write(page, std::string(bonus ? "Bonus numbers " : "Main numbers ") + std::to_string(low) +
                    " to " + std::to_string(high - 1));
  } else {
    write(page, "");
  }
  std::string line = "Main " + numbers(main_);
  if (rules_ && rules_->bonus > 0) {
    line += "   Bonus " + numbers(bonus_);
  }
  write(picked, line);
  // The button names the tab it leads to, not the one shown, and is blank when there is no second
  // tab.
  write(mode, !rules_ || rules_->bonus == 0 ? "" : bonus ? "Main" : "Bonus");
  if (message.empty() && rules_) {
    const int main_left = rules_->main - static_cast<int>(main_.size());
    const int bonus_left = rules_->bonus - static_cast<int>(bonus_.size());
    // What is left to pick, counted down as the slip fills.
    if (main_left > 0 && bonus_left > 0) {
      message = "Left to pick: " + std::to_string(main_left) + " main, " +
                std::to_string(bonus_left) + " bonus";
    } else if (main_left > 0) {
      message = "Left to pick: " + std::to_string(main_left) + " main";
    } else if (bonus_left > 0) {
      message = "Left to pick: " + std::to_string(bonus_left) + " bonus";
    } else {
      message = "Your ticket is ready: tap Play";
    }
  }
  write(status, message);
}

// Takes the number itself, while tap takes a cell's position. Both use the range of the tab shown.
void TicketGrid::pick(host::Context&, int number) {
  if (!rules_) {
    return;
  }
  const bool bonus = bonus_mode && rules_->bonus > 0;
  const std::int32_t low = bonus ? rules_->bonus_low : rules_->main_low;
  const std::int32_t high = bonus ? rules_->bonus_high : rules_->main_high;
  if (number < low || number >= high) {
    refresh(std::to_string(number) + " is not one of this game's " + (bonus ? "bonus" : "main") +
            " numbers, " + std::to_string(low) + " to " + std::to_string(high - 1));
    return;
  }
  auto& pool = bonus ? bonus_ : main_;
  const int most = bonus ? rules_->bonus : rules_->main;
  // Looked up before the check for a full pool, otherwise a number could not be taken back once
  // the pool is full.
  if (const auto it = std::find(pool.begin(), pool.end(), number); it != pool.end()) {
    pool.erase(it);
    refresh();
    return;
  }
  if (static_cast<int>(pool.size()) >= most) {
    refresh(std::to_string(most) + (bonus ? " bonus" : " main") +
            " numbers are picked; tap one to take it back");
    return;
  }
  // Inserting at the upper bound keeps a sorted pool sorted: 12 goes between 3 and 20, whatever
  // the order of the taps.
  pool.insert(std::upper_bound(pool.begin(), pool.end(), number), number);
  // The main numbers complete, the bonus numbers come next.
  if (!bonus && static_cast<int>(pool.size()) == most && rules_->bonus > 0 &&
      static_cast<int>(bonus_.size()) < rules_->bonus) {
    // Set before the refresh so that the redraw already shows the bonus range. If the bonus
    // numbers are already full, the main tab stays.
    bonus_mode = true;
  }
  refresh();
}

void TicketGrid::tap(host::Context& context, int c) {
  if (!rules_ || c < 1 || c > kCells) {
    return;
  }
  const bool bonus = bonus_tab();
  // Cells count from 1, so on a range starting at 1, cell 7 is 1 + 7 - 1 = 7.
  const std::int32_t n = (bonus ? rules_->bonus_low : rules_->main_low) + c - 1;
  if (n < (bonus ? rules_->bonus_high : rules_->main_high)) {
    pick(context, n);  // a cell past the range shows nothing and takes nothing
  }
}

void TicketGrid::quickPick(host::Context& context) {
  if (!rules_) {
    return;
  }
  // What the player picked stays; each free place takes the host's random integer, redrawn
  // while it repeats a number already on the slip.
  const auto fill = [&](std::vector<std::int32_t>& pool, int count, std::int32_t low,
                        std::int32_t high) {
    // The loop below needs enough different numbers to finish. With low 1 and high 6 there are
    // only five, so a count of six would redraw forever; such a pool is left as it is.
    if (high - low < count) {
      return;
    }
    while (static_cast<int>(pool.size()) < count) {
      const std::int32_t v = context.random_range(low, high);
      if (!has(pool, v)) {
        pool.insert(std::upper_bound(pool.begin(), pool.end(), v), v);
      }
    }
  };
  fill(main_, rules_->main, rules_->main_low, rules_->main_high);
  fill(bonus_, rules_->bonus, rules_->bonus_low, rules_->bonus_high);
  refresh();
}

// Empties only the slip on this screen; the host is not told, and the next picks start on the main
// tab.
void TicketGrid::clearPick(host::Context&) {
  main_.clear();
  bonus_.clear();
  bonus_mode = false;
  refresh();
}

void TicketGrid::bonusPick(host::Context&) {
  if (rules_ && rules_->bonus > 0) {
    bonus_mode = !bonus_mode;
    refresh();
  }
}

void TicketGrid::play(host::Context& context) {
  host::Player* player = context.player();
  if (!rules_ || player == nullptr) {
    return;
  }
  if (!complete()) {
    refresh();
    return;
  }
  std::string why;
  // The game's screen loads only once the host has kept the ticket. If it refuses, the player
  // stays here and its reason goes to the status line.
  if (!player->keep_ticket(main_, bonus_, why)) {
    refresh(why);
    return;
  }
  context.load_screen(player->ticket_game());
}

// Leaves without passing the picks to the host. With no game to return to, it loads screen 0.
void TicketGrid::back(host::Context& context) {
  host::Player* player = context.player();
  if (player != nullptr && !player->ticket_game().empty()) {
    context.load_screen(player->ticket_game());
  } else {
    context.load_screen(0);
  }
}

void TicketLink::clickTicket(host::Context& context) { context.load_screen(kScreen); }
void TicketLink::clickHistory(host::Context& context) { context.load_screen("History"); }

namespace {

// An operation is registered as a plain function taking only the component and context, so the
// number is fixed at compile time, one function for each. The unchecked cast requires the
// component to be a TicketGrid.
template <int N>
void pick_cell(host::Component& c, host::Context& context) {
  static_cast<TicketGrid&>(c).pick(context, N);
}

template <int N>
void tap_cell(host::Component& c, host::Context& context) {
  static_cast<TicketGrid&>(c).tap(context, N);
}

// The sequence runs from 0, so N + 1 yields pick1 to pick55, each bound to its own function.
template <int... N>
void add_picks(host::Declare<TicketGrid>& d, std::integer_sequence<int, N...>) {
  (d.operation("pick" + std::to_string(N + 1), &pick_cell<N + 1>), ...);
}

template <int... N>
void add_taps(host::Declare<TicketGrid>& d, std::integer_sequence<int, N...>) {
  (d.operation("tap" + std::to_string(N + 1), &tap_cell<N + 1>), ...);
}

// Publishes each flag as its own state field: the name counts from 1 and the index from 0, so
// chosen1 is element 0.
template <int... N>
void add_chosen(host::TypeDecl& decl, std::integer_sequence<int, N...>) {
  (decl.state.push_back(host::FieldDecl{"chosen" + std::to_string(N + 1),
                                        host::FieldType::Bool,
                                        &host::detail::member_slot<TicketGrid, &TicketGrid::chosen>,
                                        N,
                                        {}}),
   ...);
}

}  // namespace

// Built once, on the first call, and kept for the life of the program, so the returned reference
// stays valid.
const host::TypeDecl& ticketgrid_type() {
  static const host::TypeDecl decl = [] {
    host::Declare<TicketGrid> d("TicketGrid");
    for (int n = 1; n <= kCells; ++n) {
      d.element<&TicketGrid::cell>("cell" + std::to_string(n), n - 1);
    }
    d.field<&TicketGrid::game>("game")
        .field<&TicketGrid::commitment1>("commitment1")
        .field<&TicketGrid::commitment2>("commitment2")
        .field<&TicketGrid::picked>("picked")
        .field<&TicketGrid::status>("status")
        .field<&TicketGrid::mode>("mode")
        .field<&TicketGrid::page>("page")
        .state<&TicketGrid::bonus_mode>("bonus_mode")
        .operation<&TicketGrid::quickPick>("quickPick")
        .operation<&TicketGrid::clearPick>("clearPick")
        .operation<&TicketGrid::bonusPick>("bonusPick")
        .operation<&TicketGrid::play>("play")
        .operation<&TicketGrid::back>("back");
    add_picks(d, std::make_integer_sequence<int, kMostNumber>{});
    add_taps(d, std::make_integer_sequence<int, kCells>{});
    host::TypeDecl t = d.done();
    // Appends to the finished declaration's state list, so it has to come after done().
    add_chosen(t, std::make_integer_sequence<int, kCells>{});
    return t;
  }();
  return decl;
}

// The two screens listed as opened are the same ones the click operations load; a change to one
// needs the other changed too.
const host::TypeDecl& ticketlink_type() {
  static const host::TypeDecl decl = host::Declare<TicketLink>("TicketLink")
                                         .operation<&TicketLink::clickTicket>("clickTicket")
                                         .operation<&TicketLink::clickHistory>("clickHistory")
                                         .opens(std::string(kScreen))
                                         .opens("History")
                                         .done();
  return decl;
}

}  // namespace ticket
