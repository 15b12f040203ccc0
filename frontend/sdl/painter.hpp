#pragma once

// Draws a layout with an SDL renderer: the canvas fitted into the output with bars beside it,
// anti-aliased shapes from triangle geometry, and text rasterised at the output scale and placed
// on whole output pixels so it stays sharp.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/sdl/text.hpp"
#include "frontend/sdl/view_names.hpp"

namespace window {

// Every colour the painter draws by name, in one table it draws from. A colour a text is drawn in
// names each colour that text is drawn on, so a contrast check that walks the table meets every
// text on every ground it has; a colour no text is drawn in says so.
enum class Ink : std::uint8_t {
  Bars,
  CanvasTop,
  CanvasBottom,
  Text,
  ButtonPrimary,
  ButtonPrimaryPressed,
  ButtonPrimaryShadow,
  Button,
  ButtonPressed,
  ButtonShadow,
  Focus,
  ButtonNotReady,
  ButtonNotReadyShadow,
  TextNotReady,
  Point,
  PointText,
  Token,
  TokenText,
  Banner,
  BannerEdge,
  AdText,
  Interstitial,
  Close,
  ClosePressed,
  ButtonBusy,
  ButtonBusyShadow,
  ButtonSpent,
  SpentText,
  ButtonPicked,
  ButtonPickedShadow,
  PickedText,
  BallText,
  BonusBall,
  BonusRing,
  Glow,
  Matched,
  MatchedGap,
  NoteText,
  Bar,
  BarBase,
  Muted,
  Ball1To10,
  Ball11To20,
  Ball21To30,
  Ball31To40,
  Ball41To50,
  Ball51Up,
  BallUnknown,
  White,
  Black,
  Count
};

// A set of inks, a bit each.
using Inks = std::uint64_t;
static_assert(static_cast<unsigned>(Ink::Count) <= 64, "a set of inks holds 64");
constexpr Inks inks(std::initializer_list<Ink> list) {
  Inks out = 0;
  for (const Ink i : list) {
    out |= Inks{1} << static_cast<unsigned>(i);
  }
  return out;
}
constexpr bool holds(Inks set, Ink i) { return (set >> static_cast<unsigned>(i)) & 1u; }
// What a colour no text is drawn in writes for the grounds of its texts.
inline constexpr Inks kNoText = 0;

struct Paint {
  Ink ink;
  const char* what;
  SDL_Color colour;
  Inks text_on;  // the colours a text in this colour is drawn on
  bool ball;     // a ball's body: its number sits on the ball's light (number_ground)
};

// clang-format off
inline constexpr Paint kPalette[] = {
  {Ink::Bars, "the bars beside the canvas", {8, 10, 20, 255}, kNoText, false},
  {Ink::CanvasTop, "the canvas's top", {30, 42, 84, 255}, kNoText, false},
  {Ink::CanvasBottom, "the canvas's bottom", {12, 18, 42, 255}, kNoText, false},
  {Ink::Text, "a label, a caption, the close control's cross", {245, 246, 250, 255},
   inks({Ink::CanvasTop, Ink::CanvasBottom, Ink::Button, Ink::ButtonPressed, Ink::ButtonPrimary,
         Ink::ButtonPrimaryPressed, Ink::ButtonBusy, Ink::Close, Ink::ClosePressed}), false},
  // The screen's next step stands out; every other button is quieter. Both dark enough that the
  // white captions on them reach 4.5:1.
  {Ink::ButtonPrimary, "the next step's button", {204, 46, 74, 255}, kNoText, false},
  {Ink::ButtonPrimaryPressed, "the next step's button, held", {160, 34, 58, 255}, kNoText, false},
  {Ink::ButtonPrimaryShadow, "the next step's shadow", {104, 22, 42, 255}, kNoText, false},
  {Ink::Button, "a button", {72, 92, 156, 255}, kNoText, false},
  {Ink::ButtonPressed, "a button, held", {54, 70, 124, 255}, kNoText, false},
  {Ink::ButtonShadow, "a button's shadow", {32, 42, 80, 255}, kNoText, false},
  // The keyboard's focus: a ring round the item, a little outside its shape.
  {Ink::Focus, "the focus ring", {249, 199, 79, 255}, kNoText, false},
  // A button with no advert to show yet: grey, so a press that will do nothing looks it.
  {Ink::ButtonNotReady, "an advert button, nothing loaded", {78, 84, 106, 255}, kNoText, false},
  {Ink::ButtonNotReadyShadow, "its shadow", {46, 50, 66, 255}, kNoText, false},
  {Ink::TextNotReady, "its caption", {220, 223, 232, 255}, inks({Ink::ButtonNotReady}), false},
  {Ink::Point, "a dial point", {245, 246, 250, 255}, kNoText, false},
  {Ink::PointText, "a dial point's digit", {24, 33, 68, 255}, inks({Ink::Point}), false},
  {Ink::Token, "the token", {249, 199, 79, 255}, kNoText, false},
  {Ink::TokenText, "the token's digit", {24, 33, 68, 255}, inks({Ink::Token}), false},
  {Ink::Banner, "a banner advert", {250, 250, 250, 255}, kNoText, false},
  {Ink::BannerEdge, "a banner's top edge", {196, 200, 210, 255}, kNoText, false},
  {Ink::AdText, "an advert's text", {64, 66, 76, 255}, inks({Ink::Banner, Ink::Interstitial}),
   false},
  {Ink::Interstitial, "an interstitial advert", {244, 245, 248, 255}, kNoText, false},
  {Ink::Close, "the close control", {44, 46, 56, 255}, kNoText, false},
  {Ink::ClosePressed, "the close or mute control, held", {110, 112, 124, 255}, kNoText, false},
  {Ink::ButtonBusy, "a busy button", {112, 84, 138, 255}, kNoText, false},
  {Ink::ButtonBusyShadow, "a busy button's shadow", {62, 44, 80, 255}, kNoText, false},
  {Ink::ButtonSpent, "a spent button", {66, 74, 100, 255}, kNoText, false},
  {Ink::SpentText, "a spent button's caption", {200, 205, 222, 255}, inks({Ink::ButtonSpent}),
   false},
  // A picked number is marked as a pen marks a slip: filled bright at full size, nothing like
  // the grey of a button with nothing left to do.
  {Ink::ButtonPicked, "a picked number", {124, 222, 168, 255}, kNoText, false},
  {Ink::ButtonPickedShadow, "a picked number's shadow", {36, 112, 78, 255}, kNoText, false},
  {Ink::PickedText, "a picked number's figure, a matched ticket number's", {16, 34, 36, 255},
   inks({Ink::ButtonPicked, Ink::Matched}), false},
  {Ink::BallText, "a ball's number", {24, 33, 68, 255},
   inks({Ink::Ball1To10, Ink::Ball11To20, Ink::Ball21To30, Ink::Ball31To40, Ink::Ball41To50,
         Ink::Ball51Up, Ink::BallUnknown}), false},
  {Ink::BonusBall, "a bonus ball", {38, 30, 58, 255}, kNoText, true},
  {Ink::BonusRing, "a bonus ball's ring and number", {249, 199, 79, 255}, inks({Ink::BonusBall}),
   false},
  {Ink::Glow, "the glow behind a ball just drawn", {249, 199, 79, 255}, kNoText, false},
  {Ink::Matched, "the ring round a ball the ticket holds", {92, 222, 128, 255}, kNoText, false},
  {Ink::MatchedGap, "the gap inside that ring", {16, 24, 54, 255}, kNoText, false},
  {Ink::NoteText, "a note's and the check's line", {200, 206, 228, 255},
   inks({Ink::CanvasTop, Ink::CanvasBottom}), false},
  {Ink::Bar, "a bar of the chart", {105, 200, 242, 255}, kNoText, false},
  {Ink::BarBase, "the chart's base line", {120, 130, 170, 255}, kNoText, false},
  {Ink::Muted, "the bar across a muted speaker", {233, 69, 96, 255}, kNoText, false},
  // Main balls by number range, ten to a colour, as lottery draws colour theirs.
  {Ink::Ball1To10, "a ball of 1-10, yellow", {251, 196, 0, 255}, kNoText, true},
  {Ink::Ball11To20, "a ball of 11-20, blue", {105, 200, 242, 255}, kNoText, true},
  {Ink::Ball21To30, "a ball of 21-30, red", {255, 114, 114, 255}, kNoText, true},
  {Ink::Ball31To40, "a ball of 31-40, grey", {176, 180, 190, 255}, kNoText, true},
  {Ink::Ball41To50, "a ball of 41-50, green", {150, 214, 70, 255}, kNoText, true},
  {Ink::Ball51Up, "a ball of 51 and up, violet", {190, 146, 246, 255}, kNoText, true},
  {Ink::BallUnknown, "a ball with a digit still to come", {236, 238, 244, 255}, kNoText, true},
  {Ink::White, "white, for lights", {255, 255, 255, 255}, kNoText, false},
  {Ink::Black, "black, for shade", {0, 0, 0, 255}, kNoText, false},
};
// clang-format on

constexpr bool palette_in_order() {
  unsigned at = 0;
  for (const Paint& p : kPalette) {
    if (static_cast<unsigned>(p.ink) != at++) {
      return false;
    }
  }
  return at == static_cast<unsigned>(Ink::Count);
}
static_assert(palette_in_order(), "kPalette holds every ink once, in the order of Ink");

constexpr SDL_Color ink(Ink i) { return kPalette[static_cast<unsigned>(i)].colour; }

// The colour a ball's number sits on: the broad light on the face of a ball of that body.
SDL_Color number_ground(SDL_Color body);

class Painter {
 public:
  Painter(SDL_Renderer* renderer, Fonts& fonts);

