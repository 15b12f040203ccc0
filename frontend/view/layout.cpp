#include "frontend/view/layout.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "frontend/view/advert_ready.hpp"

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

namespace {

Box disc_box(Point center, float radius) {
  return {center.x - radius, center.y - radius, radius * 2.0f, radius * 2.0f};
}

bool only(std::string_view text, char c) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [c](char x) { return x == c; });
}

// A ball showing `text` and then its pair's: blank, missing, or the number it makes.
void classify_ball(std::string_view text, Item::Ball& ball) {
  const std::string_view pair = ball.pair;
  const bool missing = only(text, '-') && (pair.empty() || only(pair, '-'));
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const bool digits =
      std::any_of(text.begin(), text.end(), digit) || std::any_of(pair.begin(), pair.end(), digit);
  ball.missing = missing;
  ball.blank = !missing && !digits;
  ball.number = -1;
  if (is_number(text) && (pair.empty() || is_number(pair)) && text.size() + pair.size() <= 6) {
    int n = 0;
    for (const char c : text) {
      n = n * 10 + (c - '0');
    }
    for (const char c : pair) {
      n = n * 10 + (c - '0');
    }
    ball.number = n;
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
// entry): they stay in their corners whatever the canvas.
constexpr float kTopBand = 110.0f;
// Room kept round the edges of a landscape canvas, and between stacked rows there.
constexpr float kMargin = 20.0f;
constexpr float kLandscapeRowGap = 56.0f;

bool in_top_band(const Item& item) {
  return (item.kind() == Item::Kind::Button || item.kind() == Item::Kind::Mute) &&
         item.box.y + item.box.h <= kTopBand;
}

// Items that keep to the canvas's edges rather than to the screen's own arrangement.
bool at_edge(const Item& item) {
  return item.kind() == Item::Kind::Banner || item.kind() == Item::Kind::Interstitial ||
         item.kind() == Item::Kind::Close || item.role() == engine::ButtonRole::BannerClose ||
         in_top_band(item);
}

float bottom_of(const Item& item) {
  return item.box.y + item.box.h + (item.kind() == Item::Kind::Button ? kShadowDrop : 0.0f);
}

void move(Item& item, float x0, float y0, float to_x, float to_y, float scale) {
  item.box = {to_x + (item.box.x - x0) * scale, to_y + (item.box.y - y0) * scale,
              item.box.w * scale, item.box.h * scale};
  item.text_size *= scale;
}

// The edges once the screen's own items are placed: the corner controls in their corners, the
// adverts across the canvas, the banner's close on the banner's right end.
void place_edges(Layout& layout) {
  const float w = layout.width;
  const float h = layout.height;
  const Item* banner = nullptr;
  for (const Item& item : layout.items) {
    if (item.kind() == Item::Kind::Banner) {
      banner = &item;
    }
  }
  const float banner_h = banner != nullptr ? banner->box.h : 0.0f;
  for (Item& item : layout.items) {
    if (in_top_band(item) && item.box.center().x > engine::kCanvasWidth * 0.5f) {
      item.box.x += w - engine::kCanvasWidth;
    } else if (item.kind() == Item::Kind::Banner) {
      item.box = {0.0f, h - item.box.h, w, item.box.h};
    } else if (item.kind() == Item::Kind::Interstitial) {
      item.box = {0.0f, 0.0f, w, h};
    } else if (item.kind() == Item::Kind::Close) {
      item.box.x += w - engine::kCanvasWidth;
    } else if (item.role() == engine::ButtonRole::BannerClose) {
      // A square as tall as the banner at its right end, its shadow inside the canvas.
      const float side = banner_h - kShadowDrop;
      item.box = {w - side, h - banner_h, side, side};
    }
  }
}

// A portrait canvas taller than 9:16: the screen's rows keep their sizes and the room to spare
// goes to the gaps between them, a like share to each gap the screen data left (not to the
// small ones between a caption and its row), so the screen fills the height evenly. A wider one
// centres the screen. The map is of the screen's static items (the token moves through it), so
// nothing jumps while a walk runs.
void spread(Layout& layout) {
  const float extra = layout.height - engine::kCanvasHeight;
  const float dx = (layout.width - engine::kCanvasWidth) * 0.5f;
  std::vector<Layout::Span>& covered = layout.spans;
  covered.clear();
  for (const Item& item : layout.items) {
    if (at_edge(item) || item.kind() == Item::Kind::Token) {
      continue;
    }
    covered.push_back({std::max(item.box.y, kTopBand), std::max(bottom_of(item), kTopBand)});
  }
  std::sort(covered.begin(), covered.end(),
            [](const Layout::Span& a, const Layout::Span& b) { return a.top < b.top; });
  // The gaps between the merged covered runs, from the top band to the canvas's old bottom.
  std::vector<Layout::Span>& gaps = layout.gaps;
  gaps.clear();
  float at = kTopBand;
  for (const Layout::Span& c : covered) {
    if (c.top > at) {
      gaps.push_back({at, c.top});
    }
    at = std::max(at, c.bottom);
  }
  if (engine::kCanvasHeight > at) {
    gaps.push_back({at, engine::kCanvasHeight});
  }
  constexpr float kLeastGap = 24.0f;
  float shares = 0.0f;
  for (const Layout::Span& g : gaps) {
    shares += g.bottom - g.top >= kLeastGap ? 1.0f : 0.0f;
  }
  const auto shift = [&](float y) {
    if (extra <= 0.0f || shares <= 0.0f) {
      return 0.0f;
    }
    float s = 0.0f;
    for (const Layout::Span& g : gaps) {
      if (g.bottom - g.top < kLeastGap) {
        continue;
      }
      const float share = extra / shares;
      if (y >= g.bottom) {
        s += share;
      } else if (y > g.top) {
        s += (y - g.top) / (g.bottom - g.top) * share;
      }
    }
    return s;
  };
  for (Item& item : layout.items) {
    if (at_edge(item)) {
      continue;
    }
    const float y = item.kind() == Item::Kind::Token ? item.box.center().y : item.box.y;
    item.box.y += shift(y);
    item.box.x += dx;
  }
}

// A play screen on a landscape canvas: what lies above its first control of the draw (the
// result, and the board of a walk) goes in the left column and the controls (the draw's buttons
// and what follows them) in the right one, each shrunk only where it would not fit, from the
// same screen data.
void fold(Layout& layout) {
  const float w = layout.width;
  const float h = layout.height;
  // The controls begin at the first button that starts a draw (one that reflects its
  // component's state); a screen with none splits at its first button.
  float split = engine::kCanvasHeight;
  for (const Item& item : layout.items) {
    if (const auto* button = item.as<Item::Button>(); button != nullptr && button->draws) {
      split = std::min(split, item.box.y);
    }
  }
  if (split == engine::kCanvasHeight) {
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Button && !at_edge(item)) {
        split = std::min(split, item.box.y);
      }
    }
  }
  float banner = 0.0f;
  for (const Item& item : layout.items) {
    if (item.kind() == Item::Kind::Banner) {
      banner = item.box.h;
    }
  }
  // Room is kept for the banner even before it shows, so nothing moves when it does; buttons
  // keep a fingertip from it, and their shadows hang below them at full drop whatever the scale.
  const float banner_room = std::max(banner, adservice::Service::kBannerHeight);
  std::vector<int>& columns = layout.columns;
  columns.clear();
  for (const Item& item : layout.items) {
    columns.push_back(at_edge(item) ? -1 : item.box.y < split ? 0 : 1);
  }
  for (int column = 0; column < 2; ++column) {
    Box bounds{};
    bool any = false;
    bool buttons = false;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      const Item& item = layout.items[i];
      if (columns[i] != column) {
        continue;
      }
      buttons = buttons || item.kind() == Item::Kind::Button;
      const float b = bottom_of(item);
      if (!any) {
        bounds = {item.box.x, item.box.y, item.box.x + item.box.w, b};
        any = true;
      } else {
        bounds = {std::min(bounds.x, item.box.x), std::min(bounds.y, item.box.y),
                  std::max(bounds.w, item.box.x + item.box.w), std::max(bounds.h, b)};
      }
    }
    if (!any) {
      continue;
    }
    // The left column begins below the sound control in its corner.
    const float top = column == 0 ? kTopBand : kMargin;
    const float bottom =
        h - banner_room - (buttons ? kButtonSpacing + kShadowDrop : kMargin * 0.5f);
    const float content_w = bounds.w - bounds.x;
    const float content_h = bounds.h - bounds.y;
    const float scale = std::min({1.0f, (w * 0.5f - kMargin * 0.4f) / std::max(content_w, 1.0f),
                                  (bottom - top) / std::max(content_h, 1.0f)});
    // Centred in its column as the portrait canvas centres it, and in the room below the top.
    const float column_centre = column == 0 ? w * 0.25f : w * 0.75f;
    const float to_x = column_centre - (engine::kCanvasWidth * 0.5f - bounds.x) * scale;
    const float to_y = top + (bottom - top - content_h * scale) * 0.5f;
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      if (columns[i] == column) {
        move(layout.items[i], bounds.x, bounds.y, to_x, to_y, scale);
      }
    }
  }
}

