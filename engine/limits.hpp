#pragma once

#include <cstddef>

// What screen data may ask the window to draw. Every window from a watch face to 8K draws any
// screen within these bounds without overflowing a pixel coordinate or asking for a texture
// larger than memory; the checker refuses values beyond them, and the schema states them too.
// Each bound is far beyond what a screen needs and far inside what the drawing code can take.

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace engine::limits {

// Objects and lists within one another in any JSON file we read (screens, the build list, the
// advertising settings); deeper text is refused before a tree of it is built.
inline constexpr std::size_t kJsonDepth = 64;
// Values (objects, lists, texts, numbers...) in one such file: a screen of kObjects objects
// takes far fewer; more is refused before a tree of them is built, so that a file under its
// size cap costs a small multiple of its size in memory, not forty.
inline constexpr std::size_t kJsonValues = 500000;

// The largest window drawn: 8K, either way up.
inline constexpr int kWindowLong = 7680;
inline constexpr int kWindowShort = 4320;

// All of a screen's label text, as the area it may cover on the canvas (canvas pixels squared):
// each label as wide as its text at one character per text height, or its rect's width where
// that is less (the text is then drawn smaller to fit), by its height. Every window up to 8K
// keeps the whole of it rasterised at once, so a frame redraws text without rasterising it
// again and stays near the busiest shipped screen's time (which uses about two thirds of it).
inline constexpr double kScreenTextArea = 500000.0;
// Objects on one screen.
inline constexpr std::size_t kObjects = 4096;

inline constexpr float kLabelSize = 400.0f;        // text height, canvas pixels (canvas: 720x1280)
inline constexpr int kLabelTextCharacters = 256;   // a label's authored text, in code points
inline constexpr int kRollingTextCharacters = 64;  // a label's text while balls roll, likewise
inline constexpr int kDoneTextCharacters = 64;     // its text once the draws are done, likewise
inline constexpr float kRectPlace = 10000.0f;      // |x| and |y| of a rect, canvas pixels
inline constexpr float kRectExtent = 10000.0f;     // width and height of a rect, canvas pixels
inline constexpr float kPosition = 100000.0f;      // |x|, |y| and |z| of a position, world units
inline constexpr float kCameraCenter = 100000.0f;  // |x| and |y| of the camera centre, world units
inline constexpr float kCameraHeightMin = 0.001f;  // world units shown top to bottom
inline constexpr float kCameraHeightMax = 100000.0f;

// The length texts are bounded in: characters (code points), as a schema's maxLength counts
// them. Every byte of UTF-8 but its continuation bytes starts one (the JSON reader lets no other
// encoding through).
inline std::ptrdiff_t code_points(std::string_view text) {
  return std::count_if(text.begin(), text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xc0u) != 0x80u; });
}

}  // namespace engine::limits
