#include "frontend/sdl/painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <string>
#include <variant>

namespace window {

namespace {

// The palette's colours by the names the drawing below uses.
constexpr SDL_Color kBars = ink(Ink::Bars);
constexpr SDL_Color kCanvasTop = ink(Ink::CanvasTop);
constexpr SDL_Color kCanvasBottom = ink(Ink::CanvasBottom);
constexpr SDL_Color kText = ink(Ink::Text);
constexpr SDL_Color kButtonPrimary = ink(Ink::ButtonPrimary);
constexpr SDL_Color kButtonPrimaryPressed = ink(Ink::ButtonPrimaryPressed);
constexpr SDL_Color kButtonPrimaryShadow = ink(Ink::ButtonPrimaryShadow);
constexpr SDL_Color kButton = ink(Ink::Button);
constexpr SDL_Color kButtonPressed = ink(Ink::ButtonPressed);
constexpr SDL_Color kButtonShadow = ink(Ink::ButtonShadow);
constexpr SDL_Color kFocus = ink(Ink::Focus);
constexpr SDL_Color kButtonNotReady = ink(Ink::ButtonNotReady);
constexpr SDL_Color kButtonNotReadyShadow = ink(Ink::ButtonNotReadyShadow);
constexpr SDL_Color kTextNotReady = ink(Ink::TextNotReady);
constexpr SDL_Color kPoint = ink(Ink::Point);
constexpr SDL_Color kPointText = ink(Ink::PointText);
constexpr SDL_Color kToken = ink(Ink::Token);
constexpr SDL_Color kTokenText = ink(Ink::TokenText);
constexpr SDL_Color kBanner = ink(Ink::Banner);
constexpr SDL_Color kBannerEdge = ink(Ink::BannerEdge);
constexpr SDL_Color kAdText = ink(Ink::AdText);
constexpr SDL_Color kInterstitial = ink(Ink::Interstitial);
constexpr SDL_Color kClose = ink(Ink::Close);
constexpr SDL_Color kClosePressed = ink(Ink::ClosePressed);
constexpr SDL_Color kButtonBusy = ink(Ink::ButtonBusy);
constexpr SDL_Color kButtonBusyShadow = ink(Ink::ButtonBusyShadow);
constexpr SDL_Color kButtonSpent = ink(Ink::ButtonSpent);
constexpr SDL_Color kSpentText = ink(Ink::SpentText);
constexpr SDL_Color kButtonPicked = ink(Ink::ButtonPicked);
constexpr SDL_Color kButtonPickedShadow = ink(Ink::ButtonPickedShadow);
constexpr SDL_Color kPickedText = ink(Ink::PickedText);
constexpr SDL_Color kBallText = ink(Ink::BallText);
constexpr SDL_Color kBonusBall = ink(Ink::BonusBall);
constexpr SDL_Color kBonusRing = ink(Ink::BonusRing);
constexpr SDL_Color kGlow = ink(Ink::Glow);
constexpr SDL_Color kMatched = ink(Ink::Matched);
constexpr SDL_Color kMatchedGap = ink(Ink::MatchedGap);
constexpr SDL_Color kNoteText = ink(Ink::NoteText);
constexpr SDL_Color kBar = ink(Ink::Bar);
constexpr SDL_Color kBarBase = ink(Ink::BarBase);
constexpr SDL_Color kMuted = ink(Ink::Muted);
constexpr SDL_Color kBallUnknown = ink(Ink::BallUnknown);
constexpr SDL_Color kBallColours[] = {ink(Ink::Ball1To10),  ink(Ink::Ball11To20),
                                      ink(Ink::Ball21To30), ink(Ink::Ball31To40),
                                      ink(Ink::Ball41To50), ink(Ink::Ball51Up)};
// Canvas pixels drawn around a changed box, and the most boxes drawn one by one.
constexpr float kDirtyMargin = 16.0f;
constexpr std::size_t kMostDirtyBoxes = 24;
// The keyboard's focus ring, a little outside its item's shape.
constexpr float kFocusRing = 7.0f;

SDL_Color mix(SDL_Color a, SDL_Color b, float t, Uint8 alpha = 255) {
  const auto m = [t](Uint8 x, Uint8 y) {
    return static_cast<Uint8>(
        std::lround(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t));
  };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), alpha};
}

constexpr SDL_Color kWhite = ink(Ink::White);
constexpr SDL_Color kBlack = ink(Ink::Black);

// The broad light on a ball's face, which the number's text sits on.
SDL_Color shine_of(SDL_Color base) { return mix(base, kWhite, 0.35f, 110); }
// A translucent colour over an opaque one.
SDL_Color over(SDL_Color back, SDL_Color top) {
  return mix(back, {top.r, top.g, top.b, 255}, static_cast<float>(top.a) / 255.0f);
}

constexpr float kPressDrop = 4.0f;       // how far a held button sinks towards its shadow
constexpr float kButtonRound = 0.3f;     // corner radius per button height
constexpr float kButtonPadding = 12.0f;  // canvas pixels kept clear either side of a button's text

// What reaches SDL is clamped: screen data within the checker's limits, seen through a camera and
// moved by the game, can still land far outside any output, and SDL's coordinates are ints.
// A million pixels past any edge is as outside as infinity, and sums of two such values
// still fit an int.
constexpr float kFarOutside = 1048576.0f;
// The largest disc mask and text face made, in output pixels: an 8K output's biggest label is
// well inside, and one texture stays within a few tens of megabytes.
constexpr float kMaxDiscRadius = 2048.0f;
constexpr float kMaxTextPixels = 2048.0f;
// Measured sizes kept for the lists' rows, at most: past this they are measured afresh.
constexpr std::size_t kMostFits = 512;

// The list a label's name makes it a row of ("Row" of "Row12"), empty for none.
std::string_view list_of(std::string_view slot) {
  std::size_t end = slot.size();
  while (end > 0 && slot[end - 1] >= '0' && slot[end - 1] <= '9') {
    --end;
  }
  return end == slot.size() ? std::string_view() : slot.substr(0, end);
}