// Home and the menus on a landscape canvas: their rows stacked as the portrait canvas stacks
// them, with a run of like buttons (a menu's games) laid out as a grid across the width, so a
// turned phone's width carries them instead of a narrow column shrunk to fit its height.
void spread_rows(Layout& layout) {
  const float w = layout.width;
  const float h = layout.height;
  std::vector<std::size_t>& order = layout.order;
  order.clear();
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    if (!at_edge(layout.items[i])) {
      order.push_back(i);
    }
  }
  if (order.empty()) {
    return;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.items[a].box.y < layout.items[b].box.y;
  });
  // Rows: items that overlap from top to bottom, as runs of `order`.
  std::vector<Layout::Span>& rows = layout.spans;
  rows.clear();
  for (std::size_t k = 0; k < order.size(); ++k) {
    const Item& item = layout.items[order[k]];
    if (!rows.empty() && item.box.y < rows.back().bottom) {
      rows.back().end = k + 1;
      rows.back().bottom = std::max(rows.back().bottom, bottom_of(item));
    } else {
      rows.push_back({item.box.y, bottom_of(item), k, k + 1});
    }
  }
  // Blocks: a row as it stands, or a run of rows of one button each, all of a size, as a grid.
  const auto lone_button = [&](const Layout::Span& row) -> const Item* {
    if (row.end - row.begin != 1) {
      return nullptr;
    }
    const Item& item = layout.items[order[row.begin]];
    return item.kind() == Item::Kind::Button ? &item : nullptr;
  };
  std::vector<Layout::Block>& blocks = layout.blocks;
  blocks.clear();
  for (std::size_t r = 0; r < rows.size();) {
    Layout::Block block;
    block.first = r;
    block.gap = r == 0 ? 0.0f : std::min(rows[r].top - rows[r - 1].bottom, kLandscapeRowGap);
    const Item* lead = lone_button(rows[r]);
    std::size_t n = 1;
    while (lead != nullptr && r + n < rows.size()) {
      const Item* next = lone_button(rows[r + n]);
      if (next == nullptr || next->box.w != lead->box.w || next->box.h != lead->box.h) {
        break;
      }
      ++n;
    }
    block.count = n;
    if (n > 1) {
      const float cell = lead->box.w + kButtonSpacing;
      const int fit = std::max(1, static_cast<int>((w - 2.0f * kMargin + kButtonSpacing) / cell));
      block.columns = std::min({static_cast<int>(n), fit, 3});
      const int grid_rows = (static_cast<int>(n) + block.columns - 1) / block.columns;
      block.height = static_cast<float>(grid_rows) * (lead->box.h + kShadowDrop) +
                     static_cast<float>(grid_rows - 1) * kButtonSpacing;
    } else {
      block.height = rows[r].bottom - rows[r].top;
    }
    blocks.push_back(block);
    r += n;
  }
  float total = 0.0f;
  for (const Layout::Block& b : blocks) {
    total += b.gap + b.height;
  }
  const float scale = std::min(1.0f, (h - 2.0f * kMargin) / std::max(total, 1.0f));
  float y = (h - total * scale) * 0.5f;
  for (const Layout::Block& b : blocks) {
    y += b.gap * scale;
    if (b.columns == 0) {
      const Layout::Span& row = rows[b.first];
      for (std::size_t k = row.begin; k < row.end; ++k) {
        // Centred as the portrait canvas centres it.
        move(layout.items[order[k]], engine::kCanvasWidth * 0.5f, row.top, w * 0.5f, y, scale);
      }
    } else {
      const Item& lead = layout.items[order[rows[b.first].begin]];
      const float cw = lead.box.w * scale;
      const float ch = lead.box.h * scale + kShadowDrop;  // the shadow hangs at full drop
      // A fingertip apart whatever the scale.
      const float gap = kButtonSpacing;
      const float grid_w =
          static_cast<float>(b.columns) * cw + static_cast<float>(b.columns - 1) * gap;
      for (std::size_t k = 0; k < b.count; ++k) {
        Item& item = layout.items[order[rows[b.first + k].begin]];
        const int col = static_cast<int>(k) % b.columns;
        const int row = static_cast<int>(k) / b.columns;
        const float x = (w - grid_w) * 0.5f + static_cast<float>(col) * (cw + gap);
        move(item, item.box.x, item.box.y, x, y + static_cast<float>(row) * (ch + gap), scale);
      }
    }
    y += b.height * scale;
    if (b.columns > 0) {
      // The grid's unscaled gaps between its rows.
      const int grid_rows = (static_cast<int>(b.count) + b.columns - 1) / b.columns;
      y += (1.0f - scale) * kButtonSpacing * static_cast<float>(grid_rows - 1);
    }
  }
}

