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

inline constexpr int kCells = 55;  // the widest range a shipped game draws from: 1 to 55

class TicketGrid final : public host::Component {
 public:
  void start(host::Context& context) override;
  void pick(host::Context& context, int number);
  void quickPick(host::Context& context);
  void clearPick(host::Context& context);
  void bonusPick(host::Context& context);
  void play(host::Context& context);
  void back(host::Context& context);

  // Authored labels.
  std::array<host::Label*, kCells> cell{};  // cell1 ... cell55, on the grid's buttons
  host::Label* game = nullptr;
  host::Label* commitment1 = nullptr;
  host::Label* commitment2 = nullptr;
  host::Label* picked = nullptr;
  host::Label* status = nullptr;
  host::Label* mode = nullptr;  // the label of the button that switches main and bonus
  // Shown by the cells' buttons: a number picked in the pool being picked.
  std::array<bool, kCells> chosen{};
  bool bonus_mode = false;

 private:
  void refresh(std::string message = {});
  [[nodiscard]] bool complete() const;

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
