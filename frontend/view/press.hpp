#pragma once

// Pointer presses on the layout. A press is a pointer going down over a pressable item and
// coming up over the same item; it fires once, on the way up, so a player can still slide off a
// button to take a touch back. One pointer at a time: a second finger does nothing while the
// first is down.

#include <cstdint>
#include <optional>
#include <string>

#include "frontend/view/layout.hpp"

namespace view {

struct PressTarget {
  Item::Kind kind = Item::Kind::Button;  // Button or Close
  std::string object;                    // the button object's name
};

class PressTracker {
 public:
  using PointerId = std::int64_t;
  static constexpr PointerId kMouse = -1;

  // `screen` tells the screen the layout is of: a press cannot begin on one screen and end on
  // another.
  void down(const Layout& layout, const engine::LiveScreen* screen, Point canvas, PointerId id);
  void move(const Layout& layout, Point canvas, PointerId id);
  std::optional<PressTarget> up(const Layout& layout, const engine::LiveScreen* screen,
                                Point canvas, PointerId id);
  void cancel() { held_.reset(); }

  // Whether the item is held down with the pointer still over it: it shows pressed.
  [[nodiscard]] bool shows_pressed(const Item& item) const;
  [[nodiscard]] bool holding() const { return held_.has_value(); }

 private:
  struct Held {
    PressTarget target;
    const engine::LiveScreen* screen = nullptr;
    PointerId pointer = kMouse;
    bool over = true;
  };
  static bool same(const PressTarget& target, const Item* item);
  std::optional<Held> held_;
};

}  // namespace view