// Every pressable thing at least a fingertip on a side in the player's units, grown round its
// centre where the screen data drew it smaller for this output.
void grow_targets(Layout& layout, float least) {
  for (Item& item : layout.items) {
    if (!pressable(item)) {
      continue;
    }
    if (item.box.w < least) {
      item.box.x -= (least - item.box.w) * 0.5f;
      item.box.w = least;
    }
    if (item.box.h < least) {
      item.box.y -= (least - item.box.h) * 0.5f;
      item.box.h = least;
    }
    if (item.disc && item.box.w != item.box.h) {
      const float side = std::max(item.box.w, item.box.h);
      const Point c = item.box.center();
      item.box = {c.x - side * 0.5f, c.y - side * 0.5f, side, side};
    }
  }
}

}  // namespace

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
    if (const auto* ball = item.as<Item::Ball>()) {
      balls.push_back({item.object, item.text, ball->pair, ball->bonus, item.box.x});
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
    const auto* button = item.as<Item::Button>();
    return button != nullptr && button->state == Item::State::Busy;
  });
  return show.observe(engine.screen_loads(), balls.data(), count, seconds, busy);
}

namespace {

// A bar's text "COUNT/MOST" as the share of its height that it fills; anything else fills none.
float bar_share(std::string_view text) {
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) {
    return 0.0f;
  }
  const auto whole = [](std::string_view digits, long& into) {
    into = 0;
    if (digits.empty() || digits.size() > 9) {
      return false;
    }
    for (const char c : digits) {
      if (c < '0' || c > '9') {
        return false;
      }
      into = into * 10 + (c - '0');
    }
    return true;
  };
  long count = 0;
  long most = 0;
  if (!whole(text.substr(0, slash), count) || !whole(text.substr(slash + 1), most) || most <= 0) {
    return 0.0f;
  }
  return static_cast<float>(std::min(count, most)) / static_cast<float>(most);
}

