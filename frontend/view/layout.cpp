#include "frontend/view/layout.hpp"

#include <algorithm>

#include "frontend/view/layout_steps.hpp"

namespace view {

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

CanvasSize canvas_for(int output_width, int output_height) {
  if (output_width <= 0 || output_height <= 0) {
    return {};
  }
  const float ow = static_cast<float>(output_width);
  const float oh = static_cast<float>(output_height);
  if (oh >= ow) {
    const float tall = engine::kCanvasWidth * oh / ow;
    return tall >= engine::kCanvasHeight
               ? CanvasSize{engine::kCanvasWidth, tall}
               : CanvasSize{engine::kCanvasHeight * ow / oh, engine::kCanvasHeight};
  }
  const float wide = kLandscapeHeight * ow / oh;
  return wide >= kLandscapeWidth ? CanvasSize{wide, kLandscapeHeight}
                                 : CanvasSize{kLandscapeWidth, kLandscapeWidth * oh / ow};
}

bool pressable(const Item& item) {
  return item.kind() == Item::Kind::Button || item.kind() == Item::Kind::Close ||
         item.kind() == Item::Kind::Mute;
}

Focus focus_of(const Item& item) {
  return {item.kind(),
          item.object != nullptr ? std::string_view(item.object->name()) : std::string_view()};
}

void focus_order(const Layout& layout, std::vector<const Item*>& order) {
  order.clear();
  for (const Item& item : layout.items) {
    if (pressable(item) && (!layout.interstitial || item.kind() == Item::Kind::Close)) {
      order.push_back(&item);
    }
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const Item* a, const Item* b) { return a->box.y < b->box.y; });
  // Row by row: an item whose middle lies within the row begun above it joins that row, and a
  // row is walked left to right.
  std::size_t begin = 0;
  while (begin < order.size()) {
    const float row_bottom = order[begin]->box.y + order[begin]->box.h;
    std::size_t end = begin + 1;
    while (end < order.size() && order[end]->box.center().y < row_bottom) {
      ++end;
    }
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                     order.begin() + static_cast<std::ptrdiff_t>(end),
                     [](const Item* a, const Item* b) { return a->box.x < b->box.x; });
    begin = end;
  }
}

std::size_t balls_of(const Layout& layout, std::vector<Show::Ball>& balls) {
  balls.clear();
  for (const Item& item : layout.items) {
    if (const auto* ball = item.as<Item::Ball>()) {
      balls.push_back({item.object, item.text, ball->pair, ball->bonus, item.box.x});
    }
  }
  return balls.size();
}

Prize prize_of(const app::Draw& draw) {
  if (!draw.ticket || !draw.matches) {
    return Prize::None;
  }
  const int matched = draw.matches->main + draw.matches->bonus;
  const auto size = static_cast<int>(draw.ticket->main.size() + draw.ticket->bonus.size());
  if (matched <= 0 || size <= 0) {
    return Prize::None;
  }
  return matched >= size ? Prize::All : matched * 2 >= size ? Prize::Half : Prize::Some;
}

int confetti_balls(Prize prize) { return prize == Prize::All ? 56 : prize == Prize::Half ? 32 : 0; }

namespace {

// The confetti over everything the screen shows, and under a shown interstitial, which covers
// it as it covers the rest.
void confetti(const Stage& stage, Layout& layout) {
  const auto fall = stage.show != nullptr ? stage.show->confetti() : std::nullopt;
  if (!fall) {
    return;
  }
  Item item;
  item.payload = Item::Confetti{*fall};
  item.box = {0.0f, 0.0f, layout.width, layout.height};
  const auto at = std::find_if(layout.items.begin(), layout.items.end(),
                               [](const Item& i) { return i.kind() == Item::Kind::Interstitial; });
  const auto index = at - layout.items.begin();
  layout.items.insert(at, item);
  if (!layout.columns.empty()) {
    layout.columns.insert(layout.columns.begin() + index, -1);
  }
}

}  // namespace

