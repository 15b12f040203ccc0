#pragma once

// What the window shows, worked out from the engine and the advertising service in canvas
// pixels, before any of it is drawn. Nothing here touches SDL: the painter draws a layout, the
// input code hit-tests the same layout, so what is pressed is always what is seen.

#include <optional>
#include <string_view>
#include <vector>

#include "adservice/service.hpp"
#include "engine/engine.hpp"
#include "engine/screen_data.hpp"

namespace window {

struct Point {
  float x = 0.0f;
  float y = 0.0f;
};

struct Box {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  [[nodiscard]] bool contains(Point p) const {
    return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h;
  }
  [[nodiscard]] Point center() const { return {x + w * 0.5f, y + h * 0.5f}; }
  friend bool operator==(const Box&, const Box&) = default;
};

// The portrait canvas fitted into an output of any size and aspect: uniformly scaled, centred,
// with bars on the two sides that are left over.
struct Viewport {
  float scale = 1.0f;     // output pixels per canvas pixel
  float offset_x = 0.0f;  // output pixels left of the canvas
  float offset_y = 0.0f;  // output pixels above the canvas

  static Viewport fit(int output_width, int output_height);
  [[nodiscard]] Point to_output(Point canvas) const {
    return {offset_x + canvas.x * scale, offset_y + canvas.y * scale};
  }
  [[nodiscard]] Point to_canvas(Point output) const {
    return {(output.x - offset_x) / scale, (output.y - offset_y) / scale};
  }
};

// A world position seen through the screen's camera: the camera height spans the canvas height,
// the camera centre sits at the canvas centre, and canvas y grows downwards.
Point world_to_canvas(const engine::Camera& camera, const host::Vec3& world);

// Sizes of the things the screen data gives no size for, in canvas pixels.
inline constexpr float kPointRadiusPerTextSize = 0.75f;  // a board point's disc around its digit
inline constexpr float kTokenRadius = 44.0f;             // a halo just wider than a point's disc
inline constexpr float kCloseRadius = 34.0f;             // the interstitial's close control

struct Item {
  enum class Kind {
    Text,          // a label placed in its rect
    Button,        // a pressable rect (or disc), with its label if it has one
    Point,         // a label with no rect: a disc at its world position, the text on it
    Token,         // the digit-walk token: a disc at its world position
    Banner,        // the banner advert across the bottom of the canvas
    Interstitial,  // a shown interstitial advert over everything
    Close,         // the interstitial's close control
  };
  Kind kind = Kind::Text;
  const engine::SceneObject* object = nullptr;  // none for the adverts
  std::string_view text;                        // what the item shows, empty for none
  float text_size = 0.0f;                       // canvas pixels
  Box box;                                      // a disc's bounding square for discs
  bool disc = false;
  bool test_ad = false;  // an advert's creative is a test one
  bool ready = true;     // a button that shows an advert has one loaded to show
  // Field by field, the text by its characters: two equal items draw the same pixels.
  friend bool operator==(const Item&, const Item&) = default;
};

// Everything to draw, back to front. Items point into the live screen, so a layout is good until
// the next engine frame or label write; it is rebuilt for every frame and every pointer event.
struct Layout {
  std::vector<Item> items;
  bool interstitial = false;  // a shown interstitial takes every press
};

// Rebuilds `layout` in place (its storage is kept, so a running window allocates nothing here).
void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout);

// The pressable item under a canvas point: a button, or the close control while an interstitial
// covers the screen (which then takes every press, as a real one would). Topmost wins.
const Item* hit(const Layout& layout, Point canvas);

// Which components make an object the digit-walk token.
bool is_token(const engine::LiveScreen& screen, const engine::SceneObject& object);

}  // namespace window
