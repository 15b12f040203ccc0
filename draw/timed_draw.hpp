#pragma once

// The timed draw: pools drawn at creation, five seconds of rolling numbers after the draw button,
// then the reveal. Hienso9soVL1 (nine labels) and Hienso9sovietlott (eight) are separate
// component types over this one implementation; they differ only in their label tables.

#include <array>
#include <cstdint>
#include <span>

#include "draw/pool.hpp"
#include "host/component.hpp"

namespace draw {

enum class Pool { Main, Bonus };

// One row of a label table: which label, which range it rolls over, and which position of which
// distinct sequence it reveals.
struct LabelRow {
  int label;  // n of textn
  Pool pool;  // main rolls over [1, max) (text7 over [min, max)), bonus over [1, maxjp)
  bool roll_from_min;
  int position;  // position in the pool's distinct sequence
};

struct TimedDrawTable {
  std::span<const LabelRow> rows;
  std::size_t main_reveals;  // how many different main numbers the reveal shows
};

class TimedDraw : public host::Component {
 public:
  static constexpr float kRollSeconds = 5.0f;

  void start(host::Context& context) override;
  void update(host::Context& context) override;
  void ButtonClick(host::Context& context);
  // The frame step can do nothing: not pressed yet, or revealed (every later frame step writes
  // the texts the labels already show, and the falling `timeshow` is read by nothing but the
  // reveal test it has passed for good).
  [[nodiscard]] bool quiet() const { return !click || timeshow <= 0.0f; }

  [[nodiscard]] const TimedDrawTable& table() const { return *table_; }
  // Whether label n shows a revealed number (not "--").
  [[nodiscard]] bool revealed(std::size_t n) const { return revealed_[n]; }
  // The pools' distinct sequences, drawn on at creation until each has what the reveal shows.
  [[nodiscard]] const Distinct<15>& main_sequence() const { return main_; }
  [[nodiscard]] const Distinct<5>& bonus_sequence() const { return bonus_; }

  // Fields by number: text[n] is textn, rd[n] is rdn, soshow[n] is soshown.
  std::array<host::Label*, 9> text{};
  std::array<std::int32_t, 15> so{};
  std::array<std::int32_t, 5> jackpot{};  // jackpot, jackpot2 ... jackpot5
  std::array<std::int32_t, 9> soshow{};
  std::array<std::int32_t, 9> rd{};
  float timeshow = 0.0f;
  bool click = false;
  std::int32_t min = 0;
  std::int32_t max = 0;
  std::int32_t maxjp = 0;

 protected:
  explicit TimedDraw(const TimedDrawTable& table) : table_(&table) {}

 private:
  void roll(host::Context& context);
  void reveal();

  const TimedDrawTable* table_;
  Distinct<15> main_;
  Distinct<5> bonus_;
  // Labels whose reveal position the distinct sequence lacks show "--" rather than a number.
  std::array<bool, 9> revealed_{};
};

// Seven main numbers and two bonus numbers.
class Hienso9soVL1 final : public TimedDraw {
 public:
  Hienso9soVL1();
};

// Six main numbers and two bonus numbers.
class Hienso9sovietlott final : public TimedDraw {
 public:
  Hienso9sovietlott();
};

const host::TypeDecl& hienso9soVL1_type();
const host::TypeDecl& hienso9sovietlott_type();

}  // namespace draw