ShowEvents follow_frame(const engine::Engine& engine, const adservice::Service& ads,
                        const Stage& stage, double seconds, Layout& layout,
                        std::vector<Show::Ball>& balls, Show& show) {
  // What the reveal under way brings at its close; its fall comes from the draw's commitment,
  // so a seeded session shows the same confetti every run.
  const auto* draw = stage.fairness != nullptr && stage.fairness->current()
                         ? &*stage.fairness->current()
                         : nullptr;
  if (draw != nullptr) {
    const auto& c = draw->commitment;
    show.set_confetti(confetti_balls(prize_of(*draw)), static_cast<std::uint32_t>(c[0]) |
                                                           static_cast<std::uint32_t>(c[1]) << 8 |
                                                           static_cast<std::uint32_t>(c[2]) << 16 |
                                                           static_cast<std::uint32_t>(c[3]) << 24);
  } else {
    show.set_confetti(0, 0);
  }
  // The labels as the engine left them: what a reveal holds back is the show's own.
  Stage as_written = stage;
  as_written.show = nullptr;
  build_layout(engine, ads, layout, as_written);
  const std::size_t count = balls_of(layout, balls);
  // A draw or a walk under way shows on its button; its end is the end of a walk.
  const bool busy = std::any_of(layout.items.begin(), layout.items.end(), [](const Item& item) {
    const auto* button = item.as<Item::Button>();
    return button != nullptr && button->state == Item::State::Busy;
  });
  return show.observe(engine.screen_loads(), balls.data(), count, seconds, busy);
}

void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout,
                  const Stage& stage) {
  layout.items.clear();
  layout.columns.clear();  // a fold fills them for this layout, or they stay empty
  layout.interstitial = false;
  layout.rolling = stage.show != nullptr && stage.show->rolling();
  layout.width = engine::kCanvasWidth;
  layout.height = engine::kCanvasHeight;
  const engine::LiveScreen* screen = engine.screen();
  const bool balls = screen != nullptr && classify_objects(*screen, ads, stage, layout);
  add_overlays(ads, stage, layout);
  // The least readable size for this output, which the arrangement and the notes' places heed.
  layout.least_text = 0.0f;
  if (stage.output_width > 0 && stage.output_height > 0) {
    const CanvasSize canvas = canvas_for(stage.output_width, stage.output_height);
    const float scale = std::min(static_cast<float>(stage.output_width) / canvas.width,
                                 static_cast<float>(stage.output_height) / canvas.height);
    layout.least_text = kMinText * stage.density / scale;
  }
  arrange(stage, balls, layout);
  const float grown = stage.text_scale > 1.0f ? std::min(stage.text_scale, kMostTextScale) : 1.0f;
  reflow_wrapped(layout, grown);
  if (stage.focus) {
    for (Item& item : layout.items) {
      item.focused = pressable(item) && focus_of(item) == *stage.focus;
    }
  }
  if (screen != nullptr) {
    add_notes(stage, layout);
  }
  confetti(stage, layout);
  // Every text as much larger as the player asked, and at least that size, however small the
  // screen data drew it or the fold made it.
  for (Item& item : layout.items) {
    if (!item.text.empty()) {
      item.text_size = std::max(item.text_size * grown, layout.least_text);
    }
  }
}

const Item* hit(const Layout& layout, Point canvas) {
  if (canvas.x < 0.0f || canvas.y < 0.0f || canvas.x >= layout.width || canvas.y >= layout.height) {
    return nullptr;  // the bars beside the canvas
  }
  for (auto it = layout.items.rbegin(); it != layout.items.rend(); ++it) {
    const Item& item = *it;
    if (layout.interstitial && item.kind() != Item::Kind::Close) {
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
    if (item.kind() == Item::Kind::Button || item.kind() == Item::Kind::Close ||
        item.kind() == Item::Kind::Mute) {
      return &item;
    }
    if (item.kind() == Item::Kind::Banner) {
      return nullptr;  // the advert covers what lies under it
    }
  }
  return nullptr;
}

}  // namespace view