// Disc masks kept at once, in pixels: past this the cache starts again, so a screen of many
// large discs of different sizes cannot pile up textures.
constexpr long kMaskBudget = 32L << 20;

// Charges a new entry of size x size pixels to a cache held to the mask budget; a cache that would
// pass the budget starts again empty.
template <class Cache>
void charge(Cache& cache, long& used, int size) {
  const long pixels = static_cast<long>(size) * size;
  if (used + pixels > kMaskBudget) {
    cache.clear();
    used = 0;
  }
  used += pixels;
}

// A float in output pixels as an int SDL can take, NaN as 0.
int pixel(float value) {
  if (!(value == value)) {
    return 0;
  }
  return static_cast<int>(std::lround(std::clamp(value, -kFarOutside, kFarOutside)));
}

float clamped(float value) {
  return value == value ? std::clamp(value, -kFarOutside, kFarOutside) : 0.0f;
}

}  // namespace

Painter::Painter(SDL_Renderer* renderer, Fonts& fonts)
    : renderer_(renderer), fonts_(fonts), text_(renderer, fonts) {
  SDL_RendererInfo info{};
  software_ =
      SDL_GetRendererInfo(renderer, &info) == 0 && std::string_view(info.name) == "software";
}

SDL_Texture* Painter::disc_mask(int quarter_pixels) {
  if (const auto it = masks_.find(quarter_pixels); it != masks_.end()) {
    return it->second.get();
  }
  // White, with each pixel's alpha its coverage, clamp(radius + 1/2 - distance of its centre),
  // about the texture's centre: a smooth edge that every renderer copies the same, and one quad
  // a disc for a GL renderer. One pixel of room beyond the radius holds the edge's outer half.
  const float radius = static_cast<float>(quarter_pixels) / 4.0f;
  const int size = 2 * static_cast<int>(std::ceil(radius)) + 2;
  charge(masks_, mask_pixels_, size);
  Owned<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
  Owned<SDL_Texture>& mask = masks_[quarter_pixels];
  if (!surface) {
    return nullptr;
  }
  const float middle = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - middle;
      const float dy = static_cast<float>(y) + 0.5f - middle;
      const float coverage = std::clamp(radius + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      row[x] = (static_cast<Uint32>(std::lround(coverage * 255.0f)) << 24) | 0x00ffffffu;
    }
  }
  mask.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (mask) {
    SDL_SetTextureBlendMode(mask.get(), SDL_BLENDMODE_BLEND);
  }
  return mask.get();
}

SDL_Texture* Painter::face(std::span<const Layer> layers, std::uint32_t key, int quarter_pixels,
                           int& size) {
  const float r = static_cast<float>(quarter_pixels) / 4.0f;
  float reach = 0.0f;
  for (const Layer& l : layers) {
    reach = std::max(reach, l.radius + std::max(std::abs(l.dx), std::abs(l.dy)));
  }
  size = 2 * static_cast<int>(std::ceil(r * reach)) + 4;
  const std::uint64_t at =
      (static_cast<std::uint64_t>(key) << 32) | static_cast<std::uint32_t>(quarter_pixels);
  if (const auto it = faces_.find(at); it != faces_.end()) {
    return it->second.get();
  }
  charge(faces_, face_pixels_, size);
  Owned<SDL_Texture>& texture = faces_[at];
  Owned<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!surface) {
    return nullptr;
  }
  // Each pixel is the layers laid one over another, each covering it as a disc mask would
  // (clamp(radius + 1/2 - distance)): the face then blends onto the backdrop as the discs did.
  const float middle = static_cast<float>(size) / 2.0f;
  for (int y = 0; y < size; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < size; ++x) {
      float pr = 0.0f;  // premultiplied
      float pg = 0.0f;
      float pb = 0.0f;
      float pa = 0.0f;
      for (const Layer& l : layers) {
        const float dx = static_cast<float>(x) + 0.5f - (middle + l.dx * r);
        const float dy = static_cast<float>(y) + 0.5f - (middle + l.dy * r);
        const float cover =
            std::clamp(l.radius * r + 0.5f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        const float a = cover * static_cast<float>(l.color.a) / 255.0f;
        pr = static_cast<float>(l.color.r) * a + pr * (1.0f - a);
        pg = static_cast<float>(l.color.g) * a + pg * (1.0f - a);
        pb = static_cast<float>(l.color.b) * a + pb * (1.0f - a);
        pa = a + pa * (1.0f - a);
      }
      const auto channel = [pa](float premultiplied) {
        return pa > 0.0f
                   ? static_cast<Uint32>(std::clamp(std::lround(premultiplied / pa), 0L, 255L))
                   : 0u;
      };
      row[x] = (static_cast<Uint32>(std::lround(pa * 255.0f)) << 24) | (channel(pr) << 16) |
               (channel(pg) << 8) | channel(pb);
    }
  }
  texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (texture) {
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
  }
  return texture.get();
}

