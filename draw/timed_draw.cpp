/*
 * Runs a number draw whose outcome is settled before anything moves on screen. start draws both
 * pools and their distinct sequences, ButtonClick starts a countdown, and update shows throwaway
 * numbers until the countdown ends, then copies the sequences into the labels. The label table
 * held by each component drives rolling, revealing and the result alike, so a row's position must
 * mean the same in all three. The templates lower down bind a table to plain functions, which the
 * type declarations register with the host.
 */
#include "draw/timed_draw.hpp"

#include <string>

#include "draw/pool.hpp"

namespace draw {

namespace {

// The label table, in table order: text0 first. Hienso9sovietlott is the same table without its
// last row.
constexpr std::array<LabelRow, 9> kRows{{
    {0, Pool::Main, false, 0},
    {1, Pool::Main, false, 1},
    {2, Pool::Main, false, 2},
    {3, Pool::Main, false, 3},
    {4, Pool::Main, false, 4},
    {5, Pool::Bonus, false, 0},
    {6, Pool::Bonus, false, 1},
    {7, Pool::Main, true, 5},
    {8, Pool::Main, false, 6},
}};

// main_reveals must equal the number of Main rows, whose positions run 0 to 6 here. Components
// keep this object's address, so it needs static storage.
const TimedDrawTable kNineLabels{std::span<const LabelRow>(kRows), 7};
// Dropping the last row removes text8, the sole row at main position 6, which leaves six main
// positions.
const TimedDrawTable kEightLabels{std::span<const LabelRow>(kRows).first(8), 6};

constexpr std::string_view kMissing = "--";

}  // namespace

Hienso9soVL1::Hienso9soVL1() : TimedDraw(kNineLabels) {}
Hienso9sovietlott::Hienso9sovietlott() : TimedDraw(kEightLabels) {}

// Sets min to 1 whatever it held before, so the first slot and the other fourteen share the range
// [1, max). The order of draws fixes which stream value lands in which slot; moving one changes
// the numbers a given stream yields.
void TimedDraw::start(host::Context& context) {
  click = false;
  min = 1;
  so[0] = context.random_range(1, max);
  draw_pool(std::span(so).subspan(1), min, max, context);
  draw_pool(jackpot, 1, maxjp, context);
  // Each sequence draws on after every slot is drawn, main first: the slots take the stream's
  // values as they always have.
  main_ = Distinct(so);
  main_.draw_on(table_->main_reveals, min, max, context);
  bonus_ = Distinct(jackpot);
  bonus_.draw_on(2, 1, maxjp, context);
}

// A press is ignored once click is set, and only start clears it, so each start allows one roll.
void TimedDraw::ButtonClick(host::Context&) {
  if (click) {
    return;
  }
  timeshow = kRollSeconds;
  click = true;
}

void TimedDraw::update(host::Context& context) {
  if (!click) {
    return;
  }
  // With 0.01 s left and a 0.02 s frame this gives -0.01: no roll, just the reveal. At exactly 0
  // both run, and the reveal must come second to overwrite the rolled texts.
  timeshow = timeshow - context.frame_duration();
  if (timeshow >= 0.0f) {
    roll(context);
  }
  if (timeshow <= 0.0f) {
    reveal();
  }
}

// Takes one value per row from the context even when the label is null, so an unset label does not
// shift the random stream.
void TimedDraw::roll(host::Context& context) {
  for (const LabelRow& row : table_->rows) {
    const std::int32_t low = row.roll_from_min ? min : 1;
    const std::int32_t high = row.pool == Pool::Main ? max : maxjp;
    rd[static_cast<std::size_t>(row.label)] = context.random_range(low, high);
  }
  for (const LabelRow& row : table_->rows) {
    const auto n = static_cast<std::size_t>(row.label);
    if (text[n] != nullptr) {
      text[n]->set_text(format00(rd[n]).view());
    }
  }
}

void TimedDraw::reveal() {
  const Distinct<15>& main = main_;
  const Distinct<5>& bonus = bonus_;
  for (const LabelRow& row : table_->rows) {
    const auto n = static_cast<std::size_t>(row.label);
    const auto position = static_cast<std::size_t>(row.position);
    const bool from_main = row.pool == Pool::Main;
    // at() does not check its position, so has() must pass first. A label that fails keeps its old
    // soshow value, which is why readers go by revealed_.
    revealed_[n] = from_main ? main.has(position) : bonus.has(position);
    if (revealed_[n]) {
      soshow[n] = from_main ? main.at(position) : bonus.at(position);
    }
  }
  for (const LabelRow& row : table_->rows) {
    const auto n = static_cast<std::size_t>(row.label);
    if (text[n] != nullptr) {
      // The view points into a temporary Text that lives until this statement ends; keeping the
      // view in a variable would leave it dangling.
      text[n]->set_text(revealed_[n] ? format00(soshow[n]).view() : kMissing);
    }
  }
}

namespace {

void check_bounds(host::CheckView& view, const TimedDrawTable& table);

template <const TimedDrawTable& Table>
void check(host::CheckView& view) {
  check_bounds(view, Table);
}

bool rolling(const host::Component& c) {
  const auto& d = static_cast<const TimedDraw&>(c);
  return d.click && d.timeshow > 0.0f;
}

// The reveal in draw order: the main positions, then the bonus positions, each from 0 up.
std::optional<host::DrawResult> result(const host::Component& c) {
  const auto& d = static_cast<const TimedDraw&>(c);
  if (!d.click || d.timeshow > 0.0f) {
    return std::nullopt;
  }
  host::DrawResult r;
  // Positions start as missing and are filled by row position, since table order puts the bonus
  // rows ahead of text7, main position 5.
  r.main.assign(d.table().main_reveals, host::kMissingNumber);
  r.bonus.assign(2, host::kMissingNumber);
  for (const LabelRow& row : d.table().rows) {
    const auto n = static_cast<std::size_t>(row.label);
    auto& into = row.pool == Pool::Main ? r.main : r.bonus;
    const auto at = static_cast<std::size_t>(row.position);
    if (at < into.size() && d.revealed(n)) {
      into[at] = d.soshow[n];
      // Bit `at` of the mask marks a number drawn after the slots: position 6 sets 64.
      const bool late =
          row.pool == Pool::Main ? d.main_sequence().drawn_on(at) : d.bonus_sequence().drawn_on(at);
      (row.pool == Pool::Main ? r.main_drawn_on : r.bonus_drawn_on) |= late ? 1u << at : 0u;
    }
  }
  return r;
}

template <const TimedDrawTable& Table>
const host::DrawTrait& trait() {
  static const host::DrawTrait t{
      {"ButtonClick"},
      &rolling,
      &result,
      static_cast<int>(Table.main_reveals),
      2,
      "max",
      "",
      "maxjp",
      {{"main", "", "max", 15, static_cast<int>(Table.main_reveals), false},
       {"bonus", "", "maxjp", 5, 2, true}}};
  return t;
}

template <class C, const TimedDrawTable& Table>
host::TypeDecl declare(std::string name) {
  const TimedDrawTable& table = Table;
  host::Declare<C> d(std::move(name));
  // Declared order of the label fields: text1 ... text5, text0, text6, text7 (, text8).
  for (const int n : {1, 2, 3, 4, 5, 0, 6, 7, 8}) {
    // Labels are numbered from 0 without gaps, so the row count serves as the limit: with eight
    // rows, 8 < 8 fails and text8 is not declared.
    if (static_cast<std::size_t>(n) < table.rows.size()) {
      d.template element<&C::text>("text" + std::to_string(n), n);
    }
  }
  d.template field<&C::min>("min")
      .template field<&C::max>("max")
      .template field<&C::maxjp>("maxjp")
      .template state<&C::click>("click")
      .template state<&C::timeshow>("timeshow")
      .template operation<&C::ButtonClick>("ButtonClick")
      .template quiet<&C::quiet>()
      .draw(trait<Table>())
      .check(&check<Table>);
  return d.done();
}

void check_bounds(host::CheckView& view, const TimedDrawTable& table) {
  for (const LabelRow& row : table.rows) {
    const std::string name = "text" + std::to_string(row.label);
    if (!view.is_set(name)) {
      view.problem(name, "is not set; expected the name of the label that shows this number");
    }
  }
  const std::int32_t max = view.int_value("max");
  // The range [1, max) holds max - 1 values, so seven main numbers need max of at least 8. With 7,
  // the sequence would stop at six values and one label would show "--".
  const auto need = static_cast<std::int32_t>(table.main_reveals) + 1;
  if (max < need) {
    view.problem(
        "max", "is " + std::to_string(max) + "; expected an integer of at least " +
                   std::to_string(need) + " (the excluded high bound of the main numbers, " +
                   "which must allow " + std::to_string(table.main_reveals) + " different values)");
  }
  const std::int32_t maxjp = view.int_value("maxjp");
  if (maxjp < 3) {
    view.problem("maxjp", "is " + std::to_string(maxjp) +
                              "; expected an integer of at least 3 (the excluded high bound of the "
                              "bonus numbers, which must allow 2 different values)");
  }
}

}  // namespace

const host::TypeDecl& hienso9soVL1_type() {
  static const host::TypeDecl decl = declare<Hienso9soVL1, kNineLabels>("Hienso9soVL1");
  return decl;
}

const host::TypeDecl& hienso9sovietlott_type() {
  static const host::TypeDecl decl = declare<Hienso9sovietlott, kEightLabels>("Hienso9sovietlott");
  return decl;
}

}  // namespace draw
