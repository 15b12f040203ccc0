#pragma once

// What the window shows, worked out from the engine and the advertising service in canvas
// pixels, before any of it is drawn. Nothing here touches SDL: the painter draws a layout, the
// input code hit-tests the same layout, so what is pressed is always what is seen.

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "adservice/service.hpp"
#include "app/fairness.hpp"
#include "engine/engine.hpp"
#include "engine/screen_data.hpp"
#include "frontend/view/show.hpp"
#include "frontend/view/words.hpp"

namespace view {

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

// A layout's canvas fitted into an output: uniformly scaled and centred. The layout takes the
// output's own shape (see canvas_for), so the bars it leaves are at most a rounding's width.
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
inline constexpr float kCloseRadius = 46.0f;                // the interstitial's close control
inline constexpr Box kMuteBox{12.0f, 12.0f, 92.0f, 92.0f};  // the sound control, top left
inline constexpr float kShadowDrop = 6.0f;  // canvas pixels a button's shadow shows under it
// The least room between two buttons, and between a button and the banner, in canvas pixels: a
// fingertip's width, so a tap meant for one never lands on its neighbour.
inline constexpr float kButtonSpacing = 44.0f;
// A landscape canvas is this tall and as wide as the output's shape makes it (at least this
// wide): a play screen folds into two columns side by side, home and the menus spread their
// buttons across it.
inline constexpr float kLandscapeWidth = 1280.0f;
inline constexpr float kLandscapeHeight = 720.0f;
// Where a game's notes go: the strip between the navigation buttons and the banner.
inline constexpr Box kNoteBox{10.0f, 1092.0f, 700.0f, 34.0f};
inline constexpr float kNoteSpacing = 38.0f;
// The side of a ticket number's disc in that strip at a reveal.
inline constexpr float kMineSize = 52.0f;
// A revealed draw's QR code: at most this share of the canvas's short side, and at least this
// side in canvas pixels, so that a phone's camera reads it (the painter gives each module whole
// output pixels, at least three).
inline constexpr float kCodeShare = 0.4f;
inline constexpr float kLeastCode = 200.0f;
// The modules on a side of the code of a link up to 321 bytes (version 11 at level L) with its
// quiet zone: a reveal's link with the default page and a ticket is about 270.
inline constexpr float kCodeModules = 69.0f;
inline constexpr float kCheckLine = 26.0f;  // the text size of the check's line
// The least side of a pressable thing, and the least room between two, in the player's units
// (CSS pixels on a page, window points natively): a fingertip.
inline constexpr float kMinTarget = 44.0f;
inline constexpr float kMinTargetGap = 8.0f;
// The least size of a text the player reads, in the same units: a phone's small print.
inline constexpr float kMinText = 12.0f;
// The most a player's larger text (Stage::text_scale) makes a text grow: a browser zooms to 500%.
inline constexpr float kMostTextScale = 5.0f;

// The canvas a layout fills for an output of this shape: 720 wide and as tall as the output
// makes it for a portrait output at least as tall as 9:16, 720 tall and as wide as it makes it
// for a landscape one at least as wide as 16:9; between the two, the portrait or landscape
// canvas grown the other way. Its shape is the output's, so nothing is letterboxed.
struct CanvasSize {
  float width = engine::kCanvasWidth;
  float height = engine::kCanvasHeight;
};
CanvasSize canvas_for(int output_width, int output_height);

// One thing to draw: what every kind has (where it goes, the text it shows, the object it
// stands for), and a payload of its kind's own facts, which no other kind carries. The payloads
// hold no owned storage, so a layout rebuilt every frame copies and compares them for free.
struct Item {
  enum class State { Fresh, Busy, Spent };  // a button, as the component it calls stands

