#include "digitwalk/controller.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "digitwalk/steering.hpp"
#include "digitwalk/waypoints.hpp"
#include "draw/pool.hpp"
#include "host/float_text.hpp"
#include "host/frame.hpp"

namespace digitwalk {

namespace {

// Step tables, row 1 first: {digit field, label}.
constexpr std::array<StepRow, 12> kConquayDC{{{0, 0},
                                              {1, 1},
                                              {2, 2},
                                              {3, 3},
                                              {4, 4},
                                              {5, 5},
                                              {6, 6},
                                              {7, 7},
                                              {8, 8},
                                              {9, 9},
                                              {10, 10},
                                              {11, 11}}};
constexpr std::array<StepRow, 12> kConquayLo{{{12, 12},
                                              {13, 13},
                                              {14, 14},
                                              {15, 15},
                                              {16, 16},
                                              {17, 17},
                                              {18, 18},
                                              {19, 19},
                                              {20, 20},
                                              {21, 21},
                                              {22, 22},
                                              {23, 23}}};

constexpr std::array<StepRow, 10> kConquay1DC{
    {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}}};
constexpr std::array<StepRow, 10> kConquay1Lo{{{12, 14},
                                               {13, 15},
                                               {14, 16},
                                               {15, 17},
                                               {16, 18},
                                               {17, 19},
                                               {18, 20},
                                               {19, 21},
                                               {20, 22},
                                               {21, 23}}};

constexpr std::array<StepRow, 14> kConquay2DC{{{0, 0},
                                               {1, 1},
                                               {2, 2},
                                               {3, 3},
                                               {4, 4},
                                               {5, 5},
                                               {6, 6},
                                               {7, 7},
                                               {8, 8},
                                               {9, 9},
                                               {10, 10},
                                               {11, 11},
                                               {24, 12},
                                               {25, 13}}};
constexpr std::array<StepRow, 14> kConquay2Lo{{{12, 14},
                                               {13, 15},
                                               {14, 16},
                                               {15, 17},
                                               {16, 18},
                                               {17, 19},
                                               {18, 20},
                                               {19, 21},
                                               {20, 22},
                                               {21, 23},
                                               {22, 24},
                                               {23, 25},
                                               {26, 26},
                                               {27, 27}}};

const WalkTable kConquayTable{kConquayDC, kConquayLo, true, 6};
const WalkTable kConquay1Table{kConquay1DC, kConquay1Lo, false, 5};
const WalkTable kConquay2Table{kConquay2DC, kConquay2Lo, false, 7};

// Position p of a distinct sequence is cut into these digit fields (tens, units).
constexpr std::array<std::array<int, 2>, 7> kDCDigits{
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {24, 25}}};
constexpr std::array<std::array<int, 2>, 7> kLoDigits{
    {{12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}, {22, 23}, {26, 27}}};

constexpr float kTolerance = 0.08f;
constexpr std::string_view kMissingDigit = "-";
constexpr std::string_view kMissingNumber = "--";

void write(host::Label* label, std::string_view text) {
  if (label != nullptr) {
    label->set_text(text);
  }
}

}  // namespace

Conquay::Conquay() : DigitWalk(kConquayTable) {}
Conquay1::Conquay1() : DigitWalk(kConquay1Table) {}
Conquay2::Conquay2() : DigitWalk(kConquay2Table) {}

