#include "frontend/sdl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace window {

namespace {

constexpr SDL_Color kBars{8, 10, 20, 255};
constexpr SDL_Color kCanvasTop{30, 42, 84, 255};
constexpr SDL_Color kCanvasBottom{12, 18, 42, 255};
constexpr SDL_Color kText{245, 246, 250, 255};
constexpr SDL_Color kButton{233, 69, 96, 255};
constexpr SDL_Color kButtonPressed{184, 44, 70, 255};
constexpr SDL_Color kButtonShadow{104, 22, 42, 255};
constexpr SDL_Color kPoint{245, 246, 250, 255};
constexpr SDL_Color kPointText{24, 33, 68, 255};
constexpr SDL_Color kToken{249, 199, 79, 255};
constexpr SDL_Color kTokenText{24, 33, 68, 255};
constexpr SDL_Color kBanner{250, 250, 250, 255};
constexpr SDL_Color kBannerEdge{196, 200, 210, 255};
constexpr SDL_Color kAdText{64, 66, 76, 255};
constexpr SDL_Color kInterstitial{244, 245, 248, 255};
constexpr SDL_Color kClose{44, 46, 56, 255};
constexpr SDL_Color kClosePressed{110, 112, 124, 255};

constexpr float kShadowDrop = 6.0f;   // canvas pixels under a resting button
constexpr float kPressDrop = 4.0f;    // how far a held button sinks towards its shadow
constexpr float kButtonRound = 0.3f;    // corner radius per button height
constexpr float kButtonPadding = 12.0f; // canvas pixels kept clear either side of a button's text

SDL_Color clear(SDL_Color c) { return SDL_Color{c.r, c.g, c.b, 0}; }

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer), fonts_(fonts), text_(renderer, fonts) {}

void Painter::outline_fill(SDL_Color color) {
  // A fan from the centre to the outline pulled in by half a pixel, then a one-pixel strip out
  // to the outline pushed out by half a pixel whose outer edge is transparent: the edge's
  // coverage is blended, which is what keeps discs round and corners smooth without
  // multisampling.
  const std::size_t n = outline_.size();
  vertices_.clear();
  indices_.clear();
  SDL_FPoint c{0.0f, 0.0f};
  for (const auto& p : outline_) {
    c.x += p.x;
    c.y += p.y;
  }
  c.x /= static_cast<float>(n);
  c.y /= static_cast<float>(n);
  vertices_.push_back({c, color, {0.0f, 0.0f}});
  for (std::size_t k = 0; k < n; ++k) {
    const SDL_FPoint p = outline_[k];
    const SDL_FPoint d = normals_[k];
    vertices_.push_back({{p.x - d.x * 0.5f, p.y - d.y * 0.5f}, color, {0.0f, 0.0f}});
    vertices_.push_back({{p.x + d.x * 0.5f, p.y + d.y * 0.5f}, clear(color), {0.0f, 0.0f}});
  }
  for (std::size_t k = 0; k < n; ++k) {
    const int in0 = static_cast<int>(1 + 2 * k);
    const int out0 = in0 + 1;
    const int in1 = static_cast<int>(1 + 2 * ((k + 1) % n));
    const int out1 = in1 + 1;
    indices_.insert(indices_.end(), {0, in0, in1, in0, out0, out1, in0, out1, in1});
  }
  SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
}

void Painter::disc(Point canvas_center, float radius, SDL_Color color) {
  const Point c = viewport_.to_output(canvas_center);
  const float r = radius * viewport_.scale;
  if (r < 0.5f) {
    return;
  }
  const int n = std::clamp(static_cast<int>(std::ceil(r * 1.2f)), 16, 180);
  outline_.clear();
  normals_.clear();
  for (int k = 0; k < n; ++k) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(n);
    const SDL_FPoint d{std::cos(a), std::sin(a)};
    outline_.push_back({c.x + d.x * r, c.y + d.y * r});
    normals_.push_back(d);
  }
  outline_fill(color);
}

void Painter::rounded(Box canvas, float radius, SDL_Color color) {
  const Point tl = viewport_.to_output({canvas.x, canvas.y});
  const float w = canvas.w * viewport_.scale;
  const float h = canvas.h * viewport_.scale;
  const float r = std::clamp(radius * viewport_.scale, 1.0f, std::min(w, h) * 0.5f);
  if (w < 1.0f || h < 1.0f) {
    return;
  }
  const int steps = std::clamp(static_cast<int>(std::ceil(r * 0.6f)), 3, 32);
  const SDL_FPoint corners[4] = {
      {tl.x + w - r, tl.y + h - r}, {tl.x + r, tl.y + h - r}, {tl.x + r, tl.y + r},
      {tl.x + w - r, tl.y + r}};
  outline_.clear();
  normals_.clear();
  for (int q = 0; q < 4; ++q) {
    for (int s = 0; s <= steps; ++s) {
      const float a = std::numbers::pi_v<float> * 0.5f *
                      (static_cast<float>(q) + static_cast<float>(s) / static_cast<float>(steps));
      const SDL_FPoint d{std::cos(a), std::sin(a)};
      outline_.push_back({corners[q].x + d.x * r, corners[q].y + d.y * r});
      normals_.push_back(d);
    }
  }
  outline_fill(color);
}

