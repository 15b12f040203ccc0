#pragma once

// The history screen: how often each main number came up over the kept draws, as bars, and the
// latest draws as lines. The host reads the history (host/player.hpp); this only shows it.

#include <array>

#include "host/component.hpp"

namespace ticket {

inline constexpr int kBars = 55;  // numbers 1 to 55, the widest range a shipped game draws
inline constexpr int kLines = 6;  // the latest draws listed

class HistoryBoard final : public host::Component {
 public:
  void start(host::Context& context) override;
  void back(host::Context& context);

  std::array<host::Label*, kBars> bar{};    // bar1 ... bar55: "COUNT/MOST"
  std::array<host::Label*, kLines> line{};  // line1 ... line6, the latest first
  host::Label* note = nullptr;
};

const host::TypeDecl& historyboard_type();

}  // namespace ticket
