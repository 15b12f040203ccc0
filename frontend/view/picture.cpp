/*
 * Decides whether a frame must be redrawn by comparing the layout and its pressed states, item by
 * item, with a copy of the last frame presented. presented() makes that copy; differs() and
 * changed_boxes() only read it. Items are matched by index, so a mere reordering counts as a
 * change wherever the items at an index differ.
 */
#include "frontend/view/picture.hpp"

namespace view {

bool Picture::differs(const Layout& layout, const PressTracker& presses, int output_width,
                      int output_height) const {
  if (!valid_ || output_width != width_ || output_height != height_ ||
      layout.interstitial != interstitial_ || layout.items.size() != items_.size()) {
    return true;
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!(layout.items[i] == items_[i]) || presses.shows_pressed(layout.items[i]) != pressed_[i]) {
      return true;
    }
  }
  return false;
}

bool Picture::changed_boxes(const Layout& layout, const PressTracker& presses, int output_width,
                            int output_height, std::vector<Box>& boxes) const {
  boxes.clear();
  if (!valid_ || output_width != width_ || output_height != height_ ||
      layout.interstitial != interstitial_ || layout.items.size() != items_.size()) {
    return false;
  }
  // The item counts match here, so one index reaches both lists.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (!(layout.items[i] == items_[i]) || presses.shows_pressed(layout.items[i]) != pressed_[i]) {
      // An item that moves needs both its old and its new place drawn: from x 10 to x 50 gives two
      // boxes, while a button that is only pressed gives one.
      boxes.push_back(items_[i].box);
      if (!(layout.items[i].box == items_[i].box)) {
        boxes.push_back(layout.items[i].box);
      }
      // A check's QR code lies above its line.
      for (const Item* item : {&items_[i], &layout.items[i]}) {
        if (const auto* check = item->as<Item::Check>(); check != nullptr && check->code.w > 0.0f) {
          boxes.push_back(check->code);
        }
      }
    }
  }
  return true;
}

void Picture::presented(const Layout& layout, const PressTracker& presses, int output_width,
                        int output_height) {
  valid_ = true;
  width_ = output_width;
  height_ = output_height;
  interstitial_ = layout.interstitial;
  items_.assign(layout.items.begin(), layout.items.end());
  // All resizing comes before the loop takes views: growing these vectors later could move the
  // strings and leave the texts of earlier items dangling.
  texts_.resize(items_.size());
  texts2_.resize(items_.size());
  pressed_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) {
    texts_[i].assign(items_[i].text);
    items_[i].text = texts_[i];
    // The payloads' own texts: a ball's pair, a check's link.
    if (auto* ball = items_[i].as<Item::Ball>()) {
      texts2_[i].assign(ball->pair);
      ball->pair = texts2_[i];
    } else if (auto* check = items_[i].as<Item::Check>()) {
      texts2_[i].assign(check->link);
      check->link = texts2_[i];
    }
    pressed_[i] = presses.shows_pressed(layout.items[i]);
  }
}

}  // namespace view