void Painter::disc(Point canvas_center, float radius, SDL_Color color) {
  if (foreseeing_ != nullptr) {
    return;
  }
  const Point c = viewport_.to_output(canvas_center);
  const int quarter_pixels = pixel(std::min(radius * viewport_.scale, kMaxDiscRadius) * 4.0f);
  if (quarter_pixels < 2) {
    return;
  }
  SDL_Texture* mask = disc_mask(quarter_pixels);
  if (mask == nullptr) {
    return;
  }
  int size = 0;
  SDL_QueryTexture(mask, nullptr, nullptr, &size, nullptr);
  // On whole pixels, so the mask is copied texel for pixel and its edge stays as smooth as made.
  const SDL_Rect dst{pixel(c.x - static_cast<float>(size) / 2.0f),
                     pixel(c.y - static_cast<float>(size) / 2.0f), size, size};
  SDL_SetTextureColorMod(mask, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(mask, color.a);
  SDL_RenderCopy(renderer_, mask, nullptr, &dst);
}

void Painter::rounded(Box canvas, float radius, SDL_Color color) {
  if (foreseeing_ != nullptr) {
    return;
  }
  // On whole output pixels: straight edges then need no smoothing, and the inside is three
  // plain rectangle fills, which every renderer does fastest. Only the corners are round.
  const Point tl = viewport_.to_output({canvas.x, canvas.y});
  const Point br = viewport_.to_output({canvas.x + canvas.w, canvas.y + canvas.h});
  const int x0 = pixel(tl.x);
  const int y0 = pixel(tl.y);
  const int x1 = pixel(br.x);
  const int y1 = pixel(br.y);
  const int w = x1 - x0;
  const int h = y1 - y0;
  if (w < 1 || h < 1) {
    return;
  }
  const int r =
      std::clamp(pixel(std::min(radius * viewport_.scale, kMaxDiscRadius)), 0, std::min(w, h) / 2);
  const SDL_Rect inside[3] = {
      {x0, y0 + r, w, h - 2 * r}, {x0 + r, y0, w - 2 * r, r}, {x0 + r, y1 - r, w - 2 * r, r}};
  SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRects(renderer_, inside, r > 0 ? 3 : 1);
  if (r == 0) {
    return;
  }
  // Each corner is a quarter of the disc mask of its radius, whose centre sits on the corner's.
  SDL_Texture* mask = disc_mask(r * 4);
  if (mask == nullptr) {
    return;
  }
  SDL_SetTextureColorMod(mask, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(mask, color.a);
  const SDL_Rect from[4] = {{1, 1, r, r}, {r + 1, 1, r, r}, {1, r + 1, r, r}, {r + 1, r + 1, r, r}};
  const SDL_Rect to[4] = {
      {x0, y0, r, r}, {x1 - r, y0, r, r}, {x0, y1 - r, r, r}, {x1 - r, y1 - r, r, r}};
  for (int q = 0; q < 4; ++q) {
    SDL_RenderCopy(renderer_, mask, &from[q], &to[q]);
  }
}

Box Painter::text(bool own, std::string_view slot, const Item& item, Point center, float max_width,
                  SDL_Color color, bool bold) {
  return text(own, slot, item.text, item.text_size, center, max_width, color, bold);
}

void Painter::line(Point from, Point to, float width, SDL_Color color) {
  if (foreseeing_ != nullptr) {
    return;
  }
  const Point a = viewport_.to_output(from);
  const Point b = viewport_.to_output(to);
  const float dx = b.x - a.x;
  const float dy = b.y - a.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length <= 0.0f) {
    return;
  }
  const float half = width * viewport_.scale * 0.5f;
  const float nx = -dy / length * half;
  const float ny = dx / length * half;
  const SDL_Vertex v[4] = {{{a.x + nx, a.y + ny}, color, {0.0f, 0.0f}},
                           {{b.x + nx, b.y + ny}, color, {0.0f, 0.0f}},
                           {{b.x - nx, b.y - ny}, color, {0.0f, 0.0f}},
                           {{a.x - nx, a.y - ny}, color, {0.0f, 0.0f}}};
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, v, 4, quad, 6);
}

SDL_Color number_ground(SDL_Color body) { return over(body, shine_of(body)); }

// A lottery ball: a shaded disc with its number, coloured by range, a bonus ball dark in a gold
// ring; a blank ball is an empty ring and a missing one a ring with a bar across.
Box Painter::ball_face(const Item& item, const Item::Ball& ball, std::string_view slot) {
  const Point c = item.box.center();
  const float rest = std::min(item.box.w, item.box.h) * 0.5f;
  // Both stay within the margin a partly redrawn frame repaints round an item's box.
  const float r = rest * (1.0f + 0.16f * ball.settle * ball.settle);
  if (ball.glow > 0.0f) {
    disc(c, rest * 1.3f, {kGlow.r, kGlow.g, kGlow.b, static_cast<Uint8>(220.0f * ball.glow)});
  }
  if (ball.blank || ball.missing) {
    disc(c, r, {255, 255, 255, 70});
    disc(c, r - 3.0f, {16, 24, 54, 235});
    if (ball.missing) {
      rounded({c.x - r * 0.45f, c.y - r * 0.08f, r * 0.9f, r * 0.16f}, r * 0.08f,
              {150, 156, 176, 255});
    }
    return {};
  }
  const bool bonus = ball.bonus;
  SDL_Color base = kBallUnknown;
  if (bonus) {
    base = kBonusBall;
  } else if (ball.number >= 0) {
    const int range = std::clamp((ball.number - 1) / 10, 0, 5);
    base = kBallColours[range];
  }
  // Shadow, rim, body a little up and to the left, a broad light and a small sharp one: lit from
  // above.
  const SDL_Color shine = shine_of(base);
  const Layer plain[] = {{0.0f, 0.06f, 1.0f, {0, 0, 0, 90}},
                         {0.0f, 0.0f, 1.0f, mix(base, kBlack, 0.32f)},
                         {-0.04f, -0.04f, 0.92f, base},
                         {-0.24f, -0.26f, 0.52f, shine},
                         {-0.4f, -0.44f, 0.15f, {255, 255, 255, 190}}};
  const Layer ringed[] = {{0.0f, 0.06f, 1.0f, {0, 0, 0, 90}},
                          {0.0f, 0.0f, 1.0f, kBonusRing},
                          {0.0f, 0.0f, 0.84f, mix(base, kBlack, 0.2f)},
                          {-0.04f, -0.04f, 0.76f, base},
                          {-0.24f, -0.26f, 0.52f, shine},
                          {-0.4f, -0.44f, 0.15f, {255, 255, 255, 190}}};
  const std::span<const Layer> layers = bonus ? std::span<const Layer>(ringed) : plain;
  const std::uint32_t key = (bonus ? 1u << 24 : 0u) | (static_cast<std::uint32_t>(base.r) << 16) |
                            (static_cast<std::uint32_t>(base.g) << 8) | base.b;
  const Point o = viewport_.to_output(c);
  const int quarter_pixels = pixel(std::min(r * viewport_.scale, kMaxDiscRadius) * 4.0f);
  int face_size = 0;
  if (quarter_pixels >= 2 && foreseeing_ == nullptr) {
    if (SDL_Texture* made = face(layers, key, quarter_pixels, face_size)) {
      // On whole pixels, so the face is copied texel for pixel.
      const SDL_Rect dst{pixel(o.x - static_cast<float>(face_size) / 2.0f),
                         pixel(o.y - static_cast<float>(face_size) / 2.0f), face_size, face_size};
      SDL_RenderCopy(renderer_, made, nullptr, &dst);
    }
  }
  std::string& shown = scratch_;
  shown.assign(item.text);
  shown.append(ball.pair);
  // Sized by the ball at rest: a settle then makes no new text textures.
  const float size = std::min(item.text_size, rest * 0.95f);
  return text(false, slot, shown, size, {c.x, c.y + r * 0.02f}, rest * 1.55f,
              bonus ? kBonusRing : kBallText, true);
}

