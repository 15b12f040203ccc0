#pragma once

// Draws a layout with an SDL renderer: the canvas fitted into the output with bars beside it,
// anti-aliased shapes from triangle geometry, and text rasterised at the output scale and placed
// on whole output pixels so it stays sharp.

#include <cstdint>
#include <vector>

#include "frontend/sdl/layout.hpp"
#include "frontend/sdl/press.hpp"
#include "frontend/sdl/text.hpp"

namespace window {

class Painter {
 public:
  Painter(SDL_Renderer* renderer, Fonts& fonts);

  // Draws the whole output, bars included; presenting it is the caller's.
  void paint(const Layout& layout, const PressTracker& presses);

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
  [[nodiscard]] std::uint64_t textures_created() const { return text_.textures_created(); }
  [[nodiscard]] SDL_Renderer* renderer() const { return renderer_; }

 private:
  // Draws an item's text centred on a canvas point, at most max_width canvas pixels wide (0: any
  // width); gives the canvas box it covers.
  Box text(bool own, std::string_view slot, const Item& item, Point center, float max_width,
           SDL_Color color, bool bold = true);
  void fill(Box canvas, SDL_Color color);
  void rounded(Box canvas, float radius, SDL_Color color);
  void disc(Point canvas_center, float radius, SDL_Color color);
  void outline_fill(SDL_Color color);

  SDL_Renderer* renderer_;
  Fonts& fonts_;
  TextCache text_;
  Viewport viewport_;
  std::vector<Drawn> drawn_;
  // Scratch for the shape being built: outline points and their outward normals in output
  // pixels, then the triangles. Kept between frames, so a steady frame allocates nothing.
  std::vector<SDL_FPoint> outline_;
  std::vector<SDL_FPoint> normals_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace window
