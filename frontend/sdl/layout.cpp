/*
 * Turns the open screen and the adverts into a flat list of items in canvas coordinates, and finds
 * the item under a point. build_layout() appends from back to front: tokens, other objects, the
 * banner, then the interstitial with its close button. hit() walks the same list from the end, so
 * the front item wins; a change to the order in one changes the meaning of the other. Objects with
 * an authored rectangle use it, the others are placed through the camera by world_to_canvas().
 */
#include "frontend/sdl/layout.hpp"

#include <algorithm>

#include "frontend/sdl/advert_ready.hpp"

namespace window {

Viewport Viewport::fit(int output_width, int output_height) {
  // At least 1, so that an output of zero size still gives a positive scale.
  const float w = static_cast<float>(std::max(output_width, 1));
  const float h = static_cast<float>(std::max(output_height, 1));
  Viewport v;
  // The smaller ratio keeps the whole canvas visible, and the offsets centre it. An output twice
  // the canvas width and three times its height gets scale 2, with a bar of half a canvas height
  // above and below.
  v.scale = std::min(w / engine::kCanvasWidth, h / engine::kCanvasHeight);
  v.offset_x = (w - engine::kCanvasWidth * v.scale) * 0.5f;
  v.offset_y = (h - engine::kCanvasHeight * v.scale) * 0.5f;
  return v;
}

Point world_to_canvas(const engine::Camera& camera, const host::Vec3& world) {
  // The camera's height in world units fills the canvas height, and x uses the same factor, so
  // shapes keep their proportions. World y grows upwards and canvas y downwards, hence the minus:
  // with a camera height of 10, a point 5 above the centre lands at y = 0, the top edge. The
  // height must not be zero.
  const float per_unit = engine::kCanvasHeight / camera.height;
  return {engine::kCanvasWidth * 0.5f + (world.x - camera.center_x) * per_unit,
          engine::kCanvasHeight * 0.5f - (world.y - camera.center_y) * per_unit};
}

bool is_token(const engine::LiveScreen& screen, const engine::SceneObject& object) {
  if (object.name() == "Token") {
    return true;
  }
  // Components are listed for the whole screen, so those of this object are picked out by
  // comparing the carrier's address.
  for (const auto& c : screen.components()) {
    if (c.carrier == &object) {
      const std::string& type = c.type->name;
      if (type == "Conquay" || type == "Conquay1" || type == "Conquay2") {
        return true;
      }
    }
  }
  return false;
}

namespace {

Box disc_box(Point center, float radius) {
  return {center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f};
}

}  // namespace

void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout) {
  // The layout is refilled from scratch on each call. Its items point at the screen's objects, so
  // it must not be used after that screen has gone.
  layout.items.clear();
  layout.interstitial = false;
  const engine::LiveScreen* screen = engine.screen();
  if (screen != nullptr) {
    const auto& data = screen->data();
    const auto& objects = screen->objects();
    // Tokens first: a token sitting on a board point shows as a halo round the point's digit
    // instead of hiding it.
    for (std::size_t pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        const engine::SceneObject& object = *objects[i];
        // The live objects and the authored data are matched by index, so both lists must keep the
        // same order.
        const engine::ObjectData& od = data.objects[i];
        const bool token = is_token(*screen, object);
        // Pass 0 lets only tokens through and pass 1 only the rest, so each object is looked at
        // twice but added at most once.
        if ((pass == 0) != token) {
          continue;
        }
        Item item;
        item.object = &object;
        if (object.label) {
          item.text = object.label->text();
          item.text_size = od.label ? od.label->size : engine::LabelData{}.size;
        }
        const Point at = world_to_canvas(data.camera, object.world_position());
        // Tested before the rectangle, so a token is a disc at its world position even if it has a
        // rectangle.
        if (token) {
          item.kind = Item::Kind::Token;
          item.box = disc_box(at, kTokenRadius);
          item.disc = true;
        } else if (od.rect) {
          item.kind = object.button ? Item::Kind::Button : Item::Kind::Text;
          item.box = {od.rect->x, od.rect->y, od.rect->w, od.rect->h};
          // Anything that is not a button counts as ready; a button's state depends on the
          // adverts.
          item.ready = !object.button || has_advert_to_show(*object.button, ads);
          if (!object.label && !object.button) {
            continue;  // a placed object with nothing to show
          }
        } else if (object.label) {
          item.kind = object.button ? Item::Kind::Button : Item::Kind::Point;
          item.box = disc_box(at, item.text_size * kPointRadiusPerTextSize);
          item.disc = true;
        } else {
          continue;  // a carrier of components, nothing to see
        }
        layout.items.push_back(item);
      }
    }
  }
  if (const auto banner = ads.visible_banner()) {
    Item item;
    item.kind = Item::Kind::Banner;
    item.box = {0.0f, engine::kCanvasHeight - banner->height, engine::kCanvasWidth, banner->height};
    item.text = banner->test ? "Test ad" : "Advertisement";
    // A banner 100 high starts 100 above the bottom edge and gets text of size 36.
    item.text_size = banner->height * 0.36f;
    item.test_ad = banner->test;
    layout.items.push_back(item);
  }
  if (const auto shown = ads.shown_interstitial()) {
    // This flag makes hit() pass over everything except the close button, though the items below
    // stay in the list.
    layout.interstitial = true;
    Item item;
    item.kind = Item::Kind::Interstitial;
    item.box = {0.0f, 0.0f, engine::kCanvasWidth, engine::kCanvasHeight};
    item.text = shown->test ? "Test ad" : "Advertisement";
    item.text_size = 88.0f;
    item.test_ad = shown->test;
    layout.items.push_back(item);
    Item close;
    close.kind = Item::Kind::Close;
    close.box = disc_box({engine::kCanvasWidth - 58.0f, 58.0f}, kCloseRadius);
    close.disc = true;
    close.text = "\xC3\x97";  // U+00D7 MULTIPLICATION SIGN
    close.text_size = 48.0f;
    layout.items.push_back(close);
  }
}

const Item* hit(const Layout& layout, Point canvas) {
  if (canvas.x < 0.0f || canvas.y < 0.0f || canvas.x >= engine::kCanvasWidth ||
      canvas.y >= engine::kCanvasHeight) {
    return nullptr;  // the bars beside the canvas
  }
  for (auto it = layout.items.rbegin(); it != layout.items.rend(); ++it) {
    const Item& item = *it;
    if (layout.interstitial && item.kind != Item::Kind::Close) {
      continue;
    }
    bool inside = item.box.contains(canvas);
    // The corners of a disc's box do not count: with radius 10, a point 8 right and 8 down of the
    // centre is inside the box, but 64 + 64 = 128 exceeds 100, so it misses.
    if (inside && item.disc) {
      const Point c = item.box.center();
      const float r = item.box.w * 0.5f;
      inside = (canvas.x - c.x) * (canvas.x - c.x) + (canvas.y - c.y) * (canvas.y - c.y) <= r * r;
    }
    if (!inside) {
      continue;
    }
    // Tokens, points and plain text do not end the search, so a button beneath them can still be
    // hit. A button is returned whatever its ready flag says; the caller has to look at that.
    if (item.kind == Item::Kind::Button || item.kind == Item::Kind::Close) {
      return &item;
    }
    if (item.kind == Item::Kind::Banner) {
      return nullptr;  // the advert covers what lies under it
    }
  }
  return nullptr;
}

}  // namespace window
