// Every text the painter draws reaches 4.5:1 contrast against the colour it sits on, the level
// that body text needs (larger text needs only 3:1; every pair here holds the stricter one).

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "frontend/sdl/painter.hpp"

namespace {

// Relative luminance of an sRGB colour, as the contrast formula defines it.
double luminance(SDL_Color c) {
  const auto channel = [](Uint8 v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double contrast(SDL_Color a, SDL_Color b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, TheFormulaGivesItsKnownEnds) {
  EXPECT_NEAR(contrast({255, 255, 255, 255}, {0, 0, 0, 255}), 21.0, 1e-9);
  EXPECT_NEAR(contrast({119, 119, 119, 255}, {255, 255, 255, 255}), 4.48, 0.01);
}

// Walks the painter's own palette: each colour a text is drawn in, on each colour it is drawn on.
TEST(Contrast, EveryTextReachesFourAndAHalfToOne) {
  for (const window::Paint& text : window::kPalette) {
    for (const window::Paint& ground : window::kPalette) {
      if (!window::holds(text.text_on, ground.ink)) {
        continue;
      }
      const SDL_Color back = ground.ball ? window::number_ground(ground.colour) : ground.colour;
      EXPECT_EQ(back.a, 255) << ground.what << ": a text's ground must be opaque to be judged";
      EXPECT_GE(contrast(text.colour, back), 4.5)
          << text.what << " on " << ground.what << ": " << contrast(text.colour, back)
          << ":1 for rgb(" << int(text.colour.r) << "," << int(text.colour.g) << ","
          << int(text.colour.b) << ") on rgb(" << int(back.r) << "," << int(back.g) << ","
          << int(back.b) << ")";
    }
  }
}

}  // namespace