  // A label placed in its rect.
  struct Text {
    friend bool operator==(const Text&, const Text&) = default;
  };
  // A pressable rect (or disc), with its label if it has one.
  struct Button {
    State state = State::Fresh;
    engine::ButtonRole role = engine::ButtonRole::None;
    bool draws = false;    // it starts a draw: it reflects its component's state
    bool ready = true;     // one that shows an advert has one loaded to show
    bool primary = false;  // the screen's next step: its draw, or once that is done, a replay
    bool toggle = false;   // it shows picked or not: a number of a ticket's slip
    bool picked = false;   // a toggle that is on: a number on the player's ticket
    friend bool operator==(const Button&, const Button&) = default;
  };
  // A label with no rect: a disc at its world position, the text on it.
  struct Point {
    friend bool operator==(const Point&, const Point&) = default;
  };
  // The digit-walk token: a disc at its world position.
  struct Token {
    friend bool operator==(const Token&, const Token&) = default;
  };
  // The banner advert across the bottom of the canvas.
  struct Banner {
    bool test = false;  // its creative is a test one
    friend bool operator==(const Banner&, const Banner&) = default;
  };
  // A shown interstitial advert over everything.
  struct Interstitial {
    bool test = false;  // its creative is a test one
    friend bool operator==(const Interstitial&, const Interstitial&) = default;
  };
  // The interstitial's close control.
  struct Close {
    friend bool operator==(const Close&, const Close&) = default;
  };
  // A number label drawn as a lottery ball.
  struct Ball {
    bool bonus = false;
    std::string_view pair;  // the paired label's text, shown after the item's own
    bool blank = false;     // still blank ("??")
    bool missing = false;   // its number is missing ("--")
    int number = -1;        // -1 until all its digits are known
    float settle = 0.0f;    // 1 at the start of its settle, 0 at rest
    float glow = 0.0f;      // a walk has just written it
    bool matched = false;   // revealed, and the player's ticket holds its number
    friend bool operator==(const Ball&, const Ball&) = default;
  };
  // The sound control.
  struct Mute {
    bool muted = false;
    friend bool operator==(const Mute&, const Mute&) = default;
  };
  // A line of the host's own: a draw's commitment, its matches, its secret.
  struct Note {
    std::string_view slot;  // its own text slot
    friend bool operator==(const Note&, const Note&) = default;
  };
  // A label drawn as a bar of a chart.
  struct Bar {
    float share = 0.0f;  // its height, as a share of its rect's
    friend bool operator==(const Bar&, const Bar&) = default;
  };
  // A revealed draw's link to the page that checks it: the item's text is the line as shown,
  // `link` the whole link, and its QR code goes in `code`, above the line, when there is one.
  struct Check {
    std::string_view link;
    Box code;  // empty for none
    friend bool operator==(const Check&, const Check&) = default;
  };

  // One of the player's ticket numbers beside a revealed draw, in the notes' strip: marked where
  // the draw holds it, as the drawn ball is.
  struct Mine {
    std::string_view slot;  // its own text slot
    bool bonus = false;
    bool matched = false;
    friend bool operator==(const Mine&, const Mine&) = default;
  };

  // Balls falling over the canvas, the best results' celebration: as the show's confetti gives
  // them, drawn over the screen and under a shown interstitial.
  struct Confetti {
    Show::Confetti fall;
    friend bool operator==(const Confetti& a, const Confetti& b) {
      return a.fall.age == b.fall.age && a.fall.balls == b.fall.balls && a.fall.seed == b.fall.seed;
    }
  };

  // The kinds, in the order of their payloads in Payload.
  enum class Kind {
    Text,
    Button,
    Point,
    Token,
    Banner,
    Interstitial,
    Close,
    Ball,
    Mute,
    Note,
    Bar,
    Check,
    Mine,
    Confetti
  };
  using Payload = std::variant<Text, Button, Point, Token, Banner, Interstitial, Close, Ball, Mute,
                               Note, Bar, Check, Mine, Confetti>;

  Payload payload;
  const engine::SceneObject* object = nullptr;  // none for the adverts and the window's controls
  std::string_view text;                        // what the item shows, empty for none
  float text_size = 0.0f;                       // canvas pixels
  Box box;                                      // a disc's bounding square for discs
  bool disc = false;
  bool focused = false;  // the keyboard's focus ring is on it