Box Painter::text(bool own, std::string_view slot, std::string_view shown, float size, Point center,
                  float max_width, SDL_Color color, bool bold) {
  if (shown.empty()) {
    return {};
  }
  if (measuring_ && foreseeing_ != nullptr) {
    const int asked = pixel(std::min(size * viewport_.scale, kMaxTextPixels));
    const float wide =
        max_width > 0.0f ? std::min(max_width, engine::kCanvasWidth) : engine::kCanvasWidth;
    if (!own && asked >= 1 && !list_of(slot).empty()) {
      foreseeing_->push_back(TextRequest{own, std::string(slot), std::string(shown), asked,
                                         std::max(1, pixel(std::floor(wide * viewport_.scale))),
                                         std::min(least_pixels_, asked), bold, color});
    }
    return {};
  }
  const int pixels =
      std::min(pixel(std::min(size * viewport_.scale, kMaxTextPixels)), list_cap(slot));
  if (pixels < 1) {
    return {};
  }
  // Never wider than the canvas, which clips whatever lies beyond: a long text is made smaller
  // rather than rasterised into a texture wider than any output.
  const float room =
      max_width > 0.0f ? std::min(max_width, engine::kCanvasWidth) : engine::kCanvasWidth;
  const int fit = std::max(1, pixel(std::floor(room * viewport_.scale)));
  // A text asked for below the least size (a ball's number, sized by its ball) keeps its size.
  const int least = std::min(least_pixels_, pixels);
  if (foreseeing_ != nullptr) {
    if (text_.needs(own, slot, shown, pixels, fit, least, bold, color)) {
      foreseeing_->push_back(
          TextRequest{own, std::string(slot), std::string(shown), pixels, fit, least, bold, color});
    }
    return {};
  }
  const TextCache::Entry& entry = text_.get(own, slot, shown, pixels, fit, least, bold, color);
  if (!entry.texture) {
    return {};
  }
  least_text_ = least_text_ == 0 ? entry.drawn_pixels : std::min(least_text_, entry.drawn_pixels);
  // Centred on the middle of a capital rather than of the whole line box, whose room for
  // descenders would otherwise leave digits and capitals sitting high. Whole output pixels, so
  // the texture is copied texel for pixel.
  const Point c = viewport_.to_output(center);
  // Wrapped lines are centred as a block: the middle line's capitals on the centre.
  const float wrapped = static_cast<float>((entry.lines - 1) * entry.line_skip) * 0.5f;
  SDL_Rect dst{pixel(c.x - static_cast<float>(entry.width) * 0.5f),
               pixel(c.y - static_cast<float>(entry.ascent) +
                     static_cast<float>(entry.cap_height) * 0.5f - wrapped),
               entry.width, entry.height};
  SDL_RenderCopy(renderer_, entry.texture.get(), nullptr, &dst);
  const Point top_left =
      viewport_.to_canvas({static_cast<float>(dst.x), static_cast<float>(dst.y)});
  return {top_left.x, top_left.y, static_cast<float>(dst.w) / viewport_.scale,
          static_cast<float>(dst.h) / viewport_.scale};
}

void Painter::code(const Item::Check& check) {
  if (check.code.w <= 0.0f || foreseeing_ != nullptr) {
    return;
  }
  const QrCode* qr = codes_.get(check.link);
  if (qr == nullptr) {
    return;
  }
  // Whole output pixels a module, at least three, so that the edges a camera looks for are
  // sharp; centred in the code's box.
  const int modules = qr->size + 2 * kQuietModules;
  const float side = check.code.w * viewport_.scale;
  const int unit = std::max(3, static_cast<int>(std::floor(side / static_cast<float>(modules))));
  const int whole = unit * modules;
  const Point c = viewport_.to_output(check.code.center());
  const int x0 = pixel(c.x - static_cast<float>(whole) * 0.5f);
  const int y0 = pixel(c.y - static_cast<float>(whole) * 0.5f);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
  const SDL_Rect light{x0, y0, whole, whole};
  SDL_RenderFillRect(renderer_, &light);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  for (int y = 0; y < qr->size; ++y) {
    for (int x = 0; x < qr->size;) {
      if (!qr->at(x, y)) {
        ++x;
        continue;
      }
      // A run of dark modules in one rectangle.
      int end = x;
      while (end < qr->size && qr->at(end, y)) {
        ++end;
      }
      const SDL_Rect dark{x0 + (kQuietModules + x) * unit, y0 + (kQuietModules + y) * unit,
                          (end - x) * unit, unit};
      SDL_RenderFillRect(renderer_, &dark);
      x = end;
    }
  }
}

