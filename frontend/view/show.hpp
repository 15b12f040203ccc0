#pragma once

// What the window makes of the state it shows, frame by frame: which balls are rolling, the
// moment a draw settles, a digit written on a walk. It only watches the texts the components
// write to their ball labels and never changes them. No SDL here: tests feed it frames and a
// clock of their own.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

namespace view {

// Lets an event through at most once per interval of the clock it is given: a tick per rolling
// frame would buzz at the frame rate, and a buzz is not a tick.
class RateLimiter {
 public:
  explicit RateLimiter(double min_interval) : interval_(min_interval) {}
  // Whether an event at `now` (seconds, any origin, never going back) may sound.
  bool allow(double now);
  void reset() { has_last_ = false; }

 private:
  double interval_;
  double last_ = 0.0;
  bool has_last_ = false;
};

// What a frame's changes meant, for the sound to follow.
struct ShowEvents {
  bool tick = false;     // numbers rolled (already rate-limited)
  bool reveal = false;   // a roll has just ended: its balls settle one by one from now on
  bool written = false;  // a walk wrote a digit or number
  int chime = -1;        // a ball settles now: its place in the reveal, from 0 (the last of any)
  bool chord = false;    // the reveal or the walk has closed
};

class Show {
 public:
  static constexpr double kTicksPerSecond = 12.0;
  static constexpr double kSettleSeconds = 0.45;  // a ball's settle after the reveal
  static constexpr double kGlowSeconds = 0.9;     // a written label's highlight
  // Each later ball settles this much later: left to right, main numbers then bonus, the nine
  // balls of a draw over about two seconds.
  static constexpr double kSettleStagger = 0.22;
  // A walk's bonus pair shows this long after the walk's last digit, with the closing chord.
  static constexpr double kCloseDelay = 0.4;
  // A confetti of balls falls this long from the closing chord of a reveal worth it.
  static constexpr double kConfettiSeconds = 1.6;

  // A confetti under way: how long it has fallen, how many balls, and the seed their paths
  // come from (the same seed gives the same fall).
  struct Confetti {
    float age = 0.0f;
    int balls = 0;
    std::uint32_t seed = 0;
  };

  Show() : ticks_(1.0 / kTicksPerSecond) {}

  // One ball as a frame left it: its object and the text it shows (both labels of a pair).
  struct Ball {
    const engine::SceneObject* object = nullptr;
    std::string_view text;
    std::string_view pair;  // the paired label's text, shown after `text`
    bool bonus = false;     // a bonus ball: it settles after the main ones
    float x = 0.0f;         // where it stands across: balls settle left to right
  };
  // After each engine frame of `seconds`: the balls of the open screen, in screen order, and
  // which opening of a screen they belong to (a new one forgets everything); `busy` says whether
  // a draw or a walk is under way (a button shows busy), so that the end of a walk is seen.
  ShowEvents observe(std::uint64_t screen_load, const Ball* balls, std::size_t count,
                     double seconds, bool busy = false);
  // A tap during a reveal: every ball still waiting settles now, and the reveal closes.
  ShowEvents skip();
  // What the next closing chord brings: a confetti of `balls` balls (none for 0) whose fall
  // comes from `seed`. Told before each observe(), from what the reveal under way matched.
  void set_confetti(int balls, std::uint32_t seed) {
    confetti_balls_ = balls;
    confetti_seed_ = seed;
  }
  // The confetti falling now, if one is.
  [[nodiscard]] std::optional<Confetti> confetti() const;
  // Whether balls are still waiting for their turn to settle.
  [[nodiscard]] bool revealing() const;
  // What a ball waiting for its turn still shows (the last rolled number, or the placeholder a
  // walk wrote over), or nothing once it shows its own text. Good until the next observe().
  [[nodiscard]] const std::string* held(const engine::SceneObject* ball) const;

  // Whether the numbers are rolling now.
  [[nodiscard]] bool rolling() const { return rolling_; }
  // Seconds of engine time since the open screen opened.
  [[nodiscard]] double since_load() const { return clock_ - loaded_at_; }
  // How far a ball is through its settle (0 none, up to 1 at its start), and how strongly a
  // written label glows (0 to 1).
  [[nodiscard]] float settle(const engine::SceneObject* ball) const;
  [[nodiscard]] float glow(const engine::SceneObject* ball) const;
  // Whether anything drawn moves without a label changing: a settle or a glow under way, or the
  // rolling indicator. A frontend that skips unchanged frames must keep drawing while it does.
  [[nodiscard]] bool animating() const;
  [[nodiscard]] double clock() const { return clock_; }
  [[nodiscard]] std::uint64_t load() const { return load_; }

 private:
  struct Tracked {
    const engine::SceneObject* object = nullptr;
    std::string text;    // text and pair joined, as last seen (short: no heap)
    std::string before;  // what it showed before its last change
    std::string held;    // shown until settle_at, while it waits for its turn
    bool bonus = false;
    float x = 0.0f;
    std::size_t order = 0;  // its place in the reveal's order
    bool pending = false;   // written over, to be confirmed by a frame that leaves it alone
    std::uint64_t pending_frame = 0;
    double settle_at = -1.0;
    double glow_at = -1.0;
  };
  Tracked* find(const engine::SceneObject* object);
  const Tracked* find(const engine::SceneObject* object) const;
  // The steps of observe(), in order: a new opening of a screen forgets everything; the
  // settles and the chord that come due; the balls' texts followed (gives whether they rolled);
  // the writes a frame has left alone confirmed; a roll's end turned into a reveal.
  void restart(std::uint64_t screen_load);
  void come_due(double before, ShowEvents& events);
  bool follow_texts(const Ball* balls, std::size_t count);
  void confirm_writes(bool rolled, ShowEvents& events);
  void reveal(ShowEvents& events);
  // The chord that closes a reveal or a walk sounds now: a confetti, if one is due, falls.
  void close(ShowEvents& events);

  std::vector<Tracked> balls_;
  std::vector<std::size_t> order_;  // the reveal's order, kept to spare a frame the allocation
  std::uint64_t load_ = 0;
  double clock_ = 0.0;
  double loaded_at_ = 0.0;
  bool rolling_ = false;
  bool busy_ = false;
  double closing_at_ = -1.0;  // a walk's close: its bonus pair shows and the chord sounds
  double chord_at_ = -1.0;    // the closing chord still to sound
  std::uint64_t frame_ = 0;
  RateLimiter ticks_;
  int confetti_balls_ = 0;
  std::uint32_t confetti_seed_ = 0;
  double confetti_at_ = -1.0;  // when the confetti began to fall
};

// Whether a ball text is a whole number (digits only, at least one).
bool is_number(std::string_view text);

}  // namespace view