// A revealed ball whose number the ticket holds: a main ball against the ticket's main numbers,
// a bonus ball against its bonus numbers.
bool matched(const Item::Ball& ball, const std::optional<app::Draw>& draw) {
  if (!draw || !draw->result || !draw->ticket || ball.number < 0) {
    return false;
  }
  const auto& picked = ball.bonus ? draw->ticket->bonus : draw->ticket->main;
  return std::find(picked.begin(), picked.end(), ball.number) != picked.end();
}

// The lines of the open game's draw, in the strip under the lowest row of buttons: the
// commitment until the reveal, then what the ticket matched, the secret that anyone can check the
// draw with, and the next draw's commitment, shown before the press that opens it. A commitment
// under the banner is one the player never saw, so where the strip has no room above the banner
// the lines move up: before the reveal to the strip's first row, after it to the clear room
// nearest the bottom, else over the draw's finished controls. Gives where the lines went.
Box notes(const app::Draw& draw, Box at, Layout& layout);

// What a revealed draw's check may take the place of: a draw's spent button and a walk's board,
// which have nothing more to do once every number is shown.
bool done_with(const Item& item) {
  const auto* button = item.as<Item::Button>();
  return (button != nullptr && button->draws && button->state == Item::State::Spent) ||
         item.kind() == Item::Kind::Point || item.kind() == Item::Kind::Token;
}