void Painter::fill(Box canvas, SDL_Color color) {
  if (foreseeing_ != nullptr) {
    return;
  }
  const Point tl = viewport_.to_output({canvas.x, canvas.y});
  const SDL_FRect r{clamped(tl.x), clamped(tl.y), clamped(canvas.w * viewport_.scale),
                    clamped(canvas.h * viewport_.scale)};
  SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
  SDL_RenderFillRectF(renderer_, &r);
}

void Painter::backdrop(const SDL_Rect& canvas) {
  if (!software_) {
    // One quad whose corners carry the colours: the GPU interpolates every pixel.
    const float x0 = static_cast<float>(canvas.x);
    const float y0 = static_cast<float>(canvas.y);
    const float x1 = static_cast<float>(canvas.x + canvas.w);
    const float y1 = static_cast<float>(canvas.y + canvas.h);
    const SDL_Vertex corners[4] = {{{x0, y0}, kCanvasTop, {0.0f, 0.0f}},
                                   {{x1, y0}, kCanvasTop, {0.0f, 0.0f}},
                                   {{x1, y1}, kCanvasBottom, {0.0f, 0.0f}},
                                   {{x0, y1}, kCanvasBottom, {0.0f, 0.0f}}};
    const int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, corners, 4, quad, 6);
    return;
  }
  // In software, interpolating every pixel of a triangle is the slow path; one band per step of
  // the widest colour channel is as smooth, and plain opaque fills are the fast one.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const int steps =
      std::max({std::abs(kCanvasTop.r - kCanvasBottom.r), std::abs(kCanvasTop.g - kCanvasBottom.g),
                std::abs(kCanvasTop.b - kCanvasBottom.b), 1}) +
      1;
  for (int i = 0; i < steps; ++i) {
    const auto mix = [&](Uint8 top, Uint8 bottom) {
      return static_cast<Uint8>(top + (bottom - top) * i / (steps - 1));
    };
    const int y = canvas.y + canvas.h * i / steps;
    const int next = canvas.y + canvas.h * (i + 1) / steps;
    const SDL_Rect band{canvas.x, y, canvas.w, next - y};
    SDL_SetRenderDrawColor(renderer_, mix(kCanvasTop.r, kCanvasBottom.r),
                           mix(kCanvasTop.g, kCanvasBottom.g), mix(kCanvasTop.b, kCanvasBottom.b),
                           255);
    SDL_RenderFillRect(renderer_, &band);
  }
}

namespace {

Box grown(const Box& b) {
  return {b.x - kDirtyMargin, b.y - kDirtyMargin, b.w + 2.0f * kDirtyMargin,
          b.h + 2.0f * kDirtyMargin};
}

bool overlaps(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Box bounds(const Box& a, const Box& b) {
  const float x = std::min(a.x, b.x);
  const float y = std::min(a.y, b.y);
  return {x, y, std::max(a.x + a.w, b.x + b.w) - x, std::max(a.y + a.h, b.y + b.h) - y};
}

// Boxes drawn again, with any two whose common bounds waste little area drawn as one: a row of
// rolling numbers is one pass, not one per number.
const std::vector<Box>& merged(std::span<const Box> dirty, std::vector<Box>& out) {
  out.assign(dirty.begin(), dirty.end());
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < out.size() && !again; ++i) {
      for (std::size_t j = i + 1; j < out.size() && !again; ++j) {
        const Box u = bounds(grown(out[i]), grown(out[j]));
        const Box gi = grown(out[i]);
        const Box gj = grown(out[j]);
        if (u.w * u.h <= 1.5f * (gi.w * gi.h + gj.w * gj.h)) {
          out[i] = bounds(out[i], out[j]);
          out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
          again = true;
        }
      }
    }
  }
  return out;
}

}  // namespace

void Painter::paint(const Layout& layout, const PressTracker& presses, std::span<const Box> dirty) {
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const Viewport fitted = Viewport::fit(width, height, layout.width, layout.height);
  if (fitted.scale != viewport_.scale) {
    fonts_.forget_sizes();
    masks_.clear();
    faces_.clear();
    mask_pixels_ = 0;
    face_pixels_ = 0;
  }
  // Only over an output that still holds the last frame at this scale, and only while the boxes
  // are few: past that, one whole pass is cheaper than many clipped ones.
  const bool partial = software_ && !dirty.empty() && dirty.size() <= kMostDirtyBoxes &&
                       fitted.scale == viewport_.scale && fitted.offset_x == viewport_.offset_x &&
                       fitted.offset_y == viewport_.offset_y;
  viewport_ = fitted;
  // The least readable size in whole output pixels, rounded up so that it is never under it.
  least_pixels_ =
      layout.least_text > 0.0f
          ? pixel(std::ceil(std::min(layout.least_text * viewport_.scale, kMaxTextPixels) - 0.01f))
          : 0;
  fit_lists(layout, presses);
  drawn_.clear();

  // The canvas, and nothing drawn outside it: a token or a text that strays stops at its edge.
  const Point tl = viewport_.to_output({0.0f, 0.0f});
  const Point br = viewport_.to_output({layout.width, layout.height});
  const SDL_Rect clip{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                      static_cast<int>(std::lround(br.x) - std::lround(tl.x)),
                      static_cast<int>(std::lround(br.y) - std::lround(tl.y))};
  if (partial) {
    paint_dirty(layout, presses, dirty, clip);
  } else {
    paint_whole(layout, presses, clip, width, height);
  }
}

