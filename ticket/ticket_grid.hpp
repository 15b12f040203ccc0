#pragma once

// The ticket screen: a slip as a player fills one at a shop. The grid shows the game's whole
// main range at once, the bonus range on a second tab; a tap picks a number and a second tap
// takes it back; Quick pick fills only what is still free; Clear empties the slip. The
// commitment of that game's next draw shows before any pick; Play keeps the ticket and opens the
// game. The host keeps the ticket and the commitment (host/player.hpp);
// this component only shows and asks.

#include <array>
#include <cstdint>
#include <vector>

#include "host/component.hpp"

namespace ticket {

// The numbers a script can pick by value (pickN): the widest range a shipped game draws from.
inline constexpr int kMostNumber = 55;
// A cell for every number of the widest range: a game's whole range shows on one screen.
inline constexpr int kCells = kMostNumber;

class TicketGrid final : public host::Component {
 public:
  void start(host::Context& context) override;
  void pick(host::Context& context, int number);
  void tap(host::Context& context, int cell);  // a cell of the tab shown, from 1
  void quickPick(host::Context& context);
  void clearPick(host::Context& context);
  void bonusPick(host::Context& context);
  void play(host::Context& context);
  void back(host::Context& context);

  // Authored labels.
  std::array<host::Label*, kCells> cell{};  // cell1 ... cell55, on the grid's buttons
  host::Label* page = nullptr;              // which numbers the tab shown holds
  host::Label* game = nullptr;
  host::Label* commitment1 = nullptr;
  host::Label* commitment2 = nullptr;
  host::Label* picked = nullptr;
  host::Label* status = nullptr;
  host::Label* mode = nullptr;  // the label of the button that switches main and bonus tabs
  // Shown by the cells' buttons: a number picked in the pool being picked.
  std::array<bool, kCells> chosen{};
  bool bonus_mode = false;  // the tab shown is of the bonus numbers

 private:
  void refresh(std::string message = {});
  [[nodiscard]] bool complete() const;
  [[nodiscard]] bool bonus_tab() const { return bonus_mode && rules_ && rules_->bonus > 0; }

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
