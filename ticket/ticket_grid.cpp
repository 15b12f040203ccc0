/*
 * Runs number picking as a small state machine: the rules read at start, the current page, and two
 * sorted pools, main and bonus. A tap becomes a number through the page shown, pick adds it to or
 * removes it from a pool, and refresh then redraws the labels and cell states from that state.
 * Whatever changes the page or a pool must end in refresh, because pick reads the bonus_mode it
 * leaves behind. Play hands both pools to the player and opens the game once they are full. The
 * tail of the code declares these operations to the host under numbered names.
 */
#include "ticket/ticket_grid.hpp"

#include <algorithm>
#include <string>

#include "draw/pool.hpp"

namespace ticket {

namespace {

constexpr std::string_view kScreen = "Ticket";

void write(host::Label* label, std::string_view text) {
  if (label != nullptr) {
    label->set_text(text);
  }
}

std::string numbers(const std::vector<std::int32_t>& values) {
  std::string s;
  for (const std::int32_t v : values) {
    s += s.empty() ? "" : " ";
    s += draw::format00(v).view();
  }
  return s.empty() ? "-" : s;
}

bool has(const std::vector<std::int32_t>& values, std::int32_t v) {
  return std::find(values.begin(), values.end(), v) != values.end();
}

}  // namespace

void TicketGrid::start(host::Context& context) {
  host::Player* player = context.player();
  // Empty rules mean there is no game to pick for; picking, quick pick and play then return
  // without doing anything.
  rules_ = player != nullptr ? player->ticket_rules() : std::nullopt;
  if (!rules_) {
    write(game, "No game yet");
    refresh("Open a game first, then its Ticket button");
    return;
  }
  write(game, "Your ticket for " + std::string(player->ticket_title()));
  // The commitment is shown before any number is picked: the draw it seals cannot change to
  // suit the ticket.
  const std::string c = player->next_commitment();
  write(commitment1, c.substr(0, 32));
  // The commitment is split over two labels at 32 characters. The size check matters because
  // substr throws when its start lies past the end of a shorter string.
  write(commitment2, c.size() > 32 ? c.substr(32) : std::string());
  if (const auto kept = player->kept_ticket()) {
    main_ = kept->first;
    bonus_ = kept->second;
  }
  refresh();
}

// Compares sizes alone; pick is what keeps a number in range and unrepeated as it enters a pool.
bool TicketGrid::complete() const {
  return rules_ && static_cast<int>(main_.size()) == rules_->main &&
         static_cast<int>(bonus_.size()) == rules_->bonus;
}

// The high bound is exclusive, so high minus low is the count of numbers, divided by kCells
// rounding up. For low 1 and high 56: 55 numbers, (55 + 7) / 8 = 7 pages. At least one page is
// reported, so page 0 exists even without rules.
int TicketGrid::main_pages() const {
  const int span = rules_ ? std::max(0, rules_->main_high - rules_->main_low) : 0;
  return std::max(1, (span + kCells - 1) / kCells);
}

// Unlike the main part, the bonus part may add zero pages, and then no page within range is a
// bonus page. Ten bonus numbers would add (10 + 7) / 8 = 2.
int TicketGrid::pages() const {
  const int span =
      rules_ && rules_->bonus > 0 ? std::max(0, rules_->bonus_high - rules_->bonus_low) : 0;
  return main_pages() + (span + kCells - 1) / kCells;
}

std::int32_t TicketGrid::first_shown() const {
  if (!rules_) {
    return 1;
  }
  // Bonus pages count from the end of the main ones: with 7 main pages, page 8 is the second bonus
  // page and starts at bonus_low + 8.
  return bonus_page() ? rules_->bonus_low + (page_ - main_pages()) * kCells
                      : rules_->main_low + page_ * kCells;
}

void TicketGrid::refresh(std::string message) {
  // The clamp comes first, since the bonus test and the first number shown both depend on a valid
  // page_.
  page_ = std::clamp(page_, 0, pages() - 1);
  bonus_mode = rules_ && bonus_page();
  const bool bonus = bonus_mode;
  const std::int32_t high = !rules_ ? 1 : bonus ? rules_->bonus_high : rules_->main_high;
  const auto& pool = bonus ? bonus_ : main_;
  const std::int32_t first = first_shown();
  for (int c = 0; c < kCells; ++c) {
    const auto i = static_cast<std::size_t>(c);
    const std::int32_t n = first + c;
    const bool in_range = rules_ && n < high;
    // Cells past the end of the range are blanked and unmarked, so nothing lingers from the page
    // shown before.
    write(cell[i], in_range ? draw::format00(n).view() : std::string_view());
    chosen[i] = in_range && has(pool, n);
  }
  if (rules_) {
    // The last page may be short: starting at 49 with high 56, min(57, 56) - 1 gives 55.
    const std::int32_t last = std::min(first + kCells, high) - 1;
    const std::int32_t low = bonus ? rules_->bonus_low : rules_->main_low;
    const auto two = [](std::int32_t v) { return std::string(draw::format00(v).view()); };
    write(page, std::string(bonus ? "Bonus " : "Main ") + two(first) + "\xE2\x80\x93" + two(last) +
                    " of " + two(low) + "\xE2\x80\x93" + two(high - 1));
  } else {
    write(page, "");
  }
  std::string line = "Main " + numbers(main_);
  if (rules_ && rules_->bonus > 0) {
    line += "   Bonus " + numbers(bonus_);
  }
  write(picked, line);
  write(mode, bonus ? "Main" : "Bonus");
  // A message from the caller takes precedence; the prompt is worked out just when there is none.
  // Main numbers are asked for before bonus ones.
  if (message.empty() && rules_) {
    const int main_left = rules_->main - static_cast<int>(main_.size());
    const int bonus_left = rules_->bonus - static_cast<int>(bonus_.size());
    if (main_left > 0) {
      message =
          "Pick " + std::to_string(main_left) + " more main number" + (main_left == 1 ? "" : "s");
    } else if (bonus_left > 0) {
      message = "Pick " + std::to_string(bonus_left) + " more bonus number" +
                (bonus_left == 1 ? "" : "s");
    } else {
      message = "Your ticket is ready: tap Play";
    }
  }
  write(status, message);
}

void TicketGrid::pick(host::Context&, int number) {
  if (!rules_) {
    return;
  }
  // Decides the pool from the page last drawn, so the same number can mean a main or a bonus pick.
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
  // Looked up before the full-pool test, so a number can still be taken back when the pool is
  // full.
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
  // Inserting at the upper bound keeps the pool ascending, as the picked line shows it: 5 into {3,
  // 9} gives {3, 5, 9}.
  pool.insert(std::upper_bound(pool.begin(), pool.end(), number), number);
  // The main numbers complete, the bonus numbers come next.
  if (!bonus && static_cast<int>(pool.size()) == most && rules_->bonus > 0 &&
      static_cast<int>(bonus_.size()) < rules_->bonus) {
    page_ = main_pages();  // the bonus numbers' first page
  }
  refresh();
}

void TicketGrid::tap(host::Context& context, int c) {
  if (!rules_ || c < 1 || c > kCells) {
    return;
  }
  // Cells count from 1: with 9 as the first number shown, cell 3 is 9 + 3 - 1 = 11.
  const std::int32_t n = first_shown() + c - 1;
  const std::int32_t high = bonus_page() ? rules_->bonus_high : rules_->main_high;
  if (n < high) {
    pick(context, n);  // a cell past the range shows nothing and takes nothing
  }
}

// Paging wraps around and crosses between main and bonus pages, so both pools can be reached
// without the mode button.
void TicketGrid::prevPage(host::Context&) {
  page_ = page_ > 0 ? page_ - 1 : pages() - 1;
  refresh();
}

void TicketGrid::nextPage(host::Context&) {
  page_ = page_ + 1 < pages() ? page_ + 1 : 0;
  refresh();
}

void TicketGrid::quickPick(host::Context& context) {
  if (!rules_) {
    return;
  }
  // Each number from the host's random integer, redrawn while it repeats one already picked.
  const auto fill = [&](std::vector<std::int32_t>& pool, int count, std::int32_t low,
                        std::int32_t high) {
    pool.clear();
    // A range with fewer numbers than needed leaves the pool empty. Without this exit the loop
    // below would never end, as it waits for distinct values that do not exist.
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
  page_ = 0;
  refresh();
}

void TicketGrid::clearPick(host::Context&) {
  main_.clear();
  bonus_.clear();
  page_ = 0;
  refresh();
}

void TicketGrid::bonusPick(host::Context&) {
  if (rules_ && rules_->bonus > 0) {
    // Switching always lands on the first page of the other pool, not the page last visited there.
    page_ = bonus_page() ? 0 : main_pages();
    refresh();
  }
}

void TicketGrid::play(host::Context& context) {
  host::Player* player = context.player();
  if (!rules_ || player == nullptr) {
    return;
  }
  // An incomplete ticket is not sent to the player; refresh puts the prompt for what is still
  // needed in the status label.
  if (!complete()) {
    refresh();
    return;
  }
  std::string why;
  // The game opens only after the ticket has been kept. On refusal the picks stay and the reason
  // the player filled in becomes the status.
  if (!player->keep_ticket(main_, bonus_, why)) {
    refresh(why);
    return;
  }
  context.load_screen(player->ticket_game());
}

// Leaves without keeping the picks, for the ticket's game if there is one, otherwise for screen 0.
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

// The operation gets no number at run time, so each one is its own function with the number fixed
// as N. The cast relies on these being registered for TicketGrid alone.
template <int N>
void pick_cell(host::Component& c, host::Context& context) {
  static_cast<TicketGrid&>(c).pick(context, N);
}

template <int N>
void tap_cell(host::Component& c, host::Context& context) {
  static_cast<TicketGrid&>(c).tap(context, N);
}

// The sequence runs from 0, names and numbers from 1: N = 0 registers "pick1", which calls pick
// with 1.
template <int... N>
void add_picks(host::Declare<TicketGrid>& d, std::integer_sequence<int, N...>) {
  (d.operation("pick" + std::to_string(N + 1), &pick_cell<N + 1>), ...);
}

template <int... N>
void add_taps(host::Declare<TicketGrid>& d, std::integer_sequence<int, N...>) {
  (d.operation("tap" + std::to_string(N + 1), &tap_cell<N + 1>), ...);
}

// Here the name counts from 1 but the slot index stays N, so "chosen1" refers to chosen[0].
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
        .operation<&TicketGrid::prevPage>("prevPage")
        .operation<&TicketGrid::nextPage>("nextPage")
        .operation<&TicketGrid::play>("play")
        .operation<&TicketGrid::back>("back");
    add_picks(d, std::make_integer_sequence<int, kMostNumber>{});
    add_taps(d, std::make_integer_sequence<int, kCells>{});
    host::TypeDecl t = d.done();
    // The chosen entries are appended to the finished declaration, as add_chosen writes to its
    // state list directly.
    add_chosen(t, std::make_integer_sequence<int, kCells>{});
    return t;
  }();
  return decl;
}

const host::TypeDecl& ticketlink_type() {
  // The two screens listed as opened are the ones the click operations load; a new destination
  // belongs in both places.
  static const host::TypeDecl decl = host::Declare<TicketLink>("TicketLink")
                                         .operation<&TicketLink::clickTicket>("clickTicket")
                                         .operation<&TicketLink::clickHistory>("clickHistory")
                                         .opens(std::string(kScreen))
                                         .opens("History")
                                         .done();
  return decl;
}

}  // namespace ticket
