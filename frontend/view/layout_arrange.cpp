#include "frontend/view/layout_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace view {

namespace {

// Room kept round the edges of a landscape canvas, and between stacked rows there.
constexpr float kMargin = 20.0f;
constexpr float kLandscapeRowGap = 56.0f;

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

// A label whose text, at the least size, wraps to more lines than its box holds gets a box tall
// enough for them, and what lies below it and across from it moves down by as much. Only the
// items of one fold column, where one is given.
constexpr int kAnyColumn = -2;
void grow_wrapped(Layout& layout, float least, float text_scale, int column) {
  const auto in_column = [&](std::size_t i) {
    return column == kAnyColumn || (i < layout.columns.size() && layout.columns[i] == column);
  };
  if (least <= 0.0f) {
    return;
  }
  // Each row's growth: labels side by side whose boxes end at one height push what lies below
  // them once, by the most any of them needs, across the width they span together. A growth is
  // kept as {left, bottom, right, more}.
  std::vector<Box>& grown = layout.obstacles;
  grown.clear();
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    Item& item = layout.items[i];
    if (!in_column(i) || item.kind() != Item::Kind::Text || item.text.empty() ||
        item.box.w <= 0.0f) {
      continue;
    }
    // The painter shrinks a text to its box's width, down to the least size, and wraps it there.
    const float size = std::max(item.text_size * text_scale, least);
    if (label_width(item.text, size) <= item.box.w) {
      continue;
    }
    const float lines = label_lines(item.text, least, item.box.w);
    const float needed = lines * kLineHeight * least;
    if (lines <= 1.0f || needed <= item.box.h) {
      continue;
    }
    const float bottom = item.box.y + item.box.h;
    const float more = needed - item.box.h;
    const float left = item.box.x;
    const float right = item.box.x + item.box.w;
    const auto row = std::find_if(grown.begin(), grown.end(),
                                  [&](const Box& g) { return std::abs(g.y - bottom) < 1.0f; });
    if (row == grown.end()) {
      grown.push_back({left, bottom, right, more});
    } else {
      *row = {std::min(row->x, left), row->y, std::max(row->w, right), std::max(row->h, more)};
    }
  }
  // What lies below a grown row and across from it moves down; the rest of the screen stays.
  // On the canvas as arranged, a push that would take something off its bottom is not made:
  // the labels keep their boxes rather than a control leaving the screen.
  const auto push_of = [&](const Item& item) {
    float push = 0.0f;
    for (const Box& g : grown) {
      if (item.box.y >= g.y - 0.5f && item.box.x < g.w && item.box.x + item.box.w > g.x) {
        push += g.h;
      }
    }
    return push;
  };
  if (column == kAnyColumn) {
    for (std::size_t i = 0; i < layout.items.size(); ++i) {
      const Item& item = layout.items[i];
      if (!at_edge(item) && push_of(item) > 0.0f &&
          bottom_of(item) + push_of(item) > layout.height) {
        return;
      }
    }
  }
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    Item& item = layout.items[i];
    if (!in_column(i)) {
      continue;
    }
    if (item.kind() == Item::Kind::Text && !item.text.empty()) {
      // The grown labels themselves: as tall as their lines.
      for (const Box& g : grown) {
        if (std::abs(item.box.y + item.box.h - g.y) < 1.0f && item.box.x < g.w &&
            item.box.x + item.box.w > g.x) {
          const float size = std::max(item.text_size * text_scale, least);
          if (label_width(item.text, size) > item.box.w) {
            item.box.h = std::max(item.box.h,
                                  label_lines(item.text, least, item.box.w) * kLineHeight * least);
          }
        }
      }
    }
    if (!at_edge(item)) {
      item.box.y += push_of(item);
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
  // A board's points are one picture, not rows: it is covered whole, so no room goes between
  // its points and the dial keeps its shape; the room goes round it instead.
  float board_top = engine::kCanvasHeight;
  float board_bottom = 0.0f;
  for (const Item& item : layout.items) {
    if (item.kind() == Item::Kind::Point) {
      board_top = std::min(board_top, item.box.y);
      board_bottom = std::max(board_bottom, item.box.y + item.box.h);
    }
  }
  if (board_bottom > board_top) {
    covered.push_back({std::max(board_top, kTopBand), std::max(board_bottom, kTopBand)});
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
// A screen with a chart folds the same way: the chart and what lies above it on the left, the
// rest (a list and its controls) on the right.
void fold(Layout& layout, bool chart, float least, float text_scale) {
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
  if (chart) {
    float chart_bottom = 0.0f;
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Bar) {
        chart_bottom = std::max(chart_bottom, item.box.y + item.box.h);
      }
    }
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Button && !at_edge(item) && item.box.y >= chart_bottom) {
        split = std::min(split, item.box.y);
      }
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
    // A label that wraps at the least size grows before the column is scaled, so that the column
    // is fitted with its room; a smaller scale makes the least size larger in the screen data's
    // units, so the growth is worked out again at the scale it leads to.
    float scale = 1.0f;
    for (int pass = 0; pass < 4; ++pass) {
      if (least > 0.0f && pass > 0) {
        grow_wrapped(layout, least / scale, text_scale, column);
      }
      any = false;
      buttons = false;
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
        break;
      }
      const float top0 = column == 0 ? kTopBand : chart ? kTopBand + kButtonSpacing : kMargin;
      const float bottom0 =
          h - banner_room - (buttons ? kButtonSpacing + kShadowDrop : kMargin * 0.5f);
      // A little under the scale found, so the last pass leaves room to spare.
      scale = std::min({1.0f, (w * 0.5f - kMargin * 0.4f) / std::max(bounds.w - bounds.x, 1.0f),
                        (bottom0 - top0) / std::max(bounds.h - bounds.y, 1.0f)}) *
              (pass == 2 ? 0.97f : 1.0f);
    }
    if (!any) {
      continue;
    }
    // The left column begins below the sound control in its corner; a chart's right column
    // begins a fingertip below the corner control on the right, its list's controls at its top.
    const float top = column == 0 ? kTopBand : chart ? kTopBand + kButtonSpacing : kMargin;
    const float bottom =
        h - banner_room - (buttons ? kButtonSpacing + kShadowDrop : kMargin * 0.5f);
    const float content_w = bounds.w - bounds.x;
    const float content_h = bounds.h - bounds.y;
    scale = std::min({1.0f, (w * 0.5f - kMargin * 0.4f) / std::max(content_w, 1.0f),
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

// The screen's own items in rows, top to bottom (`order`, and its runs in `spans`): items that
// overlap from top to bottom share a row. False for a screen with none.
bool rows_of(Layout& layout) {
  std::vector<std::size_t>& order = layout.order;
  order.clear();
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    if (!at_edge(layout.items[i])) {
      order.push_back(i);
    }
  }
  if (order.empty()) {
    return false;
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return layout.items[a].box.y < layout.items[b].box.y;
  });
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
  return true;
}

// Blocks of those rows: a row as it stands, or a run of rows of one button each, all of a size,
// as a grid as wide as the canvas takes.
void blocks_of(Layout& layout) {
  const float w = layout.width;
  const std::vector<std::size_t>& order = layout.order;
  const std::vector<Layout::Span>& rows = layout.spans;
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
}

// The blocks stacked down the canvas, shrunk together only where they would not fit its height,
// each row centred as the portrait canvas centres it.
void stack_blocks(Layout& layout) {
  const float w = layout.width;
  const float h = layout.height;
  const std::vector<std::size_t>& order = layout.order;
  const std::vector<Layout::Span>& rows = layout.spans;
  const std::vector<Layout::Block>& blocks = layout.blocks;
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

// Home and the menus on a landscape canvas: their rows stacked as the portrait canvas stacks
// them, with a run of like buttons (a menu's games) laid out as a grid across the width, so a
// turned phone's width carries them instead of a narrow column shrunk to fit its height.
void spread_rows(Layout& layout) {
  if (rows_of(layout)) {
    blocks_of(layout);
    stack_blocks(layout);
  }
}

bool is_cell(const Item& item) {
  const auto* button = item.as<Item::Button>();
  return button != nullptr && button->toggle;
}

// What a slip on a landscape canvas arranges: everything but the edges' items, and the top
// band's button in the right corner (Back) too, which joins the slip's controls so that the grid
// has the whole height of its part.
bool in_slip(const Item& item) {
  return !at_edge(item) || (item.kind() == Item::Kind::Button && in_top_band(item) &&
                            item.box.center().x > engine::kCanvasWidth * 0.5f);
}

// What a slip holds: its cells, its controls in two columns, its captions.
struct SlipParts {
  float cell_w = 0.0f;
  float cell_h = 0.0f;  // with its shadow
  float gap = 0.0f;     // between cells, as the screen data drew them
  int cells = 0;
  // The controls' columns, two to a row (or three, where wrapped captions have widened the left
  // part): each as wide as its widest button.
  std::array<float, 2> control_w{};
  std::array<float, 3> control_w3{};
  int per_row = 2;
  float control_h = 0.0f;  // the tallest, with its shadow
  int controls = 0;
  float texts_h = 0.0f;
};

SlipParts slip_parts(const Layout& layout) {
  SlipParts parts;
  float gap = -1.0f;
  float first_y = 0.0f;
  float first_right = 0.0f;
  for (const Item& item : layout.items) {
    if (!in_slip(item)) {
      continue;
    }
    if (is_cell(item)) {
      if (parts.cells == 0) {
        parts.cell_w = item.box.w;
        parts.cell_h = item.box.h + kShadowDrop;
        first_y = item.box.y;
      } else if (gap < 0.0f && item.box.y == first_y) {
        gap = item.box.x - first_right;
      }
      first_right = item.box.x + item.box.w;
      ++parts.cells;
    } else if (item.kind() == Item::Kind::Button) {
      float& col = parts.control_w[static_cast<std::size_t>(parts.controls % 2)];
      col = std::max(col, item.box.w);
      float& col3 = parts.control_w3[static_cast<std::size_t>(parts.controls % 3)];
      col3 = std::max(col3, item.box.w);
      parts.control_h = std::max(parts.control_h, item.box.h + kShadowDrop);
      ++parts.controls;
    } else {
      parts.texts_h += item.box.h;
    }
  }
  parts.gap = std::max(gap, 0.0f);
  return parts;
}

// Where a slip's grid goes in `room`: in as many columns as let it be largest there, shrunk,
// its gaps with its cells, only where it must, and centred.
struct SlipGrid {
  float scale = 0.0f;
  int columns = 1;
  float pitch_x = 0.0f;
  float pitch_y = 0.0f;
  float x = 0.0f;
  float y = 0.0f;
};

SlipGrid slip_grid(const SlipParts& parts, Box room) {
  const float cell_w = parts.cell_w;
  const float cell_h = parts.cell_h;
  const float gap = parts.gap;
  const int cells = parts.cells;
  SlipGrid grid;
  for (int c = 1; c <= cells; ++c) {
    const int rows = (cells + c - 1) / c;
    const float grid_w = static_cast<float>(c) * (cell_w + gap) - gap;
    const float grid_h = static_cast<float>(rows) * (cell_h + gap) - gap;
    const float s = std::min({1.0f, room.w / grid_w, room.h / grid_h});
    if (s > grid.scale) {
      grid.scale = s;
      grid.columns = c;
    }
  }
  const int rows = (cells + grid.columns - 1) / grid.columns;
  grid.pitch_x = (cell_w + gap) * grid.scale;
  grid.pitch_y = (cell_h + gap) * grid.scale;
  grid.x = room.x +
           (room.w - (static_cast<float>(grid.columns) * grid.pitch_x - gap * grid.scale)) * 0.5f;
  grid.y = room.y + (room.h - (static_cast<float>(rows) * grid.pitch_y - gap * grid.scale)) * 0.5f;
  return grid;
}

// The slip's items to their places: the cells into the grid, the controls two to a row from
// `control_y`, the captions one under another from `text_y` across the left part.
void place_slip(Layout& layout, const SlipParts& parts, const SlipGrid& grid, float left_w,
                float text_y, float control_y) {
  int cell = 0;
  int control = 0;
  for (Item& item : layout.items) {
    if (!in_slip(item)) {
      continue;
    }
    if (is_cell(item)) {
      const float x = grid.x + static_cast<float>(cell % grid.columns) * grid.pitch_x;
      const float y = grid.y + static_cast<float>(cell / grid.columns) * grid.pitch_y;
      ++cell;
      move(item, item.box.x, item.box.y, x, y, grid.scale);
    } else if (item.kind() == Item::Kind::Button) {
      const int col = control % parts.per_row;
      const auto width = [&](int c) {
        const auto k = static_cast<std::size_t>(c);
        return parts.per_row == 2 ? parts.control_w[k] : parts.control_w3[k];
      };
      float col_x = kMargin;
      for (int c = 0; c < col; ++c) {
        col_x += width(c) + kButtonSpacing;
      }
      item.box.x = col_x + (width(col) - item.box.w) * 0.5f;
      item.box.y = control_y +
                   static_cast<float>(control / parts.per_row) * (parts.control_h + kButtonSpacing);
      ++control;
    } else {
      // A caption may use the margins either side of the left part: its text stays readable
      // at a turned phone's size without narrowing the grid.
      item.box = {kMargin * 0.25f, text_y, left_w + kMargin * 1.5f, item.box.h};
      text_y += item.box.h;
    }
  }
}

// A ticket's slip on a landscape canvas: its grid of numbers on the right, the whole height,
// reflowed into as many columns as let it be largest; on the left the captions one under
// another and the slip's controls two to a row a fingertip apart, each at its own size. The grid
// shrinks, its gaps with its cells, only where it must.
void slip(Layout& layout) {
  const float w = layout.width;
  const float h = layout.height;
  SlipParts parts = slip_parts(layout);
  if (parts.cells == 0) {
    return;
  }
  float left_w = std::max(parts.control_w[0] + kButtonSpacing + parts.control_w[1],
                          (w - 3.0f * kMargin) * 0.3f);
  // The grid's room beside the left part.
  const float room_x = kMargin * 2.0f + left_w;
  const float room_w = w - room_x - kMargin;
  // The whole height: the corner control over the grid's part has joined the slip's controls.
  const float room_top = kMargin;
  const float room_h = h - room_top - kMargin;
  SlipGrid grid = slip_grid(parts, {room_x, room_top, room_w, room_h});
  // Captions that would wrap take the width the grid leaves over, and each is as tall as the
  // lines it still wraps to there.
  const float grid_w = static_cast<float>(grid.columns) * grid.pitch_x - parts.gap * grid.scale;
  const float caption_w = left_w + kMargin * 1.5f;
  bool wraps = false;
  for (const Item& item : layout.items) {
    wraps = wraps || (in_slip(item) && item.kind() == Item::Kind::Text &&
                      label_width(item.text, layout.least_text) > caption_w);
  }
  const auto controls_height = [&](int per_row) {
    const int rows = (parts.controls + per_row - 1) / per_row;
    return static_cast<float>(rows) * (parts.control_h + kButtonSpacing);
  };
  if (wraps && layout.least_text > 0.0f) {
    const float wide = left_w + std::max(0.0f, room_w - grid_w);
    const auto grown = [&](const Item& item) {
      return std::max(item.box.h, label_lines(item.text, layout.least_text, wide + kMargin * 1.5f) *
                                      kLineHeight * layout.least_text);
    };
    float texts_h = 0.0f;
    for (const Item& item : layout.items) {
      if (in_slip(item) && item.kind() != Item::Kind::Button) {
        texts_h += item.kind() == Item::Kind::Text ? grown(item) : item.box.h;
      }
    }
    const float three =
        parts.control_w3[0] + parts.control_w3[1] + parts.control_w3[2] + 2.0f * kButtonSpacing;
    const int per_row = three <= wide ? 3 : 2;
    // Only where the captions' lines and the controls below them fit the height; else the
    // slip stays as drawn.
    if (std::max(kTopBand, (h - texts_h - controls_height(per_row)) * 0.5f) + texts_h +
            controls_height(per_row) <=
        h - kMargin) {
      left_w = wide;
      parts.per_row = per_row;
      parts.texts_h = texts_h;
      const float x = kMargin * 2.0f + left_w;
      grid = slip_grid(parts, {x, room_top, w - x - kMargin, room_h});
      for (Item& item : layout.items) {
        if (in_slip(item) && item.kind() == Item::Kind::Text) {
          item.box.h = grown(item);
        }
      }
    }
  }
  const float controls_h = controls_height(parts.per_row);
  // The left part: the captions in their order, then the controls, centred in the height.
  const float left_h = parts.texts_h + controls_h;
  const float text_y = std::max(kTopBand, (h - left_h) * 0.5f);
  const float control_y = text_y + parts.texts_h + kButtonSpacing;
  place_slip(layout, parts, grid, left_w, text_y, control_y);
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

void arrange(const Stage& stage, bool balls, Layout& layout) {
  const float text_scale =
      stage.text_scale > 1.0f ? std::min(stage.text_scale, kMostTextScale) : 1.0f;
  const CanvasSize canvas = canvas_for(stage.output_width, stage.output_height);
  layout.width = canvas.width;
  layout.height = canvas.height;
  if (canvas.width > canvas.height) {
    if (std::any_of(layout.items.begin(), layout.items.end(), is_cell)) {
      slip(layout);
    } else if (balls) {
      fold(layout, false, layout.least_text, text_scale);
    } else if (std::any_of(layout.items.begin(), layout.items.end(),
                           [](const Item& item) { return item.kind() == Item::Kind::Bar; })) {
      fold(layout, true, layout.least_text, text_scale);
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
}

void reflow_wrapped(Layout& layout, float text_scale) {
  grow_wrapped(layout, layout.least_text, text_scale, kAnyColumn);
}
}  // namespace view