void DigitWalk::start(host::Context& context) {
  running = false;
  cldc = false;
  cllo = false;
  // All thirty pool slots are drawn, so the Lo pool never holds a 0 from an undrawn slot.
  draw::draw_pool(so, 1, max, context);
  kc = kTolerance;
  draw::draw_pool(jp, minjp, maxjp, context);
  // Each sequence draws on after every slot is drawn (DC, Lo, then their bonus pools): the
  // slots take the stream's values as they always have.
  const auto numbers = static_cast<std::size_t>(table_->numbers);
  const std::size_t bonus = table_->bonus_extras ? 2 : 0;
  dc_ = draw::Distinct<15>(std::span<const std::int32_t, 15>(so.data(), 15));
  dc_.draw_on(numbers, 1, max, context);
  lo_ = draw::Distinct<15>(std::span<const std::int32_t, 15>(so.data() + 15, 15));
  lo_.draw_on(numbers, 1, max, context);
  bonus_dc_ = draw::Distinct<5>(std::span<const std::int32_t, 5>(jp.data(), 5));
  bonus_dc_.draw_on(bonus, minjp, maxjp, context);
  bonus_lo_ = draw::Distinct<5>(std::span<const std::int32_t, 5>(jp.data() + 5, 5));
  bonus_lo_.draw_on(bonus, minjp, maxjp, context);
  // Nothing but this step writes the pools, so the digit fields every frame step reads are the
  // same in every frame: they are cut once, here, rather than in every frame step.
  recompute();
}

void DigitWalk::clickDC(host::Context&) {
  if (cldc || running) {
    return;
  }
  running = true;
  cldc = true;
}

void DigitWalk::clickLo(host::Context&) {
  if (cllo || running) {
    return;
  }
  running = true;
  cllo = true;
}

void DigitWalk::update(host::Context& context) {
  const float dt = context.frame_duration();
  const host::BoardTable& board = context.board_table();
  // Both rows are looked up before either block runs: the DC block changes neither the Lo
  // counter nor any point, so the Lo row is the same looked up now or after it.
  const Row dc = cldc && running ? row(soht, table_->dc, board) : Row{};
  const Row lo = cllo && running ? row(soht1, table_->lo, board) : Row{};
  // A row with nothing to walk to passes in this frame without moving the token: steering once
  // more toward the point it has just reached would only swing it about that point. Known before
  // either block runs, since in the second sequence the ended block steers first.
  const bool still = dc.unwalked() || lo.unwalked();
  if (cldc && running) {
    block(soht, dc, table_->dc.size(), Sequence::DC, dt, !still, board);
  }
  if (cllo && running) {
    block(soht1, lo, table_->lo.size(), Sequence::Lo, dt, !still, board);
  }
}

DigitWalk::Row DigitWalk::row(std::int32_t counter, std::span<const StepRow> rows,
                              const host::BoardTable& board) {
  Row r;
  if (counter < 1 || counter > static_cast<std::int32_t>(rows.size())) {
    return r;
  }
  const StepRow& step = rows[static_cast<std::size_t>(counter - 1)];
  r.in_table = true;
  r.field = static_cast<std::size_t>(step.digit);
  r.label = text[static_cast<std::size_t>(step.label)];
  if (present_[r.field]) {
    r.point = point(board, hs[r.field]);
  }
  return r;
}

void DigitWalk::recompute() {
  const draw::Distinct<15>& dc = dc_;
  const draw::Distinct<15>& lo = lo_;
  for (std::size_t p = 0; p < kDCDigits.size(); ++p) {
    for (const auto& [sequence, fields] :
         {std::pair{&dc, kDCDigits[p]}, std::pair{&lo, kLoDigits[p]}}) {
      const bool has = sequence->has(p);
      const draw::Digits digits = has ? draw::split(sequence->at(p)) : draw::Digits{};
      const auto tens = static_cast<std::size_t>(fields[0]);
      const auto units = static_cast<std::size_t>(fields[1]);
      hs[tens] = digits.tens;
      hs[units] = digits.units;
      present_[tens] = has;
      present_[units] = has;
    }
  }
}

host::Object* DigitWalk::point(const host::BoardTable& board, std::int32_t digit) {
  const auto& points = board.points;
  if (board_generation_ != board.generation || board_size_ != points.size()) {
    board_generation_ = board.generation;
    board_size_ = points.size();
    for (std::size_t d = 0; d < board_.size(); ++d) {
      board_[d] = d < points.size() ? points[d].lock().get() : nullptr;
    }
  }
  if (digit < 0 || static_cast<std::size_t>(digit) >= points.size()) {
    return nullptr;
  }
  const auto d = static_cast<std::size_t>(digit);
  // The host owns the point and nothing runs beside this frame step, so a point that is alive
  // now stays alive until the step returns.
  if (points[d].expired()) {
    return nullptr;
  }
  if (d < board_.size()) {
    return board_[d];
  }
  return board_point(board, digit).get();  // past digit 9: only boards the checker refuses get here
}

