#pragma once

// Draws a layout with an SDL renderer: the canvas fitted into the output with bars beside it,
// anti-aliased shapes from triangle geometry, and text rasterised at the output scale and placed
// on whole output pixels so it stays sharp.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "frontend/sdl/text.hpp"
#include "frontend/sdl/view_names.hpp"

namespace window {

// Each text colour the painter draws on a solid colour, with that colour: what a contrast check
// holds the presentation to.
struct TextOnColour {
  const char* what;
  SDL_Color text;
  SDL_Color back;
};
std::vector<TextOnColour> text_colours();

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
  std::optional<Box> pass_;  // the canvas box a partial pass draws again, if any
  bool painted_ = false;     // a frame was drawn before
  // While set, a pass over the items draws nothing and lists here the texts it would make.
  std::vector<TextRequest>* foreseeing_ = nullptr;
};

}  // namespace window