  // Draws the whole output, bars included; presenting it is the caller's. With `dirty`, the
  // canvas boxes where the layout differs from the frame the output still holds, a software
  // renderer draws only there: its output keeps its pixels between presents, and a frame of
  // rolling numbers then costs the few boxes that roll rather than the whole canvas.
  void paint(const Layout& layout, const PressTracker& presses, std::span<const Box> dirty = {});

  // Where an item ended up on the canvas, shape and text apart: what a test can hold the drawing
  // to. Text boxes are empty for items with no text.
  struct Drawn {
    Item::Kind kind;
    const engine::SceneObject* object;
    Box shape;
    Box text;
    // The size of its smallest text as rendered (smaller than asked where it was made to fit),
    // in canvas pixels; 0 for none.
    float text_size = 0.0f;
  };
  [[nodiscard]] const std::vector<Drawn>& drawn() const { return drawn_; }
  [[nodiscard]] const Viewport& viewport() const { return viewport_; }
  // Text textures made so far: one per label text shown, none for a text shown again.
  [[nodiscard]] std::uint64_t text_textures_created() const { return text_.textures_created(); }
  [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }

 private:
  // Draws an item's text centred on a canvas point, at most max_width canvas pixels wide (0: any
  // width); gives the canvas box it covers.
  Box text(bool own, std::string_view slot, const Item& item, Point center, float max_width,
           SDL_Color color, bool bold = true);
  Box text(bool own, std::string_view slot, std::string_view shown, float size, Point center,
           float max_width, SDL_Color color, bool bold);
  // A ball's face and number, without the ring of a ball the ticket holds.
  Box ball_face(const Item& item, const Item::Ball& ball, std::string_view slot);
  void line(Point from, Point to, float width, SDL_Color color);
  // A frame drawn again only in the boxes that changed, over the last one the output holds, or
  // drawn whole, bars included; both within the canvas's clip.
  void paint_dirty(const Layout& layout, const PressTracker& presses, std::span<const Box> dirty,
                   const SDL_Rect& clip);
  void paint_whole(const Layout& layout, const PressTracker& presses, const SDL_Rect& clip,
                   int width, int height);
  void items(const Layout& layout, const PressTracker& presses);
  // The rows of one list ("Row1", "Row12": a label's name and a number) at one size: the size
  // the row that had to be made smallest to fit its room is drawn at, found by a pass over the
  // labels and buttons that measures and draws nothing.
  void fit_lists(const Layout& layout, const PressTracker& presses);
  // The size a list's rows are drawn at, at most; a large one for a text of no list.
  [[nodiscard]] int list_cap(std::string_view slot) const;
  // Each kind of item as it is drawn, its payload beside it; `drawn` takes where its shape and
  // text ended up.
  void draw(const Item& item, const Item::Text& text, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Button& button, const PressTracker& presses,
            Drawn& drawn);
  void draw(const Item& item, const Item::Point& point, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Token& token, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Banner& banner, const PressTracker& presses,
            Drawn& drawn);
  void draw(const Item& item, const Item::Interstitial& interstitial, const PressTracker& presses,
            Drawn& drawn);
  void draw(const Item& item, const Item::Close& close, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Ball& ball, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Mute& mute, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Note& note, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Bar& bar, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Check& check, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Mine& mine, const PressTracker& presses, Drawn& drawn);
  void draw(const Item& item, const Item::Confetti& confetti, const PressTracker& presses,
            Drawn& drawn);
  void fill(Box canvas, SDL_Color color);
  // The canvas's gradient over its rectangle of output pixels.
  void backdrop(const SDL_Rect& canvas);
  void rounded(Box canvas, float radius, SDL_Color color);
  void disc(Point canvas_center, float radius, SDL_Color color);
  // A white disc whose alpha is its coverage, of a radius in quarter output pixels, made once
  // per radius and output scale.
  SDL_Texture* disc_mask(int quarter_pixels);
  // A ball's face without its number (shadow, rim, body and lights), made once for each colour
  // and size: a rolling ball then costs one copy a frame instead of six blended discs.
  struct Layer {
    float dx, dy, radius;  // centre and radius as shares of the ball's radius
    SDL_Color color;
  };
  SDL_Texture* face(std::span<const Layer> layers, std::uint32_t key, int quarter_pixels,
                    int& size);