bool overlap(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The draw's finished controls under a check's block give up their place to it; a walk's board
// goes whole or not at all, as a dial with some of its digits is a puzzle.
void give_way(Layout& layout, const Box& block) {
  bool board = false;
  for (const Item& i : layout.items) {
    board = board || ((i.kind() == Item::Kind::Point || i.kind() == Item::Kind::Token) &&
                      overlap(i.box, block));
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    const Item& it = layout.items[i];
    if (done_with(it) && (overlap(it.box, block) || (board && it.kind() != Item::Kind::Button))) {
      continue;
    }
    layout.items[kept] = layout.items[i];
    if (!layout.columns.empty()) {
      layout.columns[kept] = layout.columns[i];
    }
    ++kept;
  }
  layout.items.resize(kept);
  if (!layout.columns.empty()) {
    layout.columns.resize(kept);
  }
}

// The canvas's free room: where a block covers nothing the player still needs, above the
// banner's room (kept even before a banner shows).
struct Room {
  static constexpr float kGap = 4.0f;  // kept round a block; a QR code has its own quiet zone

  explicit Room(const Layout& l)
      : layout(l), banner_top(l.height - std::max(adservice::Service::kBannerHeight, [&] {
                                float b = 0.0f;
                                for (const Item& item : l.items) {
                                  b = item.kind() == Item::Kind::Banner ? item.box.h : b;
                                }
                                return b;
                              }())) {}

  // Whether a block is clear; with `over`, the draw's finished controls do not count.
  [[nodiscard]] bool clear(const Box& block, bool over) const {
    if (block.x < kGap || block.y < kGap || block.x + block.w > layout.width - kGap ||
        block.y + block.h > banner_top - kGap) {
      return false;
    }
    const Box around{block.x - kGap, block.y - kGap, block.w + 2.0f * kGap, block.h + 2.0f * kGap};
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Interstitial || item.kind() == Item::Kind::Close ||
          (over && done_with(item))) {
        continue;
      }
      Box b = item.box;
      b.h = bottom_of(item) - b.y;
      if (overlap(around, b)) {
        return false;
      }
    }
    return true;
  }

  // The clear block nearest the bottom of the canvas's middle. A block that fits can be slid
  // up until it meets an item's bottom (or the top) and sideways until it meets an item's side,
  // the middle or an edge, so only those places need trying.
  bool find(float bw, float bh, bool over, Box& found) const {
    const float w = layout.width;
    bool any = false;
    float best = 0.0f;
    const auto at = [&](float x, float y) {
      const Box block{x, y, bw, bh};
      if (!clear(block, over)) {
        return;
      }
      const float score = std::abs(x + bw * 0.5f - w * 0.5f) - y;
      if (!any || score < best) {
        any = true;
        best = score;
        found = block;
      }
    };
    const auto across = [&](float y) {
      at((w - bw) * 0.5f, y);
      at(kGap, y);
      at(w - kGap - bw, y);
      for (const Item& item : layout.items) {
        at(item.box.x + item.box.w + kGap, y);
        at(item.box.x - kGap - bw, y);
      }
    };
    across(kGap);
    for (const Item& item : layout.items) {
      across(bottom_of(item) + kGap);
    }
    return any;
  }

  const Layout& layout;
  float banner_top;
};

Box notes(const app::Draw& draw, Box at, Layout& layout) {
  struct Line {
    std::string_view text;
    std::string_view slot;
    float size;
  };
  std::array<Line, 3> lines{};
  std::size_t count = 0;
  const auto want = [&](std::string_view text, std::string_view slot, float size) {
    if (!text.empty()) {
      lines[count++] = {text, slot, size};
    }
  };
  // Before the reveal the commitment keeps a row's distance from the buttons; after it the
  // lines close up (a draw without a ticket has no matches line).
  float first = 0.0f;
  const DrawNotes& words = layout.draw_notes;
  if (!draw.result) {
    want(words.commitment, "commitment", 24.0f);
    first = kNoteSpacing;
  } else {
    want(words.matches, "matches", 30.0f);
    want(words.secret, "secret", 24.0f);
    want(words.next, "next", 24.0f);
  }
  if (count == 0) {
    return at;
  }
  const Room room{layout};
  const float tall = kNoteSpacing * static_cast<float>(count - 1) + at.h;
  if (at.y + first + tall > room.banner_top - Room::kGap) {
    first = 0.0f;
    Box found;
    if (at.y + tall > room.banner_top - Room::kGap && draw.result) {
      const float wide = std::min(at.w, layout.width - 2.0f * Room::kGap);
      if (room.find(wide, tall, false, found)) {
        at = {found.x, found.y, found.w, at.h};
      } else if (room.find(wide, tall, true, found)) {
        give_way(layout, found);
        at = {found.x, found.y, found.w, at.h};
      }
    }
  }
  for (std::size_t row = 0; row < count; ++row) {
    Item note;
    note.payload = Item::Note{lines[row].slot};
    note.text = lines[row].text;
    note.text_size = lines[row].size;
    note.box = at;
    note.box.y += first + kNoteSpacing * static_cast<float>(row);
    layout.items.push_back(note);
  }
  at.y += first;
  return at;
}

