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

// Reflow: a label whose text, at the least readable size, wraps to more lines than its box
// holds gets a box tall enough for them, and what lies below it in its column moves down.
void reflow_wrapped(Layout& layout, float text_scale);

// Notes: the lines of the open game's draw under its lowest row of buttons, and a revealed
// draw's check where it covers nothing the player still needs.
void add_notes(const Stage& stage, Layout& layout);

// A line's height, as a share of its text's size.
inline constexpr float kLineHeight = 1.2f;

// The width a text takes at a size: a generous width for each character, as no font is
// measured here (the painter wraps a line that is wider after all).
inline float estimated_width(std::string_view text, float size) {
  std::size_t characters = 0;
  for (const char c : text) {
    characters += (static_cast<unsigned char>(c) & 0xC0u) != 0x80u ? 1u : 0u;
  }
  constexpr float kWidthPerSize = 0.62f;  // of a character at a size, a little over the average
  return static_cast<float>(characters) * kWidthPerSize * size;
}

// The width a label's text takes at a size, closer than estimated_width where that matters: a
// caption that fits its box as drawn is not to be taken for one that wraps. Characters go by
// the width class of a sans-serif face; a letter beyond ASCII counts as a wide lowercase one.
inline float label_width(std::string_view text, float size) {
  float ems = 0.0f;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0u) == 0x80u) {
      continue;  // a continuation byte: its character is counted at its lead byte
    }
    const std::string_view narrow = " .,:;'!|ijl";
    const std::string_view thin = "frt-()[]/I";
    const std::string_view wide = "mwMW~%@";
    if (c >= 0x80u) {
      ems += 0.62f;
    } else if (narrow.find(ch) != std::string_view::npos) {
      ems += 0.3f;
    } else if (thin.find(ch) != std::string_view::npos) {
      ems += 0.42f;
    } else if (wide.find(ch) != std::string_view::npos) {
      ems += 0.86f;
    } else if (c >= 'A' && c <= 'Z') {
      ems += 0.72f;
    } else {
      ems += 0.62f;
    }
  }
  return ems * size;
}

// The lines a label's text wraps to across `width` at a size, broken at its spaces as the
// painter breaks it: a word that is wider than the width by itself takes a line of its own.
inline float label_lines(std::string_view text, float size, float width) {
  const float space = label_width(" ", size);
  float lines = 1.0f;
  float line = 0.0f;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) {
      const float word = label_width(text.substr(at, end - at), size);
      if (line > 0.0f && line + space + word > width) {
        lines += 1.0f;
        line = word;
      } else {
        line += (line > 0.0f ? space : 0.0f) + word;
      }
    }
    at = end + 1;
  }
  return lines;
}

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
