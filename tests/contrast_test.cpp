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

TEST(Contrast, EveryTextReachesFourAndAHalfToOne) {
  const auto pairs = window::text_colours();
  ASSERT_GE(pairs.size(), 14u);
  for (const window::TextOnColour& p : pairs) {
    EXPECT_EQ(p.back.a, 255) << p.what << ": a text's background must be opaque to be judged";
    EXPECT_GE(contrast(p.text, p.back), 4.5)
        << p.what << ": " << contrast(p.text, p.back) << ":1 for rgb(" << int(p.text.r) << ","
        << int(p.text.g) << "," << int(p.text.b) << ") on rgb(" << int(p.back.r) << ","
        << int(p.back.g) << "," << int(p.back.b) << ")";
  }
}

}  // namespace