// A revealed draw's link and, natively, its QR code above it, where they cover nothing the
// player still needs: the largest code that fits (at most kCodeShare of the short side, at
// least kLeastCode) in the room the screen leaves, else over the draw's finished controls, which
// then give up their place. The last resort is the notes' next row, without a code.
void check(const app::Draw& draw, const Stage& stage, const Box& notes_at, Layout& layout) {
  // Not while a ball still waits to settle: the link ends with the numbers, the last one
  // among them.
  if (draw.link.empty() || !draw.result || layout.rolling ||
      (stage.show != nullptr && stage.show->revealing())) {
    return;
  }
  const float w = layout.width;
  const float h = layout.height;
  const float line_h = kCheckLine * 1.2f;
  const Room room{layout};
  const auto find = [&](float bw, float bh, bool over, Box& found) {
    return room.find(bw, bh, over, found);
  };
  Item item;
  Item::Check& placed = item.payload.emplace<Item::Check>();
  placed.link = draw.link;
  item.text = layout.draw_notes.check;
  item.text_size = kCheckLine;
  // The same link over the same items as last time goes where it went then.
  Layout::CheckPlace& memo = layout.check_place;
  double sum = 0.0;
  for (const Item& i : layout.items) {
    sum += static_cast<double>(i.box.x) + 3.0 * i.box.y + 5.0 * i.box.w + 7.0 * i.box.h;
  }
  if (memo.link == draw.link && memo.width == w && memo.height == h &&
      memo.items == layout.items.size() && memo.sum == sum && memo.code == stage.qr_code) {
    item.box = memo.placed.box;
    placed.code = memo.placed.as<Item::Check>()->code;
    if (memo.over) {
      give_way(layout, memo.block);
    }
    layout.items.push_back(item);
    return;
  }
  memo.link = draw.link;
  memo.width = w;
  memo.height = h;
  memo.items = layout.items.size();
  memo.sum = sum;
  memo.code = stage.qr_code;
  memo.over = false;
  const auto place = [&](bool over, const Box& block) {
    memo.placed = item;
    memo.placed.text = {};
    memo.placed.as<Item::Check>()->link = {};
    memo.over = over;
    memo.block = block;
    if (over) {
      give_way(layout, block);
    }
    layout.items.push_back(item);
  };
  const float line_w = std::min(w - 2.0f * Room::kGap, 520.0f);
  Box found;
  if (stage.qr_code) {
    // Output pixels per canvas pixel: a module needs three of them.
    const float px = stage.output_width > 0 && stage.output_height > 0
                         ? std::min(static_cast<float>(stage.output_width) / w,
                                    static_cast<float>(stage.output_height) / h)
                         : 1.0f;
    const float least = std::max(kLeastCode, 3.0f * kCodeModules / px);
    const float most = std::max(least, kCodeShare * std::min(w, h));
    // The line goes under the code, at least as wide as it, and may overhang its sides. A line
    // only as wide as the code shrinks its text to fit, too small to read on a phone, so that
    // is tried only once no place, not even over the finished controls, takes the wide one.
    for (const bool narrow : {false, true}) {
      for (const bool over : {false, true}) {
        for (float side = most; side >= least - 0.5f;
             side -= std::max(1.0f, (most - least) / 4.0f)) {
          const float bw = narrow ? side : std::max(side, line_w);
          if (narrow && bw >= line_w) {
            continue;  // the wide line was this block, and it did not fit
          }
          if (!find(bw, side + line_h, over, found)) {
            continue;
          }
          const float cx = found.x + found.w * 0.5f;
          placed.code = {cx - side * 0.5f, found.y, side, side};
          item.box = {found.x, found.y + side, found.w, line_h};
          place(over, found);
          return;
        }
      }
    }
  }
  if (find(line_w, line_h, false, found)) {
    item.box = found;
  } else {
    // Under the notes' last row.
    item.box = notes_at;
    for (const Item& i : layout.items) {
      if (i.kind() == Item::Kind::Note) {
        item.box.y = std::max(item.box.y, i.box.y + kNoteSpacing);
      }
    }
  }
  place(false, found);
}

}  // namespace

