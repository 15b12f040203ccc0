#include "frontend/view/layout.hpp"

#include <algorithm>
#include <cmath>

#include "frontend/view/advert_ready.hpp"

namespace window {

Viewport Viewport::fit(int output_width, int output_height, float canvas_width,
                       float canvas_height) {
  const float w = static_cast<float>(std::max(output_width, 1));
  const float h = static_cast<float>(std::max(output_height, 1));
  Viewport v;
  v.scale = std::min(w / canvas_width, h / canvas_height);
  v.offset_x = (w - canvas_width * v.scale) * 0.5f;
  v.offset_y = (h - canvas_height * v.scale) * 0.5f;
  return v;
}

Point world_to_canvas(const engine::Camera& camera, const host::Vec3& world) {
  const float per_unit = engine::kCanvasHeight / camera.height;
  return {engine::kCanvasWidth * 0.5f + (world.x - camera.center_x) * per_unit,
          engine::kCanvasHeight * 0.5f - (world.y - camera.center_y) * per_unit};
}

bool is_token(const engine::LiveScreen& screen, const engine::SceneObject& object) {
  for (const auto& c : screen.components()) {
    if (c.carrier == &object && c.type->carrier_is_token) {
      return true;
    }
  }
  return false;
}

namespace {

Box disc_box(Point center, float radius) {
  return {center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f};
}

bool only(std::string_view text, char c) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

void classify_ball(Item& item) {
  const bool missing = only(item.text, '-') && (item.text2.empty() || only(item.text2, '-'));
  const bool digits = std::any_of(item.text.begin(), item.text.end(),
                                  [](char c) { return c >= '0' && c <= '9'; }) ||
                      std::any_of(item.text2.begin(), item.text2.end(),
                                  [](char c) { return c >= '0' && c <= '9'; });
  item.missing = missing;
  item.blank = !missing && !digits;
  item.number = -1;
  if (is_number(item.text) && (item.text2.empty() || is_number(item.text2)) &&
      item.text.size() + item.text2.size() <= 6) {
    int n = 0;
    for (const char c : item.text) {
      n = n * 10 + (c - '0');
    }
    for (const char c : item.text2) {
      n = n * 10 + (c - '0');
    }
    item.number = n;
  }
}

// Whether a field, read through its declaration, is set: true, or above zero.
bool is_set(host::Component& component, const host::FieldDecl& field) {
  switch (field.type) {
    case host::FieldType::Bool:
      return host::field_ref<bool>(component, field);
    case host::FieldType::Int:
      return host::field_ref<std::int32_t>(component, field) > 0;
    case host::FieldType::Float:
      return host::field_ref<float>(component, field) > 0.0f;
    default:
      return false;
  }
}

// The top band of the canvas, where the corner controls sit (the sound control, the advert
// button): they stay in their corners whatever the canvas.
constexpr float kTopBand = 110.0f;

bool in_top_band(const Item& item) {
  return (item.kind == Item::Kind::Button || item.kind == Item::Kind::Mute) &&
         item.box.y + item.box.h <= kTopBand;
}

void move(Item& item, float x0, float y0, float to_x, float to_y, float scale) {
  item.box = {to_x + (item.box.x - x0) * scale, to_y + (item.box.y - y0) * scale,
              item.box.w * scale, item.box.h * scale};
  item.text_size *= scale;
}

// A play screen in a landscape output: what lies above its first control of the draw (the
// result) goes in the left column and the controls (the board, the draw's buttons and what
// follows them) in the right one, each as wide as
// the portrait canvas and shrunk only where it would not fit, from the same screen data.
void fold(Layout& layout) {
  // The controls begin at the board or at the first button that starts a draw (one that
  // reflects its component's state); a screen with neither splits at its first button.
  float split = engine::kCanvasHeight;
  for (const Item& item : layout.items) {
    if ((item.kind == Item::Kind::Button && item.draws) || item.kind == Item::Kind::Point ||
        item.kind == Item::Kind::Token) {
      split = std::min(split, item.box.y);
    }
  }
  if (split == engine::kCanvasHeight) {
    for (const Item& item : layout.items) {
      if (item.kind == Item::Kind::Button && !in_top_band(item)) {
        split = std::min(split, item.box.y);
      }
    }
  }
  float banner = 0.0f;
  for (const Item& item : layout.items) {
    if (item.kind == Item::Kind::Banner) {
      banner = item.box.h;
    }
  }
  // Room is kept for the banner even before it shows, so nothing moves when it does.
  const float reserve = std::max(banner, 100.0f) + kButtonSpacing;
  const float top = 20.0f;
  // A button's shadow hangs below it at its full drop whatever the scale.
  const float bottom = kLandscapeHeight - reserve - kShadowDrop;
  // Each item's column, from where it stands on the portrait canvas; -1 for those that keep
  // to the edges.
  std::vector<int>& columns = layout.columns;
  columns.clear();
  for (const Item& item : layout.items) {
    const bool edge = item.kind == Item::Kind::Banner || item.kind == Item::Kind::Interstitial ||
                      item.kind == Item::Kind::Close || in_top_band(item);
    columns.push_back(edge ? -1 : item.box.y < split ? 0 : 1);
  }
  for (int column = 0; column < 2; ++column) {
    Box bounds{};
    bool any = false;
    std::size_t index = 0;
    const auto in_column = [&](const Item&) { return columns[index++] == column; };
    for (const Item& item : layout.items) {
      if (!in_column(item)) {
        continue;
      }
      const float h = item.kind == Item::Kind::Button ? item.box.h + kShadowDrop : item.box.h;
      if (!any) {
        bounds = {item.box.x, item.box.y, item.box.x + item.box.w, item.box.y + h};
        any = true;
      } else {
        bounds = {std::min(bounds.x, item.box.x), std::min(bounds.y, item.box.y),
                  std::max(bounds.w, item.box.x + item.box.w), std::max(bounds.h, item.box.y + h)};
      }
    }
    if (!any) {
      continue;
    }
    const float content_w = bounds.w - bounds.x;
    const float content_h = bounds.h - bounds.y;
    const float scale = std::min({1.0f, engine::kCanvasWidth / std::max(content_w, 1.0f),
                                  (bottom - top) / std::max(content_h, 1.0f)});
    // Centred in its column as the portrait canvas centres it, and in the room below the top.
    const float column_x = column == 0 ? 0.0f : kLandscapeWidth * 0.5f;
    const float to_x =
        column_x + engine::kCanvasWidth * 0.5f - (engine::kCanvasWidth * 0.5f - bounds.x) * scale;
    const float to_y = top + (bottom - top - content_h * scale) * 0.5f;
    index = 0;
    for (Item& item : layout.items) {
      if (in_column(item)) {
        move(item, bounds.x, bounds.y, to_x, to_y, scale);
      }
    }
  }
  for (Item& item : layout.items) {
    if (in_top_band(item) && item.box.center().x > engine::kCanvasWidth * 0.5f) {
      item.box.x += kLandscapeWidth - engine::kCanvasWidth;
    } else if (item.kind == Item::Kind::Banner) {
      item.box = {0.0f, kLandscapeHeight - item.box.h, kLandscapeWidth, item.box.h};
    } else if (item.kind == Item::Kind::Interstitial) {
      item.box = {0.0f, 0.0f, kLandscapeWidth, kLandscapeHeight};
    } else if (item.kind == Item::Kind::Close) {
      item.box.x += kLandscapeWidth - engine::kCanvasWidth;
    }
  }
  layout.width = kLandscapeWidth;
  layout.height = kLandscapeHeight;
}

}  // namespace

Item::State button_state(const engine::LiveScreen& screen, const engine::ButtonData& button) {
  if (button.busy == nullptr && button.spent == nullptr) {
    return Item::State::Fresh;
  }
  const engine::SceneObject* carrier = screen.find(button.object);
  for (const auto& c : screen.components()) {
    if (c.carrier != carrier || c.type != button.type) {
      continue;
    }
    if (button.busy != nullptr && is_set(*c.component, *button.busy)) {
      return Item::State::Busy;
    }
    if (button.spent != nullptr && is_set(*c.component, *button.spent)) {
      return Item::State::Spent;
    }
    return Item::State::Fresh;
  }
  return Item::State::Fresh;
}

std::size_t balls_of(const Layout& layout, std::vector<Show::Ball>& balls) {
  balls.clear();
  for (const Item& item : layout.items) {
    if (item.kind == Item::Kind::Ball) {
      balls.push_back(
          {item.object, item.text, item.text2, item.ball == engine::BallKind::Bonus, item.box.x});
    }
  }
  return balls.size();
}

ShowEvents follow_frame(const engine::Engine& engine, const adservice::Service& ads,
                        const Stage& stage, double seconds, Layout& layout,
                        std::vector<Show::Ball>& balls, Show& show) {
  // The labels as the engine left them: what a reveal holds back is the show's own.
  Stage as_written = stage;
  as_written.show = nullptr;
  build_layout(engine, ads, layout, as_written);
  const std::size_t count = balls_of(layout, balls);
  // A draw or a walk under way shows on its button; its end is the end of a walk.
  const bool busy = std::any_of(layout.items.begin(), layout.items.end(), [](const Item& item) {
    return item.kind == Item::Kind::Button && item.state == Item::State::Busy;
  });
  return show.observe(engine.screen_loads(), balls.data(), count, seconds, busy);
}

void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout,
                  const Stage& stage) {
  layout.items.clear();
  layout.interstitial = false;
  layout.rolling = stage.show != nullptr && stage.show->rolling();
  layout.width = engine::kCanvasWidth;
  layout.height = engine::kCanvasHeight;
  bool balls = false;
  const engine::LiveScreen* screen = engine.screen();
  if (screen != nullptr) {
    const auto& data = screen->data();
    const auto& objects = screen->objects();
    layout.paired.assign(objects.size(), 0);
    for (const auto& od : data.objects) {
      // A draw under way: the button that started it is busy.
      if (od.button && button_state(*screen, *od.button) == Item::State::Busy) {
        layout.rolling = true;
      }
      if (od.label && !od.label->pair.empty()) {
        if (const int i = data.find(od.label->pair); i >= 0) {
          layout.paired[static_cast<std::size_t>(i)] = 1;
        }
      }
    }
    // Tokens first: a token sitting on a board point shows as a halo round the point's digit
    // instead of hiding it.
    for (std::size_t pass = 0; pass < 2; ++pass) {
      for (std::size_t i = 0; i < objects.size(); ++i) {
        const engine::SceneObject& object = *objects[i];
        const engine::ObjectData& od = data.objects[i];
        const bool token = is_token(*screen, object);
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
        if (token) {
          item.kind = Item::Kind::Token;
          item.box = disc_box(at, kTokenRadius);
          item.disc = true;
        } else if (layout.paired[i] != 0) {
          continue;  // drawn on the ball it is paired with
        } else if (od.rect) {
          item.kind = object.button ? Item::Kind::Button : Item::Kind::Text;
          item.box = {od.rect->x, od.rect->y, od.rect->w, od.rect->h};
          item.ready = !object.button || has_advert_to_show(*object.button, ads);
          if (!object.label && !object.button) {
            continue;  // a placed object with nothing to show
          }
          if (object.button) {
            item.state = button_state(*screen, *od.button);
            item.draws = od.button->busy != nullptr || od.button->spent != nullptr;
          } else if (od.label && od.label->ball != engine::BallKind::None) {
            item.kind = Item::Kind::Ball;
            item.ball = od.label->ball;
            if (!od.label->pair.empty()) {
              if (const engine::SceneObject* pair = screen->find(od.label->pair);
                  pair != nullptr && pair->label) {
                item.text2 = pair->label->text();
                const int j = data.find(od.label->pair);
                const auto& r = data.objects[static_cast<std::size_t>(j)].rect;
                if (r) {
                  // One ball over both labels' places.
                  const float x1 = std::max(item.box.x + item.box.w, r->x + r->w);
                  const float y1 = std::max(item.box.y + item.box.h, r->y + r->h);
                  item.box.x = std::min(item.box.x, r->x);
                  item.box.y = std::min(item.box.y, r->y);
                  item.box.w = x1 - item.box.x;
                  item.box.h = y1 - item.box.y;
                }
              }
            }
            // A ball that waits for its turn in a reveal still shows what it showed before, in
            // the grey of a number not yet known.
            const std::string* held = stage.show != nullptr ? stage.show->held(&object) : nullptr;
            if (held != nullptr) {
              item.text = *held;
              item.text2 = {};
            }
            classify_ball(item);
            if (held != nullptr) {
              item.number = -1;
            }
            balls = true;
            if (stage.show != nullptr) {
              item.settle = stage.show->settle(&object);
              item.glow = stage.show->glow(&object);
            }
          } else if (od.label && layout.rolling && !od.label->rolling.empty()) {
            item.text = od.label->rolling;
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
  if (stage.sound_control) {
    Item mute;
    mute.kind = Item::Kind::Mute;
    mute.box = kMuteBox;
    mute.muted = stage.muted;
    layout.items.push_back(mute);
  }
  if (const auto banner = ads.visible_banner()) {
    Item item;
    item.kind = Item::Kind::Banner;
    item.box = {0.0f, engine::kCanvasHeight - banner->height, engine::kCanvasWidth, banner->height};
    item.text = banner->test ? "Test ad" : "Advertisement";
    item.text_size = banner->height * 0.36f;
    item.test_ad = banner->test;
    layout.items.push_back(item);
  }
  if (const auto shown = ads.shown_interstitial()) {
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
  if (balls && stage.output_width > stage.output_height) {
    fold(layout);
  }
}

const Item* hit(const Layout& layout, Point canvas) {
  if (canvas.x < 0.0f || canvas.y < 0.0f || canvas.x >= layout.width || canvas.y >= layout.height) {
    return nullptr;  // the bars beside the canvas
  }
  for (auto it = layout.items.rbegin(); it != layout.items.rend(); ++it) {
    const Item& item = *it;
    if (layout.interstitial && item.kind != Item::Kind::Close) {
      continue;
    }
    bool inside = item.box.contains(canvas);
    if (inside && item.disc) {
      const Point c = item.box.center();
      const float r = item.box.w * 0.5f;
      inside = (canvas.x - c.x) * (canvas.x - c.x) + (canvas.y - c.y) * (canvas.y - c.y) <= r * r;
    }
    if (!inside) {
      continue;
    }
    if (item.kind == Item::Kind::Button || item.kind == Item::Kind::Close ||
        item.kind == Item::Kind::Mute) {
      return &item;
    }
    if (item.kind == Item::Kind::Banner) {
      return nullptr;  // the advert covers what lies under it
    }
  }
  return nullptr;
}

}  // namespace window