host::Object* DigitWalk::target_point() const {
  return target_raw_ != nullptr && !target_.expired() ? target_raw_ : nullptr;
}

void DigitWalk::block(std::int32_t& counter, const Row& row, std::size_t rows, Sequence sequence,
                      float dt, bool steers, const host::BoardTable& board) {
  host::Object& token = object();
  const std::int32_t c = counter;
  const std::size_t field = row.field;
  host::Label* label = row.label;
  host::Object* chosen = nullptr;
  bool passed = false;
  if (row.in_table) {
    if (!present_[field]) {
      write(label, kMissingDigit);
      passed = true;
    } else if (row.point == nullptr) {
      // No live point for this digit: show it and move on without walking.
      write(label, draw::format0(hs[field]).view());
      passed = true;
    } else {
      chosen = row.point;
      if (chosen != target_raw_ || target_.expired()) {
        target_ = board.points[static_cast<std::size_t>(hs[field])];
        target_raw_ = chosen;
      }
    }
  }
  // Toward the point the step has just chosen, or else toward whatever target the sequence holds.
  host::Object* toward = chosen != nullptr ? chosen : (steers ? target_point() : nullptr);
  // Each position is read once for the block: between the arrival test and the steering step
  // nothing moves, so a second read would give the same values.
  host::Vec3 at{};
  host::Vec3 from{};
  if (toward != nullptr) {
    at = toward->world_position();
    from = token.world_position();
    if (chosen != nullptr && arrived(at, from, kc)) {
      write(label, draw::format0(hs[field]).view());
      passed = true;
    }
  }
  if (passed) {
    if (c == static_cast<std::int32_t>(rows)) {
      finish(sequence);
    }
    counter = c + 1;
  }
  if (toward != nullptr && steers) {
    token.translate(steering_offset(from, at, speed, dt));
  }
}

void DigitWalk::finish(Sequence sequence) {
  if (table_->bonus_extras) {
    const bool dc = sequence == Sequence::DC;
    const draw::Distinct<5>& bonus = dc ? bonus_dc_ : bonus_lo_;
    host::Label* first = textjp[dc ? 0 : 2];
    host::Label* second = textjp[dc ? 1 : 3];
    write(first, bonus.has(0) ? draw::format00(bonus.at(0)).view() : kMissingNumber);
    write(second, bonus.has(1) ? draw::format00(bonus.at(1)).view() : kMissingNumber);
  }
  running = false;
}

