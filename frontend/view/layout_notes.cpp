#include "frontend/view/layout_steps.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

namespace view {

namespace {

// What a revealed draw's check may take the place of: a draw's spent button, which has nothing
// more to do once every number is shown. A finished walk's board stays: the player reads the
// walk's path on it after the last digit.
bool done_with(const Item& item) {
  const auto* button = item.as<Item::Button>();
  return button != nullptr && button->draws && button->state == Item::State::Spent;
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
  if (!layout.columns.empty()) {
    layout.columns.resize(layout.items.size(), -1);  // the notes' own items come after the fold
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

  explicit Room(Layout& l)
      : layout(l),
        obstacles(l.obstacles),
        banner_top(l.height - std::max(adservice::Service::kBannerHeight, [&] {
                     float b = 0.0f;
                     for (const Item& item : l.items) {
                       b = item.kind() == Item::Kind::Banner ? item.box.h : b;
                     }
                     return b;
                   }())) {}

  // What a free block must miss, as drawn (a button with its shadow): every item but the
  // interstitial's, and with `over` but the draw's finished controls. Found once for a search,
  // which asks it of every place it tries.
  void gather(bool over) const {
    obstacles.clear();
    for (const Item& item : layout.items) {
      if (item.kind() == Item::Kind::Interstitial || item.kind() == Item::Kind::Close ||
          (over && done_with(item))) {
        continue;
      }
      Box b = item.box;
      b.h = bottom_of(item) - b.y;
      obstacles.push_back(b);
    }
  }

  // Whether a block is clear of what gather() found, and inside the canvas above the banner.
  [[nodiscard]] bool clear(const Box& block) const {
    if (block.x < kGap || block.y < kGap || block.x + block.w > layout.width - kGap ||
        block.y + block.h > banner_top - kGap) {
      return false;
    }
    const Box around{block.x - kGap, block.y - kGap, block.w + 2.0f * kGap, block.h + 2.0f * kGap};
    return std::none_of(obstacles.begin(), obstacles.end(),
                        [&](const Box& b) { return overlap(around, b); });
  }

  // The clear block nearest the bottom of the canvas's middle. A block that fits can be slid
  // up until it meets an item's bottom (or the top) and sideways until it meets an item's side,
  // the middle or an edge, so only those places need trying. With `over`, the draw's finished
  // controls do not count.
  bool find(float bw, float bh, bool over, Box& found) const {
    const float w = layout.width;
    bool any = false;
    float best = 0.0f;
    gather(over);
    const auto at = [&](float x, float y) {
      const Box block{x, y, bw, bh};
      if (!clear(block)) {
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
  std::vector<Box>& obstacles;  // the layout's own, so a running window allocates nothing here
  float banner_top;
};

// The ticket's numbers in a row centred in `row`, a disc each, main then bonus.
void mine_row(const DrawNotes& words, Box row, float text_size, Layout& layout) {
  static constexpr std::array<std::string_view, DrawNotes::kMostMine> kSlots = {
      "mine0", "mine1", "mine2",  "mine3",  "mine4",  "mine5",  "mine6",  "mine7",
      "mine8", "mine9", "mine10", "mine11", "mine12", "mine13", "mine14", "mine15"};
  const std::size_t n = words.mine_count;
  if (n == 0) {
    return;
  }
  constexpr float kGap = 12.0f;
  const float side =
      std::min(kMineSize, (row.w - kGap * static_cast<float>(n - 1)) / static_cast<float>(n));
  const float all = side * static_cast<float>(n) + kGap * static_cast<float>(n - 1);
  float x = row.x + (row.w - all) * 0.5f;
  for (std::size_t i = 0; i < n; ++i) {
    Item item;
    item.payload = Item::Mine{kSlots[i], words.mine_bonus[i], words.mine_matched[i]};
    item.text = words.mine_text(i);
    item.text_size = text_size * side / kMineSize;
    item.box = {x, row.y + (row.h - side) * 0.5f, side, side};
    item.disc = true;
    layout.items.push_back(item);
    x += side + kGap;
  }
}

// One line of a draw's notes.
struct NoteLine {
  std::string_view text;
  std::string_view slot;
  float size;
  float step;   // down to the next line
  float extra;  // its box's height over a row's, for the lines it wraps onto
};

// The lines a draw shows, in their order, and the room kept over the first.
struct NoteLines {
  std::array<NoteLine, 4> lines{};
  std::size_t count = 0;
  float first = 0.0f;
  float wide = 0.0f;   // the lines' width
  float least = 0.0f;  // the least text size

  // A line with nothing to say is left out. One too long for its width at the least text size
  // wraps there: it takes a row more for each line it wraps onto.
  void want(std::string_view text, std::string_view slot, float size, float step = kNoteSpacing) {
    if (text.empty()) {
      return;
    }
    float extra = 0.0f;
    if (least > 0.0f && wide > 0.0f && slot != "mine") {
      const float needed = estimated_width(text, least);
      const float rows = std::min(std::ceil(needed / wide), 4.0f);
      extra = rows > 1.0f ? (rows - 1.0f) * kLineHeight * least : 0.0f;
    }
    lines[count++] = {text, slot, size, step + extra, extra};
  }

  // From the first line's top to the last's bottom, each line `row_h` high.
  float height(float row_h) const {
    float t = row_h;
    for (std::size_t row = 0; row + 1 < count; ++row) {
      t += lines[row].step;
    }
    return count > 0 ? t + lines[count - 1].extra : t;
  }

  std::array<NoteLine, 4>::iterator end() {
    return lines.begin() + static_cast<std::ptrdiff_t>(count);
  }
};

// Before the reveal the commitment keeps a row's distance from the buttons; after it the
// lines close up (a draw without a ticket has no matches line).
NoteLines wanted_lines(const app::Draw& draw, const DrawNotes& words, Box at, float least) {
  const float row_h = at.h;
  NoteLines lines;
  lines.wide = at.w;
  lines.least = least;
  if (!draw.result) {
    lines.want(words.commitment, "commitment", 24.0f);
    lines.first = kNoteSpacing;
  } else {
    lines.want(words.matches, "matches", 30.0f);
    // The ticket's own numbers under the result line, beside the drawn ones above.
    lines.want(words.mine, "mine", kMineSize * 0.5f, kMineSize + kNoteSpacing - row_h);
    lines.want(words.secret, "secret", 24.0f);
    lines.want(words.next, "next", 24.0f);
  }
  return lines;
}

// The ticket's row is the one the lines can spare: where they have no room above the banner
// with it, they go without it (the result line still says what matched). Gives the lines'
// height after.
float spare_mine(const app::Draw& draw, const Room& room, Box at, float width, float tall,
                 NoteLines& lines) {
  if (draw.result && at.y + tall > room.banner_top - Room::kGap) {
    const float wide = std::min(at.w, width - 2.0f * Room::kGap);
    Box found;
    const auto mine = std::find_if(lines.lines.begin(), lines.end(),
                                   [](const NoteLine& l) { return l.slot == "mine"; });
    if (mine != lines.end() && !room.find(wide, tall, false, found) &&
        !room.find(wide, tall, true, found)) {
      std::rotate(mine, mine + 1, lines.end());
      --lines.count;
      tall = lines.height(at.h);
    }
  }
  return tall;
}

// Where lines with no room above the banner go: before the reveal they stay, to start on the
// strip's first row; after it to the clear room nearest the bottom, else over the draw's
// finished controls.
Box clear_of_banner(const app::Draw& draw, const Room& room, Box at, float tall, Layout& layout) {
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
  return at;
}

// The lines one under another from `y`, each as wide as `at`.
void put_lines(const NoteLines& lines, const DrawNotes& words, Box at, float y, Layout& layout) {
  for (std::size_t row = 0; row < lines.count; ++row) {
    const NoteLine& line = lines.lines[row];
    if (line.slot == "mine") {
      mine_row(words, {at.x, y, at.w, kMineSize}, line.size, layout);
    } else {
      Item note;
      note.payload = Item::Note{line.slot};
      note.text = line.text;
      note.text_size = line.size;
      note.box = at;
      note.box.y = y;
      note.box.h += line.extra;
      layout.items.push_back(note);
    }
    y += line.step;
  }
}

// The lines of the open game's draw, in the strip under the lowest row of buttons: the
// commitment until the reveal, then what the ticket matched, the secret that anyone can check the
// draw with, and the next draw's commitment, shown before the press that opens it. A commitment
// under the banner is one the player never saw, so where the strip has no room above the banner
// the lines move up: before the reveal to the strip's first row, after it to the clear room
// nearest the bottom, else over the draw's finished controls. Gives where the lines went.
Box notes(const app::Draw& draw, Box at, Layout& layout) {
  const DrawNotes& words = layout.draw_notes;
  NoteLines lines = wanted_lines(draw, words, at, layout.least_text);
  if (lines.count == 0) {
    return at;
  }
  const Room room{layout};
  // Rows for the lines that wrap only where the strip holds them above the banner: the width
  // they are given is a guess, and a line on one row that the painter must wrap after all
  // covers less than lines pushed under the banner.
  if (at.y + lines.first + lines.height(at.h) > room.banner_top - Room::kGap) {
    lines = wanted_lines(draw, words, at, 0.0f);
  }
  const float tall = spare_mine(draw, room, at, layout.width, lines.height(at.h), lines);
  if (at.y + lines.first + tall > room.banner_top - Room::kGap) {
    lines.first = 0.0f;
    at = clear_of_banner(draw, room, at, tall, layout);
  }
  put_lines(lines, words, at, at.y + lines.first, layout);
  at.y += lines.first;
  return at;
}

// The same link over the same items as last time goes where it went then: gives whether it
// went there, else keeps what this layout is for, to place it anew.
bool placed_as_before(const app::Draw& draw, const Stage& stage, Item& item, Layout& layout) {
  Layout::CheckPlace& memo = layout.check_place;
  double sum = 0.0;
  for (const Item& i : layout.items) {
    sum += static_cast<double>(i.box.x) + 3.0 * i.box.y + 5.0 * i.box.w + 7.0 * i.box.h;
  }
  if (memo.link == draw.link && memo.width == layout.width && memo.height == layout.height &&
      memo.items == layout.items.size() && memo.sum == sum && memo.code == stage.qr_code) {
    item.box = memo.placed.box;
    std::get<Item::Check>(item.payload).code = memo.placed.as<Item::Check>()->code;
    if (memo.over) {
      give_way(layout, memo.block);
    }
    layout.items.push_back(item);
    return true;
  }
  memo.link = draw.link;
  memo.width = layout.width;
  memo.height = layout.height;
  memo.items = layout.items.size();
  memo.sum = sum;
  memo.code = stage.qr_code;
  memo.over = false;
  return false;
}

// The least width the check's line takes at the least readable size.
float narrow_width(const Layout& layout, std::string_view text) {
  return estimated_width(text, layout.least_text);
}

// The largest QR code that fits with the check's line under it (at most kCodeShare of the short
// side, at least kLeastCode and three output pixels a module), in the room the screen leaves,
// else over the draw's finished controls (`over`). Gives false where none fits; else sets the
// item's boxes and the block they take.
bool code_place(const Room& room, const Stage& stage, float line_w, float line_h, Item& item,
                Box& block, bool& over) {
  const float w = room.layout.width;
  const float h = room.layout.height;
  // Output pixels per canvas pixel: a module needs three of them.
  const float px = stage.output_width > 0 && stage.output_height > 0
                       ? std::min(static_cast<float>(stage.output_width) / w,
                                  static_cast<float>(stage.output_height) / h)
                       : 1.0f;
  const float least = std::max(kLeastCode, 3.0f * kCodeModules / px);
  const float most = std::max(least, kCodeShare * std::min(w, h));
  // The line goes under the code, at least as wide as it, and may overhang its sides. A line
  // only as wide as the code shrinks its text to fit, down to the least readable size, and then
  // wraps onto a second line; so that is tried only once no place, not even over the finished
  // controls, takes the wide one, and only where two lines as wide as the code hold it at that
  // size (with room to spare, as lines break between words). Else there is no code, and the
  // line goes where it can be read.
  const float readable = narrow_width(room.layout, item.text);
  const float two_lines = std::max(line_h, 2.0f * kLineHeight * room.layout.least_text);
  for (const bool narrow : {false, true}) {
    for (const bool on_controls : {false, true}) {
      for (float side = most; side >= least - 0.5f; side -= std::max(1.0f, (most - least) / 4.0f)) {
        const float bw = narrow ? side : std::max(side, line_w);
        if (narrow && (bw >= line_w || readable > 1.6f * bw)) {
          continue;  // the wide line was this block, and it did not fit; or it is unreadable
        }
        const float bh = narrow && readable > bw ? two_lines : line_h;
        if (!room.find(bw, side + bh, on_controls, block)) {
          continue;
        }
        const float cx = block.x + block.w * 0.5f;
        std::get<Item::Check>(item.payload).code = {cx - side * 0.5f, block.y, side, side};
        item.box = {block.x, block.y + side, block.w, bh};
        over = on_controls;
        return true;
      }
    }
  }
  return false;
}

// A revealed draw's link and, natively, its QR code above it, where they cover nothing the
// player still needs, else over the draw's finished controls, which then give up their place.
// The last resort is the notes' next row, without a code.
void check(const app::Draw& draw, const Stage& stage, const Box& notes_at, Layout& layout) {
  // Not while a ball still waits to settle: the link ends with the numbers, the last one
  // among them.
  if (draw.link.empty() || !draw.result || layout.rolling ||
      (stage.show != nullptr && stage.show->revealing())) {
    return;
  }
  const float line_h = kCheckLine * 1.2f;
  Item item;
  item.payload = Item::Check{draw.link, {}};
  item.text = layout.draw_notes.check;
  item.text_size = kCheckLine;
  if (placed_as_before(draw, stage, item, layout)) {
    return;
  }
  Layout::CheckPlace& memo = layout.check_place;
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
  const Room room{layout};
  const float line_w = std::min(layout.width - 2.0f * Room::kGap, 680.0f);
  Box found;
  bool over = false;
  if (stage.qr_code && code_place(room, stage, line_w, line_h, item, found, over)) {
    place(over, found);
    return;
  }
  if (room.find(line_w, line_h, false, found)) {
    item.box = found;
  } else {
    // Under the notes' last row.
    item.box = notes_at;
    for (const Item& i : layout.items) {
      if (i.kind() == Item::Kind::Note) {
        // The room a note row keeps below it, under a note that wraps as under one that does not.
        item.box.y = std::max(item.box.y, i.box.y + i.box.h + (kNoteSpacing - notes_at.h));
      }
    }
  }
  place(false, found);
}

// The strip under the lowest row of buttons (not the corner controls, not the banner's close),
// as wide as that row; the note box where the screen has no buttons.
Box under_buttons(const Layout& layout) {
  const auto in_rows = [](const Item& item) {
    return item.kind() == Item::Kind::Button && !in_top_band(item) &&
           item.role() != engine::ButtonRole::BannerClose;
  };
  float bottom = 0.0f;
  for (const Item& item : layout.items) {
    if (in_rows(item)) {
      bottom = std::max(bottom, item.box.y + item.box.h);
    }
  }
  Box at{layout.width, bottom + kShadowDrop + 14.0f, 0.0f, kNoteBox.h};
  for (const Item& item : layout.items) {
    if (in_rows(item) && item.box.y + item.box.h >= bottom - 1.0f) {
      const float right = std::max(at.x + at.w, item.box.x + item.box.w);
      at.x = std::min(at.x, item.box.x);
      at.w = right - at.x;
    }
  }
  if (bottom == 0.0f) {
    at = kNoteBox;
  }
  return at;
}

// A shown interstitial covers the whole screen, the draw's lines and check with the rest: it
// and its close go back to the end of the items, which are drawn back to front.
void interstitial_last(Layout& layout) {
  if (!layout.interstitial) {
    return;
  }
  const auto over = [](const Item& i) {
    return i.kind() == Item::Kind::Interstitial || i.kind() == Item::Kind::Close;
  };
  if (layout.columns.empty()) {
    std::stable_partition(layout.items.begin(), layout.items.end(),
                          [&](const Item& i) { return !over(i); });
    return;
  }
  // The columns are per item: they move with their items.
  std::size_t kept = 0;
  std::array<std::pair<Item, int>, 2> moved{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < layout.items.size(); ++i) {
    if (over(layout.items[i]) && count < moved.size()) {
      moved[count++] = {layout.items[i], layout.columns[i]};
      continue;
    }
    layout.items[kept] = layout.items[i];
    layout.columns[kept] = layout.columns[i];
    ++kept;
  }
  for (std::size_t m = 0; m < count; ++m) {
    layout.items[kept] = moved[m].first;
    layout.columns[kept] = moved[m].second;
    ++kept;
  }
}

}  // namespace

void add_notes(const Stage& stage, Layout& layout) {
  if (stage.fairness == nullptr || !stage.fairness->current()) {
    return;
  }
  const app::Draw& draw = *stage.fairness->current();
  layout.draw_notes.update(draw);
  const Box at = notes(draw, under_buttons(layout), layout);
  check(draw, stage, at, layout);
  if (!layout.columns.empty()) {
    layout.columns.resize(layout.items.size(), -1);
  }
  interstitial_last(layout);
}

}  // namespace view