  [[nodiscard]] Kind kind() const { return static_cast<Kind>(payload.index()); }
  // The payload of kind P, or none for an item of another kind.
  template <class P>
  [[nodiscard]] const P* as() const {
    return std::get_if<P>(&payload);
  }
  template <class P>
  [[nodiscard]] P* as() {
    return std::get_if<P>(&payload);
  }
  // A button's role; none for every other kind.
  [[nodiscard]] engine::ButtonRole role() const {
    const Button* b = as<Button>();
    return b != nullptr ? b->role : engine::ButtonRole::None;
  }
  // Field by field, the texts by their characters: two equal items draw the same pixels.
  friend bool operator==(const Item&, const Item&) = default;
};
// Each payload gives its own kind.
static_assert([] {
  using K = Item::Kind;
  using P = Item::Payload;
  const auto is = [](const P& p, K k) { return p.index() == static_cast<std::size_t>(k); };
  return std::variant_size_v<P> == static_cast<std::size_t>(K::Confetti) + 1 &&
         is(Item::Text{}, K::Text) && is(Item::Button{}, K::Button) &&
         is(Item::Point{}, K::Point) && is(Item::Token{}, K::Token) &&
         is(Item::Banner{}, K::Banner) && is(Item::Interstitial{}, K::Interstitial) &&
         is(Item::Close{}, K::Close) && is(Item::Ball{}, K::Ball) && is(Item::Mute{}, K::Mute) &&
         is(Item::Note{}, K::Note) && is(Item::Bar{}, K::Bar) && is(Item::Check{}, K::Check) &&
         is(Item::Mine{}, K::Mine) && is(Item::Confetti{}, K::Confetti);
}());

// What the layout is for: the output it fills and what the window knows besides the engine.
// The keyboard's focus: the pressable item of this kind and object (none for the sound control
// and the close control).
struct Focus {
  Item::Kind kind = Item::Kind::Button;
  std::string_view object;
  friend bool operator==(const Focus&, const Focus&) = default;
};

struct Stage {
  int output_width = 0;  // 0: the portrait canvas as it is
  int output_height = 0;
  // Output pixels per unit the player measures in (a CSS pixel, a window point): a target is
  // at least kMinTarget of those on a side.
  float density = 1.0f;
  // How much larger than their own size the player asked texts to be (a browser's zoom, a
  // phone's text size, 1 for none): a text grows as far as its room lets it, and where that
  // is not far, no further than the least size, which stays a phone's small print.
  float text_scale = 1.0f;
  const Show* show = nullptr;
  bool sound_control = false;  // show the sound control
  bool muted = false;
  // The draws' proofs and the player's ticket, to mark the matched balls and show the lines of
  // the open game's draw; none shows neither.
  const app::Fairness* fairness = nullptr;
  bool quit_control = true;  // show buttons that end the app (a page cannot close itself)
  // Draw a revealed draw's QR code on the canvas.
  bool qr_code = false;
  std::optional<Focus> focus;
};

// Everything to draw, back to front. Items point into the live screen and into the layout's own
// draw_notes, so a layout is good, where it is, until the next engine frame or label write; it is
// rebuilt for every frame and every pointer event.
struct Layout {
  std::vector<Item> items;
  bool interstitial = false;           // a shown interstitial takes every press
  bool rolling = false;                // the balls are rolling
  float width = engine::kCanvasWidth;  // the canvas laid out on
  float height = engine::kCanvasHeight;
  // The least text size, in canvas pixels, for this output (0 for none): every item's text is
  // laid out at least this large, and its room is to be wide enough to draw it so.
  float least_text = 0.0f;
  std::vector<char> paired;  // per object: drawn as part of a ball
  std::vector<int> columns;  // per item, while a landscape output folds the screen
  // Scratch for arranging the items, kept with the layout so a running window allocates nothing.
  struct Span {
    float top = 0.0f;
    float bottom = 0.0f;
    std::size_t begin = 0;  // a row's items, in `order`
    std::size_t end = 0;
  };
  struct Block {
    std::size_t first = 0;  // rows
    std::size_t count = 1;
    int columns = 0;  // 0: a plain row
    float height = 0.0f;
    float gap = 0.0f;  // above it
  };
  std::vector<Span> spans;
  std::vector<Span> gaps;
  std::vector<std::size_t> order;
  std::vector<Block> blocks;
  std::vector<Box> obstacles;  // what a free block for the draw's lines must miss
  // Where the last layout put a revealed draw's check, and what it was laid out over: the same
  // link over the same items goes to the same place without a search.
  struct CheckPlace {
    std::string link;
    float width = 0.0f;
    float height = 0.0f;
    std::size_t items = 0;
    double sum = 0.0;  // of every item's box
    bool code = false;
    Item placed;        // its boxes
    Box block;          // the room it takes
    bool over = false;  // placed over a finished draw's controls, which then give way
  };
  CheckPlace check_place;
  // The lines of the open game's draw, which the notes' and the check's items show.
  DrawNotes draw_notes;
};

// Rebuilds `layout` in place (its storage is kept, so a running window allocates nothing here).
void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout,
                  const Stage& stage = {});

// The state a button shows, from the declared fields it reflects on the component it calls.
Item::State button_state(const engine::LiveScreen& screen, const engine::ButtonData& button);

// How a revealed draw with a ticket is celebrated, by the share of the ticket's numbers (bonus
// numbers included) that came up: none, some, half or more, all. A chord sounds for any match;
// the confetti is for the best results, half or more: a match of one or two numbers in seven
// comes up in most draws and is no event.
enum class Prize { None, Some, Half, All };
Prize prize_of(const app::Draw& draw);
// The confetti's balls for a prize: none below half, more for a whole match.
int confetti_balls(Prize prize);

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

// Whether an item takes presses: a button, the sound control, the interstitial's close.
bool pressable(const Item& item);

// The pressable items in the order the keyboard's focus walks them: row by row from the top,
// left to right in a row. While an interstitial shows, only its close control.
void focus_order(const Layout& layout, std::vector<const Item*>& order);

// The focus of an item, to find it again in a later layout.
Focus focus_of(const Item& item);

// Whether the object carries a component whose type declares its carrier the moving token.
bool is_token(const engine::LiveScreen& screen, const engine::SceneObject& object);

}  // namespace view
