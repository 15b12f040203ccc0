#pragma once

// The digit-walk controllers. Conquay, Conquay1 and Conquay2 are three component types over this
// one implementation; they differ only in their step tables.

#include <array>
#include <cstdint>
#include <span>

#include "draw/pool.hpp"
#include "host/board_table.hpp"
#include "host/component.hpp"

namespace digitwalk {

// One row of a step table: the digit field walked to and shown, and the label that receives it.
struct StepRow {
  int digit;  // n of hsn
  int label;  // n of textn
};

struct WalkTable {
  std::span<const StepRow> dc;
  std::span<const StepRow> lo;
  bool bonus_extras;  // Conquay: the last row of a sequence also shows its two bonus numbers
  int numbers;        // different numbers a sequence reveals
};

class DigitWalk : public host::Component {
 public:
  void start(host::Context& context) override;
  void update(host::Context& context) override;
  void clickDC(host::Context& context);
  void clickLo(host::Context& context);
  // The frame step can do nothing while no sequence is walking: it steps only a running one.
  [[nodiscard]] bool quiet() const { return !running; }

  [[nodiscard]] const WalkTable& table() const { return *table_; }
  // The distinct sequences of the DC and Lo pools and of their bonus pools, drawn on at creation
  // until each has what the walk shows.
  [[nodiscard]] const draw::Distinct<15>& sequence(bool dc) const { return dc ? dc_ : lo_; }
  [[nodiscard]] const draw::Distinct<5>& bonus_sequence(bool dc) const {
    return dc ? bonus_dc_ : bonus_lo_;
  }
  [[nodiscard]] const host::ObjectRef& target() const { return target_; }
  // Both sequences have shown every row.
  [[nodiscard]] bool walked() const {
    return soht > static_cast<std::int32_t>(table_->dc.size()) &&
           soht1 > static_cast<std::int32_t>(table_->lo.size());
  }

  // Fields by number: text[n] is textn, so[n] son, hs[n] hsn, jp[n - 1] jpn, textjp[n - 1] textjpn.
  std::array<host::Label*, 28> text{};
  std::array<std::int32_t, 30> so{};
  std::array<std::int32_t, 28> hs{};
  float speed = 0.0f;
  std::int32_t soht = 0;
  std::int32_t soht1 = 0;
  bool cldc = false;
  bool cllo = false;
  bool running = false;
  float kc = 0.0f;
  std::int32_t max = 0;
  std::int32_t maxjp = 0;
  std::int32_t minjp = 0;
  std::array<host::Label*, 4> textjp{};
  std::array<std::int32_t, 10> jp{};

 protected:
  explicit DigitWalk(const WalkTable& table) : table_(&table) {}

 private:
  enum class Sequence { DC, Lo };
  void recompute();
  // The row a sequence's counter stands on, looked up once a frame.
  struct Row {
    bool in_table = false;          // the counter lies within the step table
    std::size_t field = 0;          // n of hsn
    host::Label* label = nullptr;   // the row's label
    host::Object* point = nullptr;  // the live point of its digit, when its position exists
    // It passes at once, its position or its point missing: there is nothing to walk to.
    [[nodiscard]] bool unwalked() const { return in_table && point == nullptr; }
  };
  Row row(std::int32_t counter, std::span<const StepRow> rows, const host::BoardTable& board);
  // One block of a sequence: its step on `row`, then its steering step unless `steers` is clear.
  void block(std::int32_t& counter, const Row& row, std::size_t rows, Sequence sequence, float dt,
             bool steers, const host::BoardTable& board);
  void finish(Sequence sequence);
  // The live point of a digit, or nothing when the app's board table has none.
  host::Object* point(const host::BoardTable& board, std::int32_t digit);
  // The point `target_` refers to while it is alive.
  host::Object* target_point() const;

  const WalkTable* table_;
  draw::Distinct<15> dc_;
  draw::Distinct<15> lo_;
  draw::Distinct<5> bonus_dc_;
  draw::Distinct<5> bonus_lo_;
  host::ObjectRef target_;
  host::Object* target_raw_ = nullptr;  // what target_ held when it was set
  // Whether the distinct sequence has the position a digit field is cut from; a row whose
  // position is missing shows "-" and moves on.
  std::array<bool, 28> present_{};
  // The board table's points of digits 0 to 9, taken once from it: a frame step then checks that
  // a point is still alive instead of taking a counted reference to it. Taken again whenever a
  // board's wake-up step has replaced the table, or the table no longer has the size it had.
  std::array<host::Object*, 10> board_{};
  std::uint64_t board_generation_ = 0;
  std::size_t board_size_ = 0;
};

// Six numbers a sequence, then two bonus numbers.
class Conquay final : public DigitWalk {
 public:
  Conquay();
};

// Five numbers a sequence; the Lo labels start at text14.
class Conquay1 final : public DigitWalk {
 public:
  Conquay1();
};

// Seven numbers a sequence.
class Conquay2 final : public DigitWalk {
 public:
  Conquay2();
};

const host::TypeDecl& conquay_type();
const host::TypeDecl& conquay1_type();
const host::TypeDecl& conquay2_type();

}  // namespace digitwalk
