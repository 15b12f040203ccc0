/*
 * Turns a pointer's down, move and up into at most one fired press. down() records the item by its
 * kind and object name, not its address, so move() and up() can find it again in a layout rebuilt
 * in between.
 */
#include "frontend/view/press.hpp"

namespace view {

bool PressTracker::same(const PressTarget& target, const Item* item) {
  if (item == nullptr || item->kind() != target.kind) {
    return false;
  }
  return item->object == nullptr ||  // the window's own controls: one of a kind
         item->object->name() == target.object;
}

void PressTracker::down(const Layout& layout, const engine::LiveScreen* screen, Point canvas,
                        PointerId id) {
  if (held_) {
    return;
  }
  const Item* item = hit(layout, canvas);
  if (item == nullptr) {
    return;
  }
  Held held;
  held.target.kind = item->kind();
  if (item->object != nullptr) {
    held.target.object = item->object->name();
  }
  held.screen = screen;
  held.pointer = id;
  held_ = std::move(held);
}

void PressTracker::move(const Layout& layout, Point canvas, PointerId id) {
  if (held_ && held_->pointer == id) {
    // Sliding off the item clears its pressed look, and sliding back restores it.
    held_->over = same(held_->target, hit(layout, canvas));
  }
}

std::optional<PressTarget> PressTracker::up(const Layout& layout, const engine::LiveScreen* screen,
                                            Point canvas, PointerId id) {
  if (!held_ || held_->pointer != id) {
    return std::nullopt;
  }
  // The press ends here whether or not it fires, so the next down() can start another; the value
  // is moved out before the reset destroys it.
  Held held = std::move(*held_);
  held_.reset();
  if (held.screen != screen || !same(held.target, hit(layout, canvas))) {
    return std::nullopt;
  }
  return std::move(held.target);
}

bool PressTracker::shows_pressed(const Item& item) const {
  return held_ && held_->over && same(held_->target, &item);
}

}  // namespace view
