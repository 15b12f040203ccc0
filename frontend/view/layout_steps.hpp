#pragma once

// The steps build_layout takes, in order, each in a file of its own: the screen's objects
// classified into items, the window's overlays over them, everything arranged for the output's
// shape, and the lines of the open game's draw placed last, so that nothing moves them. Only the
// layout's own files include this.

#include "frontend/view/layout.hpp"

namespace view {

// Classify: an item for each object of the open screen that shows something, tokens first (a
// token on a board point shows as a halo round the point's digit). Gives whether any is a ball.
bool classify_objects(const engine::LiveScreen& screen, const adservice::Service& ads,
                      const Stage& stage, Layout& layout);

// Overlays: the sound control, the banner and a shown interstitial with its close, over the
// screen's items; the banner's close drawn after the banner it sits on.
void add_overlays(const adservice::Service& ads, const Stage& stage, Layout& layout);

// Arrange: the items of the portrait canvas moved onto the output's own canvas (spread over a
// taller one, folded or spread into rows on a landscape one), the edges' items to the edges,
// and every pressable thing grown to a fingertip.
void arrange(const Stage& stage, bool balls, Layout& layout);

// Notes: the lines of the open game's draw under its lowest row of buttons, and a revealed
// draw's check where it covers nothing the player still needs.
void add_notes(const Stage& stage, Layout& layout);

// What the steps share; inline, as the search for free room asks them of every item again for
// every place it tries.
inline Box disc_box(Point center, float radius) {
  return {center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f};
}
// The top band of the canvas, where the corner controls sit (the sound control, the advert
// entry): they stay in their corners whatever the canvas.
inline constexpr float kTopBand = 110.0f;
inline bool in_top_band(const Item& item) {
  return (item.kind() == Item::Kind::Button || item.kind() == Item::Kind::Mute) &&
         item.box.y + item.box.h <= kTopBand;
}
// Items that keep to the canvas's edges rather than to the screen's own arrangement.
inline bool at_edge(const Item& item) {
  return item.kind() == Item::Kind::Banner || item.kind() == Item::Kind::Interstitial ||
         item.kind() == Item::Kind::Close || item.role() == engine::ButtonRole::BannerClose ||
         in_top_band(item);
}
// The bottom of an item as drawn: a button's shadow hangs below its box.
inline float bottom_of(const Item& item) {
  return item.box.y + item.box.h + (item.kind() == Item::Kind::Button ? kShadowDrop : 0.0f);
}

}  // namespace view
