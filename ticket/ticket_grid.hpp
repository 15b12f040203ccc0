#pragma once

// The ticket screen: the player picks a game's main and bonus numbers from a grid of its range,
// or taps Quick pick, after seeing the commitment of that game's next draw; Play keeps the
// ticket and opens the game. The host keeps the ticket and the commitment (host/player.hpp);
// this component only shows and asks.

#include <array>
#include <cstdint>
#include <vector>

#include "host/component.hpp"

namespace ticket {

// The numbers a script can pick by value (pickN): the widest range a shipped game draws from.
inline constexpr int kMostNumber = 55;
// The grid shows a page of the game's range at a time: eight cells of a fingertip and more, a
// fingertip apart, fit two rows of a phone's width with the paging buttons, and leave the whole
// screen short enough for a turned phone's height.
inline constexpr int kCells = 8;

class TicketGrid final : public host::Component {
 public:
  void start(host::Context& context) override;
  void pick(host::Context& context, int number);
  void tap(host::Context& context, int cell);  // a cell of the page shown, from 1
  void prevPage(host::Context& context);
  void nextPage(host::Context& context);
  void quickPick(host::Context& context);
  void clearPick(host::Context& context);
  void bonusPick(host::Context& context);
  void play(host::Context& context);
  void back(host::Context& context);

  // Authored labels.
  std::array<host::Label*, kCells> cell{};  // cell1 ... cell8, on the grid's buttons
  host::Label* page = nullptr;              // which numbers the page shows
  host::Label* game = nullptr;
  host::Label* commitment1 = nullptr;
  host::Label* commitment2 = nullptr;
  host::Label* picked = nullptr;
  host::Label* status = nullptr;
  host::Label* mode = nullptr;  // the label of a button that switches main and bonus, if any
  // Shown by the cells' buttons: a number picked in the pool being picked.
  std::array<bool, kCells> chosen{};
  bool bonus_mode = false;  // the page shown is of the bonus numbers

 private:
  void refresh(std::string message = {});
  [[nodiscard]] bool complete() const;
  // Pages: the main numbers' first, then the bonus numbers'.
  [[nodiscard]] int main_pages() const;
  [[nodiscard]] int pages() const;
  [[nodiscard]] bool bonus_page() const { return page_ >= main_pages(); }
  [[nodiscard]] std::int32_t first_shown() const;

  int page_ = 0;

  std::optional<host::TicketRules> rules_;
  std::vector<std::int32_t> main_;
  std::vector<std::int32_t> bonus_;
};

const host::TypeDecl& ticketgrid_type();

// The ways to the ticket screen (from a play screen) and to the history (from home).
class TicketLink final : public host::Component {
 public:
  void clickTicket(host::Context& context);
  void clickHistory(host::Context& context);
};

const host::TypeDecl& ticketlink_type();

}  // namespace ticket
