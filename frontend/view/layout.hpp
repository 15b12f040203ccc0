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
#include "frontend/view/show.hpp"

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

  // A canvas of the given size (the portrait one unless a layout says otherwise) in the output.
  static Viewport fit(int output_width, int output_height,
                      float canvas_width = engine::kCanvasWidth,
                      float canvas_height = engine::kCanvasHeight);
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
inline constexpr float kPointRadiusPerTextSize = 0.75f;     // a board point's disc around its digit
inline constexpr float kTokenRadius = 44.0f;                // a halo just wider than a point's disc
inline constexpr float kCloseRadius = 34.0f;                // the interstitial's close control
inline constexpr Box kMuteBox{20.0f, 20.0f, 64.0f, 64.0f};  // the sound control, top left
inline constexpr float kShadowDrop = 6.0f;  // canvas pixels a button's shadow shows under it
// The least room between two buttons, and between a button and the banner, in canvas pixels: a
// fingertip's width, so a tap meant for one never lands on its neighbour.
inline constexpr float kButtonSpacing = 44.0f;
// A landscape output folds a play screen into two portrait-wide columns side by side.
inline constexpr float kLandscapeWidth = 1440.0f;
inline constexpr float kLandscapeHeight = 720.0f;

struct Item {
  enum class Kind {
    Text,          // a label placed in its rect
    Button,        // a pressable rect (or disc), with its label if it has one
    Point,         // a label with no rect: a disc at its world position, the text on it
    Token,         // the digit-walk token: a disc at its world position
    Banner,        // the banner advert across the bottom of the canvas
    Interstitial,  // a shown interstitial advert over everything
    Close,         // the interstitial's close control
    Ball,          // a number label drawn as a lottery ball
    Mute,          // the sound control
  };
  enum class State { Fresh, Busy, Spent };  // a button, as the component it calls stands
  Kind kind = Kind::Text;
  const engine::SceneObject* object = nullptr;  // none for the adverts
  std::string_view text;                        // what the item shows, empty for none
  float text_size = 0.0f;                       // canvas pixels
  Box box;                                      // a disc's bounding square for discs
  bool disc = false;
  bool test_ad = false;  // an advert's creative is a test one
  // Balls: the kind, the paired label's text shown after `text`, and whether the ball is still
  // blank ("??") or its number is missing ("--"); number is -1 until all its digits are known.
  engine::BallKind ball = engine::BallKind::None;
  std::string_view text2;
  bool blank = false;
  bool missing = false;
  int number = -1;
  float settle = 0.0f;  // 1 at the start of its settle, 0 at rest
  float glow = 0.0f;    // a walk has just written it
  State state = State::Fresh;
  bool draws = false;  // a button that starts a draw: it reflects its component's state
  bool muted = false;  // the sound control
  bool ready = true;   // a button that shows an advert has one loaded to show
  // Field by field, the text by its characters: two equal items draw the same pixels.
  friend bool operator==(const Item&, const Item&) = default;
};

// What the layout is for: the output it fills and what the window knows besides the engine.
struct Stage {
  int output_width = 0;  // 0: the portrait canvas as it is
  int output_height = 0;
  const Show* show = nullptr;
  bool sound_control = false;  // show the sound control
  bool muted = false;
};

// Everything to draw, back to front. Items point into the live screen, so a layout is good until
// the next engine frame or label write; it is rebuilt for every frame and every pointer event.
struct Layout {
  std::vector<Item> items;
  bool interstitial = false;           // a shown interstitial takes every press
  bool rolling = false;                // the balls are rolling
  float width = engine::kCanvasWidth;  // the canvas laid out on
  float height = engine::kCanvasHeight;
  std::vector<char> paired;  // per object: drawn as part of a ball
  std::vector<int> columns;  // per item, while a landscape output folds the screen
};

// Rebuilds `layout` in place (its storage is kept, so a running window allocates nothing here).
void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout,
                  const Stage& stage = {});

// The state a button shows, from the declared fields it reflects on the component it calls.
Item::State button_state(const engine::LiveScreen& screen, const engine::ButtonData& button);

// The balls of a layout, as a Show takes them.
std::size_t balls_of(const Layout& layout, std::vector<Show::Ball>& balls);

// After each engine frame of `seconds`, what the picture follows: the layout of what the frame
// left, for `stage`, and its balls handed to the show. The window and the screenshot both follow
// their frames through here; `layout` and `balls` are the caller's, kept to save allocations.
ShowEvents follow_frame(const engine::Engine& engine, const adservice::Service& ads,
                        const Stage& stage, double seconds, Layout& layout,
                        std::vector<Show::Ball>& balls, Show& show);

// The pressable item under a canvas point: a button, or the close control while an interstitial
// covers the screen (which then takes every press, as a real one would). Topmost wins.
const Item* hit(const Layout& layout, Point canvas);

// Whether the object carries a component whose type declares its carrier the moving token.
bool is_token(const engine::LiveScreen& screen, const engine::SceneObject& object);

}  // namespace window