void Painter::paint_dirty(const Layout& layout, const PressTracker& presses,
                          std::span<const Box> dirty, const SDL_Rect& clip) {
  for (const Box& box : merged(dirty, merged_)) {
    // Grown by a margin for what is drawn beyond an item's box: shadows, a held button's drop,
    // anti-aliased edges.
    const Point a = viewport_.to_output({box.x - kDirtyMargin, box.y - kDirtyMargin});
    const Point b =
        viewport_.to_output({box.x + box.w + kDirtyMargin, box.y + box.h + kDirtyMargin});
    // Clamped as everything that reaches SDL: an item's box can lie anywhere in the world.
    const int x0 = pixel(std::floor(a.x));
    const int y0 = pixel(std::floor(a.y));
    const SDL_Rect grown{x0, y0, pixel(std::ceil(b.x)) - x0, pixel(std::ceil(b.y)) - y0};
    SDL_Rect part{};
    if (SDL_IntersectRect(&grown, &clip, &part) == SDL_FALSE) {
      continue;
    }
    SDL_RenderSetClipRect(renderer_, &part);
    backdrop(clip);
    drawn_.clear();
    pass_ = Box{box.x - kDirtyMargin, box.y - kDirtyMargin, box.w + 2.0f * kDirtyMargin,
                box.h + 2.0f * kDirtyMargin};
    items(layout, presses);
  }
  pass_.reset();
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.sweep();
}

void Painter::paint_whole(const Layout& layout, const PressTracker& presses, const SDL_Rect& clip,
                          int width, int height) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  // The bars, where the output is not the canvas's shape. Where the canvas covers the output its
  // opaque backdrop overwrites every pixel, and clearing first would fill the frame twice, which
  // in software is as much work again as the rest of an idle-looking frame.
  if (clip.x > 0 || clip.y > 0 || clip.x + clip.w < width || clip.y + clip.h < height) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, kBars.r, kBars.g, kBars.b, kBars.a);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetClipRect(renderer_, &clip);
  std::optional<TextsAhead> ahead;
  // However this frame ends, a throw included, the cache takes nothing more from the threads
  // and the next pass draws: this goes before the threads are waited for and let go.
  struct Done {
    Painter& p;
    ~Done() {
      p.text_.take_from(nullptr);
      p.foreseeing_ = nullptr;
    }
  } const done{*this};
#ifndef __EMSCRIPTEN__
  if (!painted_) {
    // The first frame makes every text it shows, which is most of its work: they are made side
    // by side, a thread to each weight, while this thread draws the backdrop and the shapes and
    // waits for each text only where it draws it. A pass over the items that draws nothing says
    // which texts those are; for a single text a thread is not worth starting.
    std::vector<TextRequest> foreseen;
    foreseeing_ = &foreseen;
    items(layout, presses);
    foreseeing_ = nullptr;
    drawn_.clear();
    if (foreseen.size() >= 2) {
      ahead.emplace(fonts_, std::move(foreseen));
      text_.take_from(&*ahead);
    }
  }
#endif
  painted_ = true;
  backdrop(clip);
  items(layout, presses);
  SDL_RenderSetClipRect(renderer_, nullptr);
  text_.take_from(nullptr);
  if (ahead) {
    ahead->finish();
  }
  text_.sweep();
}

int Painter::list_cap(std::string_view slot) const {
  const std::string_view list = list_of(slot);
  if (!list.empty()) {
    for (const auto& [name, pixels] : list_pixels_) {
      if (name == list) {
        return pixels;
      }
    }
  }
  return std::numeric_limits<int>::max();
}

void Painter::fit_lists(const Layout& layout, const PressTracker& presses) {
  list_pixels_.clear();
  measured_.clear();
  // Labels and buttons: a ball's number or a dial's digit always fits its disc.
  foreseeing_ = &measured_;
  measuring_ = true;
  for (const Item& item : layout.items) {
    if (item.kind() == Item::Kind::Text || item.kind() == Item::Kind::Button) {
      Drawn drawn{item.kind(), item.object, item.box, {}};
      std::visit([&](const auto& payload) { draw(item, payload, presses, drawn); }, item.payload);
    }
  }
  measuring_ = false;
  foreseeing_ = nullptr;
  if (fits_.size() > kMostFits) {
    fits_.clear();
  }
  for (const TextRequest& r : measured_) {
    fit_key_.assign(r.text);
    fit_key_ += '\0';
    fit_key_ += std::to_string(r.pixels) + ' ' + std::to_string(r.max_width) + ' ' +
                std::to_string(r.least) + (r.bold ? " b" : "");
    auto it = fits_.find(fit_key_);
    if (it == fits_.end()) {
      it = fits_
               .emplace(fit_key_,
                        fitted_pixels(fonts_, r.text, r.pixels, r.max_width, r.least, r.bold))
               .first;
    }
    if (it->second < 1) {
      continue;
    }
    const std::string_view list = list_of(r.slot);
    const auto at = std::find_if(list_pixels_.begin(), list_pixels_.end(),
                                 [&](const auto& l) { return l.first == list; });
    if (at == list_pixels_.end()) {
      list_pixels_.emplace_back(std::string(list), it->second);
    } else {
      at->second = std::min(at->second, it->second);
    }
  }
}

void Painter::items(const Layout& layout, const PressTracker& presses) {
  for (const Item& item : layout.items) {
    // An item that cannot reach the box being drawn again would only be clipped away.
    if (pass_ && !overlaps(*pass_, grown(item.box))) {
      continue;
    }
    Drawn drawn{item.kind(), item.object, item.box, {}};
    least_text_ = 0;
    std::visit([&](const auto& payload) { draw(item, payload, presses, drawn); }, item.payload);
    drawn.text_size = static_cast<float>(least_text_) / viewport_.scale;
    drawn_.push_back(drawn);
  }
}

namespace {

// The text slot of an item that shows a screen object's label: the object's name.
std::string_view slot_of(const Item& item) {
  return item.object != nullptr ? std::string_view(item.object->name()) : std::string_view();
}

}  // namespace

void Painter::draw(const Item& item, const Item::Text&, const PressTracker&, Drawn& drawn) {
  drawn.text = text(false, slot_of(item), item, item.box.center(), item.box.w, kText, false);
}