Box Painter::text(bool own, std::string_view slot, const Item& item, Point center,
                  float max_width, SDL_Color color, bool bold) {
  if (item.text.empty()) {
    return {};
  }
  const int pixels = static_cast<int>(std::lround(item.text_size * viewport_.scale));
  if (pixels < 1) {
    return {};
  }
  const int fit = max_width > 0.0f
                      ? std::max(1, static_cast<int>(std::floor(max_width * viewport_.scale)))
                      : 0;
  const TextCache::Entry& entry = text_.get(own, slot, item.text, pixels, fit, bold);
  if (!entry.texture) {
    return {};
  }
  // Centred on the middle of a capital rather than of the whole line box, whose room for
  // descenders would otherwise leave digits and capitals sitting high. Whole output pixels, so
  // the texture is copied texel for pixel.
  const Point c = viewport_.to_output(center);
  SDL_Rect dst{static_cast<int>(std::lround(c.x - static_cast<float>(entry.width) * 0.5f)),
               static_cast<int>(std::lround(c.y - static_cast<float>(entry.ascent) +
                                            static_cast<float>(entry.cap_height) * 0.5f)),
               entry.width, entry.height};
  SDL_SetTextureColorMod(entry.texture.get(), color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(entry.texture.get(), color.a);
  SDL_RenderCopy(renderer_, entry.texture.get(), nullptr, &dst);
  const Point top_left =
      viewport_.to_canvas({static_cast<float>(dst.x), static_cast<float>(dst.y)});
  return {top_left.x, top_left.y, static_cast<float>(dst.w) / viewport_.scale,
          static_cast<float>(dst.h) / viewport_.scale};
}

void Painter::fill(Box canvas, SDL_Color color) {
  const Point tl = viewport_.to_output({canvas.x, canvas.y});
  const SDL_FRect r{tl.x, tl.y, canvas.w * viewport_.scale, canvas.h * viewport_.scale};
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &r);
}

void Painter::paint(const Layout& layout, const PressTracker& presses) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Viewport fitted = Viewport::fit(width, height);
  if (fitted.scale != viewport_.scale) {
    fonts_.forget_sizes();
  }
  viewport_ = fitted;
  drawn_.clear();

  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
  SDL_RenderClear(renderer_);

  // The canvas, and nothing drawn outside it: a token or a text that strays stops at its edge.
  const Point tl = viewport_.to_output({0.0f, 0.0f});
  const Point br = viewport_.to_output({engine::kCanvasWidth, engine::kCanvasHeight});
  const SDL_Rect clip{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                      static_cast<int>(std::lround(br.x) - std::lround(tl.x)),
                      static_cast<int>(std::lround(br.y) - std::lround(tl.y))};
  SDL_RenderSetClipRect(renderer_, &clip);
  const float x0 = static_cast<float>(clip.x);
  const float y0 = static_cast<float>(clip.y);
  const float x1 = static_cast<float>(clip.x + clip.w);
  const float y1 = static_cast<float>(clip.y + clip.h);
  const SDL_Vertex backdrop[4] = {{{x0, y0}, kCanvasTop, {0.0f, 0.0f}},
                                  {{x1, y0}, kCanvasTop, {0.0f, 0.0f}},
                                  {{x1, y1}, kCanvasBottom, {0.0f, 0.0f}},
                                  {{x0, y1}, kCanvasBottom, {0.0f, 0.0f}}};
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(renderer_, nullptr, backdrop, 4, quad, 6);

  for (const Item& item : layout.items) {
    const std::string_view name = item.object != nullptr ? std::string_view(item.object->name())
                                                         : std::string_view();
    Drawn drawn{item.kind, item.object, item.box, {}};
    switch (item.kind) {
      case Item::Kind::Text:
        drawn.text = text(false, name, item, item.box.center(), item.box.w, kText, false);
        break;
      case Item::Kind::Button: {
        const bool held = presses.shows_pressed(item);
        const float sink = held ? kPressDrop : 0.0f;
        Box face = item.box;
        face.y += sink;
        if (item.disc) {
          const float r = item.box.w * 0.5f;
          disc({item.box.center().x, item.box.center().y + kShadowDrop}, r, kButtonShadow);
          disc(face.center(), r, held ? kButtonPressed : kButton);
        } else {
          const float round = item.box.h * kButtonRound;
          Box shadow = item.box;
          shadow.y += kShadowDrop;
          rounded(shadow, round, kButtonShadow);
          rounded(face, round, held ? kButtonPressed : kButton);
        }
        drawn.shape.h += kShadowDrop;
        drawn.text = text(false, name, item, face.center(), item.box.w - kButtonPadding * 2.0f, kText);
        break;
      }
      case Item::Kind::Point:
        disc(item.box.center(), item.box.w * 0.5f, kPoint);
        drawn.text = text(false, name, item, item.box.center(), 0.0f, kPointText);
        break;
      case Item::Kind::Token:
        disc(item.box.center(), item.box.w * 0.5f, kToken);
        drawn.text = text(false, name, item, item.box.center(), 0.0f, kTokenText);
        break;
      case Item::Kind::Banner: {
        fill(item.box, kBanner);
        fill({item.box.x, item.box.y, item.box.w, 2.0f}, kBannerEdge);
        drawn.text = text(true, "banner", item, item.box.center(), item.box.w, kAdText);
        break;
      }
      case Item::Kind::Interstitial:
        fill(item.box, kInterstitial);
        drawn.text = text(true, "interstitial", item, item.box.center(), item.box.w, kAdText);
        break;
      case Item::Kind::Close:
        disc(item.box.center(), item.box.w * 0.5f,
             presses.shows_pressed(item) ? kClosePressed : kClose);
        drawn.text = text(true, "close", item, item.box.center(), 0.0f, kText);
        break;
    }
    drawn_.push_back(drawn);
  }
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.sweep();
}

}  // namespace window
