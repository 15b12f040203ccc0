#pragma once

// What the window last presented, kept so that a frame showing the same picture is neither
// drawn nor presented: an idle screen then costs a few comparisons a frame instead of a redraw,
// which is most of what a window spends on battery.

#include <string>
#include <vector>

#include "frontend/view/layout.hpp"
#include "frontend/view/press.hpp"

namespace view {

class Picture {
 public:
  // Whether a frame of `layout`, as `presses` shows it, on an output of this size, would draw
  // anything other than the picture last presented.
  [[nodiscard]] bool differs(const Layout& layout, const PressTracker& presses, int output_width,
                             int output_height) const;
  // Where a frame that differs differs: the canvas boxes of the items that changed, as they were
  // and as they are. False when the whole frame must be drawn (nothing presented yet, another
  // output size, items come or gone, an interstitial shown or closed).
  bool changed_boxes(const Layout& layout, const PressTracker& presses, int output_width,
                     int output_height, std::vector<Box>& boxes) const;
  // Keeps that frame as the one presented. Its texts are copied, as the layout's point into
  // labels that later frames rewrite; the copies reuse their storage.
  void presented(const Layout& layout, const PressTracker& presses, int output_width,
                 int output_height);
  // The window's pixels can no longer be trusted (exposed, resized, restored): the next frame
  // is drawn whatever it shows.
  void forget() { valid_ = false; }

 private:
  bool valid_ = false;
  int width_ = 0;
  int height_ = 0;
  bool interstitial_ = false;
  std::vector<Item> items_;  // their texts point into texts_ and texts2_
  std::vector<std::string> texts_;
  std::vector<std::string> texts2_;
  std::vector<bool> pressed_;
};

}  // namespace view