  // A check's QR code in its box: whole output pixels a module, on a light quiet zone.
  void code(const Item::Check& check);
  QrCache codes_;

  SDL_Renderer* renderer_;
  bool software_ = false;  // SDL's own renderer, with its own fast and slow paths
  Fonts& fonts_;
  TextCache text_;
  Viewport viewport_;
  std::vector<Drawn> drawn_;
  std::map<int, Owned<SDL_Texture>> masks_;
  std::map<std::uint64_t, Owned<SDL_Texture>> faces_;
  long mask_pixels_ = 0;     // held by masks_
  long face_pixels_ = 0;     // held by faces_
  std::vector<Box> merged_;  // the dirty boxes of a partial frame, merged
  std::string scratch_;      // a text put together for one draw, kept to save allocations
  int least_text_ = 0;       // output pixels of the smallest text the item being drawn drew
  int least_pixels_ = 0;     // output pixels of the least readable size, 0 for none
  std::optional<Box> pass_;  // the canvas box a partial pass draws again, if any
  bool painted_ = false;     // a frame was drawn before
  // While set, a pass over the items draws nothing and lists here the texts it would make.
  std::vector<TextRequest>* foreseeing_ = nullptr;
  bool measuring_ = false;  // and that pass lists every text, for fit_lists
  std::vector<TextRequest> measured_;
  std::vector<std::pair<std::string, int>> list_pixels_;  // per list, the size of its rows
  std::map<std::string, int, std::less<>> fits_;          // measured sizes, by text and room
  std::string fit_key_;
};

}  // namespace window