void Painter::draw(const Item& item, const Item::Button& button, const PressTracker& presses,
                   Drawn& drawn) {
  // A spent button lies flat, with nothing left to press; a busy one waits, dimmed.
  const bool spent = button.state == Item::State::Spent;
  const bool busy = button.state == Item::State::Busy;
  const bool held = presses.shows_pressed(item) && !spent && !busy;
  const float sink = held ? kPressDrop : spent ? kShadowDrop : 0.0f;
  Box face = item.box;
  face.y += sink;
  // An advert button with nothing loaded to show is grey until one is.
  // A picked number stays up at full size, filled bright: picked, not done with.
  const SDL_Color colour = spent ? kButtonSpent
                           : button.picked
                               ? (held ? mix(kButtonPicked, kBlack, 0.15f) : kButtonPicked)
                           : busy          ? kButtonBusy
                           : !button.ready ? kButtonNotReady
                           : held ? (button.primary ? kButtonPrimaryPressed : kButtonPressed)
                           : button.primary ? kButtonPrimary
                                            : kButton;
  const SDL_Color shadow_colour = button.picked    ? kButtonPickedShadow
                                  : busy           ? kButtonBusyShadow
                                  : !button.ready  ? kButtonNotReadyShadow
                                  : button.primary ? kButtonPrimaryShadow
                                                   : kButtonShadow;
  if (item.focused) {
    const float grow = kFocusRing;
    if (item.disc) {
      disc({item.box.center().x, item.box.center().y + kShadowDrop * 0.5f},
           item.box.w * 0.5f + grow, kFocus);
    } else {
      rounded({item.box.x - grow, item.box.y - grow, item.box.w + grow * 2.0f,
               item.box.h + kShadowDrop + grow * 2.0f},
              item.box.h * kButtonRound + grow, kFocus);
    }
  }
  if (item.disc) {
    const float r = item.box.w * 0.5f;
    if (!spent) {
      disc({item.box.center().x, item.box.center().y + kShadowDrop}, r, shadow_colour);
    }
    disc(face.center(), r, colour);
  } else {
    const float round = item.box.h * kButtonRound;
    Box shadow = item.box;
    shadow.y += kShadowDrop;
    if (!spent) {
      rounded(shadow, round, shadow_colour);
    }
    rounded(face, round, colour);
  }
  drawn.shape.h += kShadowDrop;
  const float room = item.box.w - kButtonPadding * 2.0f;
  if (button.picked && !spent && !busy) {
    // The figure at its full size: the fill alone says picked, so nothing makes it smaller.
    drawn.text = text(false, slot_of(item), item, face.center(), room, kPickedText);
  } else if (spent || busy) {
    std::string& shown = scratch_;
    shown.assign(item.text);
    shown += spent ? " \xE2\x9C\x93" : " \xE2\x80\xA6";  // a tick mark, an ellipsis
    drawn.text = text(false, slot_of(item), shown, item.text_size, face.center(), room,
                      spent ? kSpentText : kText, true);
  } else {
    drawn.text =
        text(false, slot_of(item), item, face.center(), room, button.ready ? kText : kTextNotReady);
  }
}

void Painter::draw(const Item& item, const Item::Point&, const PressTracker&, Drawn& drawn) {
  disc(item.box.center(), item.box.w * 0.5f, kPoint);
  drawn.text = text(false, slot_of(item), item, item.box.center(), 0.0f, kPointText);
}

void Painter::draw(const Item& item, const Item::Token&, const PressTracker&, Drawn& drawn) {
  disc(item.box.center(), item.box.w * 0.5f, kToken);
  drawn.text = text(false, slot_of(item), item, item.box.center(), 0.0f, kTokenText);
}

void Painter::draw(const Item& item, const Item::Banner&, const PressTracker&, Drawn& drawn) {
  fill(item.box, kBanner);
  fill({item.box.x, item.box.y, item.box.w, 2.0f}, kBannerEdge);
  drawn.text = text(true, "banner", item, item.box.center(), item.box.w, kAdText);
}

void Painter::draw(const Item& item, const Item::Interstitial&, const PressTracker&, Drawn& drawn) {
  fill(item.box, kInterstitial);
  drawn.text = text(true, "interstitial", item, item.box.center(), item.box.w, kAdText);
}

void Painter::draw(const Item& item, const Item::Close&, const PressTracker& presses,
                   Drawn& drawn) {
  if (item.focused) {
    disc(item.box.center(), item.box.w * 0.5f + kFocusRing, kFocus);
  }
  disc(item.box.center(), item.box.w * 0.5f, presses.shows_pressed(item) ? kClosePressed : kClose);
  drawn.text = text(true, "close", item, item.box.center(), 0.0f, kText);
}

void Painter::draw(const Item& item, const Item::Ball& ball, const PressTracker&, Drawn& drawn) {
  if (ball.matched) {
    // A ring round a ball the player's ticket holds, and as it settles a wider glow of the same
    // green that fades with the settle: a match lands brighter than the others.
    const float r = std::min(item.box.w, item.box.h) * 0.5f;
    if (ball.settle > 0.0f) {
      const float grow = 18.0f * ball.settle;
      disc(item.box.center(), r + 7.0f + grow,
           {kMatched.r, kMatched.g, kMatched.b,
            static_cast<Uint8>(std::lround(150.0f * ball.settle))});
    }
    disc(item.box.center(), r + 7.0f, kMatched);
    disc(item.box.center(), r + 2.0f, kMatchedGap);
  }
  drawn.text = ball_face(item, ball, slot_of(item));
}