void build_layout(const engine::Engine& engine, const adservice::Service& ads, Layout& layout,
                  const Stage& stage) {
  layout.items.clear();
  layout.interstitial = false;
  layout.rolling = stage.show != nullptr && stage.show->rolling();
  const CanvasSize canvas = canvas_for(stage.output_width, stage.output_height);
  layout.width = engine::kCanvasWidth;
  layout.height = engine::kCanvasHeight;
  bool balls = false;
  const engine::LiveScreen* screen = engine.screen();
  const bool banner_shows = ads.visible_banner().has_value();
  if (screen != nullptr) {
    const auto& data = screen->data();
    const auto& objects = screen->objects();
    layout.paired.assign(objects.size(), 0);
    // Whether the screen's draws are done (every primary button spent), and whether it offers an
    // advert ready to show: a replay then becomes the next step, and "no thanks" shows beside it.
    bool primaries = false;
    bool done = true;
    bool advert_ready = false;
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const auto& od = data.objects[i];
      if (od.button && od.button->role == engine::ButtonRole::Primary) {
        primaries = true;
        done = done && button_state(*screen, *od.button) == Item::State::Spent;
      }
      if (objects[i]->button && shows_advert(*objects[i]->button) &&
          has_advert_to_show(*objects[i]->button, ads)) {
        advert_ready = true;
      }
    }
    done = done && primaries;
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
          item.payload = Item::Token{};
          item.box = disc_box(at, kTokenRadius);
          item.disc = true;
        } else if (layout.paired[i] != 0) {
          continue;  // drawn on the ball it is paired with
        } else if (od.rect) {
          item.box = {od.rect->x, od.rect->y, od.rect->w, od.rect->h};
          if (!object.label && !object.button) {
            continue;  // a placed object with nothing to show
          }
          if (object.button) {
            const engine::ButtonRole role = od.button->role;
            const bool ready = has_advert_to_show(*object.button, ads);
            // Nothing is shown that cannot do anything now: an advert entry with no advert
            // loaded, "no thanks" with no advert offered, a banner's close with no banner, a
            // quit where the app cannot end itself.
            if ((!ready && shows_advert(*object.button)) ||
                (role == engine::ButtonRole::Decline && !advert_ready) ||
                (role == engine::ButtonRole::BannerClose && !banner_shows) ||
                (role == engine::ButtonRole::Quit && !stage.quit_control)) {
              continue;
            }
            Item::Button& button = item.payload.emplace<Item::Button>();
            button.ready = ready;
            button.role = role;
            button.state = button_state(*screen, *od.button);
            button.draws = od.button->busy != nullptr || od.button->spent != nullptr;
            button.primary =
                role == engine::ButtonRole::Primary && button.state == Item::State::Fresh;
            if (role == engine::ButtonRole::Replay && done) {
              button.primary = true;
              if (od.label && !od.label->done.empty()) {
                item.text = od.label->done;
              }
            }
          } else if (od.label && od.label->ball != engine::BallKind::None) {
            Item::Ball& ball = item.payload.emplace<Item::Ball>();
            ball.bonus = od.label->ball == engine::BallKind::Bonus;
            if (!od.label->pair.empty()) {
              if (const engine::SceneObject* pair = screen->find(od.label->pair);
                  pair != nullptr && pair->label) {
                ball.pair = pair->label->text();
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
              ball.pair = {};
            }
            classify_ball(item.text, ball);
            if (held != nullptr) {
              ball.number = -1;
            }
            if (stage.fairness != nullptr) {
              ball.matched = matched(ball, stage.fairness->current());
            }
            balls = true;
            if (stage.show != nullptr) {
              ball.settle = stage.show->settle(&object);
              ball.glow = stage.show->glow(&object);
            }
          } else if (od.label && od.label->bar) {
            item.payload = Item::Bar{bar_share(item.text)};
          } else if (od.label && layout.rolling && !od.label->rolling.empty()) {
            item.text = od.label->rolling;
          }
        } else if (object.label) {
          if (object.button) {
            item.payload = Item::Button{};
          } else {
            item.payload = Item::Point{};
          }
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
    mute.payload = Item::Mute{stage.muted};
    mute.box = kMuteBox;
    layout.items.push_back(mute);
  }
  if (const auto banner = ads.visible_banner()) {
    Item item;
    item.payload = Item::Banner{banner->test};
    item.box = {0.0f, engine::kCanvasHeight - banner->height, engine::kCanvasWidth, banner->height};
    item.text = banner->test ? "Test ad" : "Advertisement";
    item.text_size = banner->height * 0.36f;
    layout.items.push_back(item);
  }
  if (const auto shown = ads.shown_interstitial()) {
    layout.interstitial = true;
    Item item;
    item.payload = Item::Interstitial{shown->test};
    item.box = {0.0f, 0.0f, engine::kCanvasWidth, engine::kCanvasHeight};
    item.text = shown->test ? "Test ad" : "Advertisement";
    item.text_size = 88.0f;
    layout.items.push_back(item);
    Item close;
    close.payload = Item::Close{};
    close.box =
        disc_box({engine::kCanvasWidth - 12.0f - kCloseRadius, 12.0f + kCloseRadius}, kCloseRadius);
    close.disc = true;
    close.text = "\xC3\x97";  // U+00D7 MULTIPLICATION SIGN
    close.text_size = 48.0f;
    layout.items.push_back(close);
  }
  // The banner's close is drawn on the banner, and so after it (an interstitial still covers
  // both).
  const auto banner = std::find_if(layout.items.begin(), layout.items.end(),
                                   [](const Item& i) { return i.kind() == Item::Kind::Banner; });
  if (banner != layout.items.end()) {
    auto end = banner + 1;
    for (auto it = layout.items.begin(); it < end - 1;) {
      if (it->role() == engine::ButtonRole::BannerClose) {
        std::rotate(it, it + 1, end);
        --end;
      } else {
        ++it;
      }
    }
  }
  layout.width = canvas.width;
  layout.height = canvas.height;
  if (canvas.width > canvas.height) {
    if (balls) {
      fold(layout);
    } else {
      spread_rows(layout);
    }
  } else {
    spread(layout);
  }
  place_edges(layout);
  if (stage.output_width > 0 && stage.output_height > 0) {
    // Canvas pixels per player unit: the output's pixels per canvas pixel, through its density.
    const float scale = std::min(static_cast<float>(stage.output_width) / canvas.width,
                                 static_cast<float>(stage.output_height) / canvas.height);
    grow_targets(layout, kMinTarget * stage.density / scale);
  }
  if (stage.focus) {
    for (Item& item : layout.items) {
      item.focused = pressable(item) && focus_of(item) == *stage.focus;
    }
  }
  // Last, so nothing moves them: under the lowest row of buttons, as wide as that row.
  if (screen != nullptr && stage.fairness != nullptr && stage.fairness->current()) {
    float bottom = 0.0f;
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Button && !in_top_band(item) &&
          item.role() != engine::ButtonRole::BannerClose) {
        bottom = std::max(bottom, item.box.y + item.box.h);
      }
    }
    Box at{layout.width, bottom + kShadowDrop + 14.0f, 0.0f, kNoteBox.h};
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Button && !in_top_band(item) &&
          item.role() != engine::ButtonRole::BannerClose &&
          item.box.y + item.box.h >= bottom - 1.0f) {
        const float right = std::max(at.x + at.w, item.box.x + item.box.w);
        at.x = std::min(at.x, item.box.x);
        at.w = right - at.x;
      }
    }
    if (bottom == 0.0f) {
      at = kNoteBox;
    }
    layout.draw_notes.update(*stage.fairness->current());
    at = notes(*stage.fairness->current(), at, layout);
    check(*stage.fairness->current(), stage, at, layout);
    if (!layout.columns.empty()) {
      layout.columns.resize(layout.items.size(), -1);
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