namespace {

void check_walk(host::CheckView& view, const WalkTable& table);

template <const WalkTable& Table>
void check(host::CheckView& view) {
  check_walk(view, Table);
}

bool walking(const host::Component& c) { return static_cast<const DigitWalk&>(c).running; }

// The numbers the two sequences spelled, DC first, each in draw order; with bonus extras, the two
// bonus numbers each sequence showed at its end.
std::optional<host::DrawResult> result(const host::Component& c) {
  const auto& w = static_cast<const DigitWalk&>(c);
  if (!w.walked()) {
    return std::nullopt;
  }
  host::DrawResult r;
  const auto n = static_cast<std::size_t>(w.table().numbers);
  for (const bool dc : {true, false}) {
    const draw::Distinct<15>& sequence = w.sequence(dc);
    for (std::size_t p = 0; p < n; ++p) {
      r.main_drawn_on |= sequence.drawn_on(p) ? 1u << r.main.size() : 0u;
      r.main.push_back(sequence.has(p) ? sequence.at(p) : host::kMissingNumber);
    }
  }
  if (w.table().bonus_extras) {
    for (const bool dc : {true, false}) {
      const draw::Distinct<5>& bonus = w.bonus_sequence(dc);
      for (std::size_t p = 0; p < 2; ++p) {
        r.bonus_drawn_on |= bonus.drawn_on(p) ? 1u << r.bonus.size() : 0u;
        r.bonus.push_back(bonus.has(p) ? bonus.at(p) : host::kMissingNumber);
      }
    }
  }
  return r;
}

template <const WalkTable& Table>
const host::DrawTrait& trait() {
  const int bonus = Table.bonus_extras ? 2 : 0;
  static const host::DrawTrait t{{"clickDC", "clickLo"},
                                 &walking,
                                 &result,
                                 Table.numbers,
                                 bonus,
                                 "max",
                                 "minjp",
                                 "maxjp",
                                 {{"dc", "", "max", 15, Table.numbers, false},
                                  {"lo", "", "max", 15, Table.numbers, false},
                                  {"bonus-dc", "minjp", "maxjp", 5, bonus, true},
                                  {"bonus-lo", "minjp", "maxjp", 5, bonus, true}}};
  return t;
}

template <class C, const WalkTable& Table>
host::TypeDecl declare(std::string name) {
  host::Declare<C> d(std::move(name));
  d.carrier_is_token();
  for (int n = 0; n < 28; ++n) {
    d.template element<&C::text>("text" + std::to_string(n), n);
  }
  d.template field<&C::speed>("speed", 0.7f)
      .template field<&C::soht>("soht", std::int32_t{1})
      .template field<&C::soht1>("soht1", std::int32_t{1})
      .template field<&C::kc>("kc")
      .template field<&C::max>("max")
      .template field<&C::maxjp>("maxjp")
      .template field<&C::minjp>("minjp");
  for (int n = 1; n <= 4; ++n) {
    d.template element<&C::textjp>("textjp" + std::to_string(n), n - 1);
  }
  d.template state<&C::cldc>("cldc").template state<&C::cllo>("cllo").template state<&C::running>(
      "running");
  d.template operation<&C::clickDC>("clickDC")
      .template operation<&C::clickLo>("clickLo")
      .template quiet<&C::quiet>()
      .draw(trait<Table>())
      .check(&check<Table>);
  return d.done();
}

// One steering step along an axis at the host's fixed frame, computed as a frame step does.
float fixed_step_width(float speed) {
  return std::fabs(steering_offset({}, {1.0f, 0.0f, 0.0f}, speed, host::kFixedFrame).x);
}

std::string number(float value) { return host::float_text(value); }

// The arrival test is made once a frame and holds only within kc of the point on each axis. A
// token that moves more than kc a frame can step over that square every time and swing about
// its point for ever; the second sequence steers twice a frame, so one step must be at most kc.
void check_speed(host::CheckView& view) {
  const float speed = view.float_value("speed");
  // The lowest speed too fast, found on the float steps themselves so the message is exact.
  float too_fast = kTolerance / (kSteeringMultiplier * host::kFixedFrame);
  while (fixed_step_width(too_fast) <= kTolerance) {
    too_fast = std::nextafter(too_fast, std::numeric_limits<float>::infinity());
  }
  while (fixed_step_width(std::nextafter(too_fast, 0.0f)) > kTolerance) {
    too_fast = std::nextafter(too_fast, 0.0f);
  }
  const std::string expected =
      "expected a speed above 0 and below " + number(too_fast) + " world units a second";
  // A step narrower than the float grid at the screen's coordinates rounds away to nothing:
  // the token would stand still for ever. One unit of the grid at the largest coordinate the
  // screen reaches (at least 1) moves it on every axis that is still more than kc away.
  const float reach = std::max(view.largest_coordinate(), 1.0f);
  const float grid = std::nextafter(reach, std::numeric_limits<float>::infinity()) - reach;
  if (!(speed > 0.0f)) {
    view.problem("speed",
                 "is " + number(speed) + ": the token would never reach a point; " + expected);
  } else if (fixed_step_width(speed) < grid) {
    view.problem("speed", "is " + number(speed) + ": one steering step at the fixed frame is " +
                              number(fixed_step_width(speed)) +
                              " world units, too small to move a token in 32-bit float where "
                              "this screen's objects stand (up to " +
                              number(reach) + " from the origin, where a step must be at least " +
                              number(grid) + "), so the token would never move; " + expected);
  } else if (fixed_step_width(speed) > kTolerance) {
    view.problem("speed", "is " + number(speed) + ": one steering step at the fixed frame of 1/" +
                              std::to_string(std::lround(1.0f / host::kFixedFrame)) + " s is " +
                              number(fixed_step_width(speed)) +
                              " world units, wider than the arrival tolerance of " +
                              number(kTolerance) +
                              ", so the token could swing about a point for ever; " + expected);
  }
}

void check_walk(host::CheckView& view, const WalkTable& table) {
  for (const auto rows : {table.dc, table.lo}) {
    for (const StepRow& row : rows) {
      const std::string name = "text" + std::to_string(row.label);
      if (!view.is_set(name)) {
        view.problem(name, "is not set; expected the name of the label that shows this digit");
      }
    }
  }
  if (table.bonus_extras) {
    for (int n = 1; n <= 4; ++n) {
      const std::string name = "textjp" + std::to_string(n);
      if (!view.is_set(name)) {
        view.problem(name,
                     "is not set; expected the name of the label that shows this bonus number");
      }
    }
  }
  const std::int32_t max = view.int_value("max");
  if (max < 8 || max > 100) {
    view.problem("max", "is " + std::to_string(max) +
                            "; expected an integer from 8 to 100 (the excluded high bound of the "
                            "numbers: at least 7 different values, and both digits board points)");
  }
  const std::int32_t minjp = view.int_value("minjp");
  const std::int32_t maxjp = view.int_value("maxjp");
  const std::int64_t span = static_cast<std::int64_t>(maxjp) - minjp;
  if (span < (table.bonus_extras ? 2 : 1)) {
    view.problem("maxjp",
                 "is " + std::to_string(maxjp) + " with minjp " + std::to_string(minjp) +
                     (table.bonus_extras
                          ? "; expected maxjp at least minjp + 2 (two different bonus numbers)"
                          : "; expected maxjp above minjp (a non-empty bonus range)"));
  }
  check_speed(view);
  // A counter outside its table takes no row, so that sequence never ends; allowed, and the
  // screen loads, but a screen author hardly means it.
  const std::pair<const char*, std::size_t> counters[] = {{"soht", table.dc.size()},
                                                          {"soht1", table.lo.size()}};
  for (const auto& [field, rows] : counters) {
    const std::int32_t counter = view.int_value(field);
    if (counter < 1 || counter > static_cast<std::int32_t>(rows)) {
      view.warning(field, "is " + std::to_string(counter) + ", outside the rows 1 to " +
                              std::to_string(rows) +
                              " of its sequence: that sequence shows nothing and never ends");
    }
  }
  const auto board = view.last_carrier_children("Waypoints");
  if (!board) {
    view.problem("",
                 "the screen has no board; expected an object carrying Waypoints whose ten "
                 "children are the points of digits 0 to 9");
  } else if (*board < 10) {
    view.problem("", "the board (the last object carrying Waypoints) has " +
                         std::to_string(*board) +
                         " children; expected at least ten, the points of digits 0 to 9");
  }
}

}  // namespace

const host::TypeDecl& conquay_type() {
  static const host::TypeDecl decl = declare<Conquay, kConquayTable>("Conquay");
  return decl;
}

const host::TypeDecl& conquay1_type() {
  static const host::TypeDecl decl = declare<Conquay1, kConquay1Table>("Conquay1");
  return decl;
}

const host::TypeDecl& conquay2_type() {
  static const host::TypeDecl decl = declare<Conquay2, kConquay2Table>("Conquay2");
  return decl;
}

}  // namespace digitwalk