void Painter::draw(const Item& item, const Item::Mute& mute, const PressTracker& presses, Drawn&) {
  const bool held = presses.shows_pressed(item);
  const Point c = item.box.center();
  const float r = item.box.w * 0.5f;
  if (item.focused) {
    disc(c, r + kFocusRing, kFocus);
  }
  disc(c, r, held ? kClosePressed : SDL_Color{44, 46, 56, 200});
  // A speaker: its body and cone, and the sound it makes or a bar across it.
  fill({c.x - r * 0.42f, c.y - r * 0.16f, r * 0.22f, r * 0.32f}, kText);
  const Point o = viewport_.to_output({c.x - r * 0.2f, c.y});
  const float s = viewport_.scale * r;
  const SDL_Vertex cone[4] = {{{o.x, o.y - s * 0.16f}, kText, {0.0f, 0.0f}},
                              {{o.x + s * 0.3f, o.y - s * 0.42f}, kText, {0.0f, 0.0f}},
                              {{o.x + s * 0.3f, o.y + s * 0.42f}, kText, {0.0f, 0.0f}},
                              {{o.x, o.y + s * 0.16f}, kText, {0.0f, 0.0f}}};
  const int quad[6] = {0, 1, 2, 0, 2, 3};
  if (foreseeing_ == nullptr) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, cone, 4, quad, 6);
  }
  if (mute.muted) {
    line({c.x - r * 0.55f, c.y - r * 0.55f}, {c.x + r * 0.55f, c.y + r * 0.55f}, r * 0.14f, kMuted);
  } else {
    line({c.x + r * 0.22f, c.y - r * 0.2f}, {c.x + r * 0.3f, c.y}, r * 0.08f, kText);
    line({c.x + r * 0.3f, c.y}, {c.x + r * 0.22f, c.y + r * 0.2f}, r * 0.08f, kText);
    line({c.x + r * 0.38f, c.y - r * 0.36f}, {c.x + r * 0.52f, c.y}, r * 0.08f, kText);
    line({c.x + r * 0.52f, c.y}, {c.x + r * 0.38f, c.y + r * 0.36f}, r * 0.08f, kText);
  }
}

void Painter::draw(const Item& item, const Item::Note& note, const PressTracker&, Drawn& drawn) {
  drawn.text = text(true, note.slot, item, item.box.center(), item.box.w, kNoteText);
}

void Painter::draw(const Item& item, const Item::Bar& bar, const PressTracker&, Drawn&) {
  if (item.text.empty()) {
    return;  // no count: the bar stands for no number of the chart shown
  }
  if (bar.share > 0.0f) {
    const float h = item.box.h * bar.share;
    rounded({item.box.x, item.box.y + item.box.h - h, item.box.w, h},
            std::min(item.box.w * 0.3f, h * 0.5f), kBar);
  }
  fill({item.box.x - 2.0f, item.box.y + item.box.h, item.box.w + 4.0f, 2.0f}, kBarBase);
}

// A ticket number at the reveal: filled in the matched ring's green where the draw holds it, a
// quiet disc where it does not; a bonus number ringed as a bonus ball is.
void Painter::draw(const Item& item, const Item::Mine& mine, const PressTracker&, Drawn& drawn) {
  const Point c = item.box.center();
  const float r = item.box.w * 0.5f;
  if (mine.bonus) {
    disc(c, r + 3.0f, kBonusRing);
  }
  disc(c, r, mine.matched ? kMatched : kButton);
  drawn.text = text(true, mine.slot, item, c, item.box.w, mine.matched ? kPickedText : kText);
}

void Painter::draw(const Item& item, const Item::Check& check, const PressTracker&, Drawn& drawn) {
  code(check);
  drawn.text = text(true, "check", item, item.box.center(), item.box.w, kNoteText);
}

namespace {

// A fixed mix of a ball's number and the fall's seed into 32 bits (splitmix's finaliser): the
// same fall draws the same balls on every platform, with no random source of its own.
std::uint32_t scatter(std::uint32_t seed, std::uint32_t n) {
  std::uint64_t z = (static_cast<std::uint64_t>(seed) << 32 | n) + 0x9e3779b97f4a7c15u;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return static_cast<std::uint32_t>((z ^ (z >> 31)) >> 32);
}

// A share from 0 to 1 out of 8 bits of a scatter.
float share(std::uint32_t bits, unsigned at) {
  return static_cast<float>((bits >> at) & 0xffu) / 255.0f;
}

}  // namespace

// Balls thrown up from below the canvas's bottom edge, each its own way, that arc over the
// screen and fall back out under gravity, and fade over the last quarter of the fall. Every
// path is a function of the seed, the ball and the age alone: a frame shows the same balls
// whatever frames came before it.
void Painter::draw(const Item& item, const Item::Confetti& confetti, const PressTracker&, Drawn&) {
  const float w = item.box.w;
  const float h = item.box.h;
  const float t = confetti.fall.age;
  const float life = static_cast<float>(view::Show::kConfettiSeconds);
  const float fade = std::clamp((life - t) / (life * 0.25f), 0.0f, 1.0f);
  // Gravity and throws scaled by the canvas's height, so that a turned screen's arcs reach as
  // high a share of it.
  const float gravity = h * 1.6f;
  for (int i = 0; i < confetti.fall.balls; ++i) {
    const std::uint32_t bits = scatter(confetti.fall.seed, static_cast<std::uint32_t>(i));
    const float x0 = item.box.x + w * share(bits, 0);
    const float vx = w * (share(bits, 8) - 0.5f) * 0.5f;
    const float vy = h * (1.3f + 0.6f * share(bits, 16));
    const float delay = 0.25f * share(bits, 24);
    const float s = t - delay;
    if (s <= 0.0f) {
      continue;
    }
    const float x = x0 + vx * s;
    const float y = item.box.y + h + 30.0f - vy * s + 0.5f * gravity * s * s;
    const float r = 13.0f + 5.0f * static_cast<float>(i % 3);
    const SDL_Color body = kBallColours[static_cast<std::size_t>(i) % std::size(kBallColours)];
    const auto alpha = static_cast<Uint8>(std::lround(255.0f * fade));
    disc({x, y}, r, {body.r, body.g, body.b, alpha});
    disc({x - r * 0.3f, y - r * 0.3f}, r * 0.35f,
         {255, 255, 255, static_cast<Uint8>(std::lround(170.0f * fade))});
  }
}

}  // namespace window
