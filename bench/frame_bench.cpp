// What a frame step of a running screen costs, through the whole engine, beside the same work
// written as plainly as it can be (plain arrays, no host, no virtual calls): engine / bare is what
// the host and the component layout add to a frame. Loading is measured too, as it happens
// between frames when a screen opens.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

#include "app/app.hpp"
#include "app/builtin_types.hpp"
#include "digitwalk/controller.hpp"
#include "draw/timed_draw.hpp"
#include "engine/engine.hpp"
#include "engine/screen_data.hpp"
#include "tests/source_data.hpp"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kSeed = 20240607;

constexpr std::string_view kTimedScreen = "PlayScreenOZlotto";
constexpr std::string_view kTimedType = "Hienso9soVL1";
constexpr std::string_view kWalkScreen = "PlayScreen9dayso";
constexpr std::string_view kWalkType = "Conquay";

// The app wired as a player gets it (the shipped screens, the advertising service and its
// settings) on a seeded source. Screens that do not load leave nothing to measure, so a problem
// stops the program.
class Session {
 public:
  Session() {
    app::Setup setup = source_setup();
    setup.seed = kSeed;
    app_ = app::App::create(setup, std::cerr, "lotto_bench");
    if (!app_) {
      std::abort();
    }
  }
  engine::Engine* operator->() const { return &app_->engine(); }
  engine::Engine& operator*() const { return app_->engine(); }

 private:
  std::unique_ptr<app::App> app_;
};

Session make_engine() { return Session(); }

template <class C>
C& component(const engine::Engine& engine, std::string_view type) {
  return static_cast<C&>(*engine.screen()->first_of(type)->component);
}

// ---- the plain versions of the frame work ----

// The same unbiased bounded draw as the engine's source: multiply, reject the short tail.
std::int32_t bounded(std::mt19937& generator, std::int32_t low, std::int32_t high) {
  const std::uint32_t range = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
  std::uint64_t product = static_cast<std::uint64_t>(generator()) * range;
  auto fraction = static_cast<std::uint32_t>(product);
  if (fraction < range) {
    const std::uint32_t threshold = (0u - range) % range;
    while (fraction < threshold) {
      product = static_cast<std::uint64_t>(generator()) * range;
      fraction = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) +
                                   static_cast<std::uint32_t>(product >> 32));
}

// Decimal with at least min_digits digits, into a small buffer on the stack.
struct SmallText {
  std::array<char, 12> chars{};
  std::size_t first = chars.size();
  [[nodiscard]] std::string_view view() const {
    return {chars.data() + first, chars.size() - first};
  }
};

SmallText format_plain(std::int32_t value, std::size_t min_digits) {
  SmallText t;
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    t.chars[--t.first] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  while (t.chars.size() - t.first < min_digits) {
    t.chars[--t.first] = '0';
  }
  if (value < 0) {
    t.chars[--t.first] = '-';
  }
  return t;
}

void write_label(std::string& label, std::string_view text) {
  if (label != text) {
    label.assign(text);
  }
}

// Distinct sequence of a pool, in draw order, into a plain array.
template <std::size_t N>
std::size_t distinct_plain(const std::int32_t* pool, std::array<std::int32_t, N>& out) {
  std::size_t size = 0;
  for (std::size_t i = 0; i < N; ++i) {
    bool seen = false;
    for (std::size_t j = 0; j < size; ++j) {
      if (out[j] == pool[i]) {
        seen = true;
        break;
      }
    }
    if (!seen) {
      out[size++] = pool[i];
    }
  }
  return size;
}

// ---- timed draw ----

// The labels of the timed draw in table order (text0 first): whether the label reads the bonus
// pool, and the position of the distinct sequence it reveals.
struct PlainRow {
  bool bonus;
  std::size_t position;
};
constexpr std::array<PlainRow, 9> kPlainRows{{{false, 0},
                                              {false, 1},
                                              {false, 2},
                                              {false, 3},
                                              {false, 4},
                                              {true, 0},
                                              {true, 1},
                                              {false, 5},
                                              {false, 6}}};

// The state of a nine-label timed draw, taken from the live component so that both versions work
// on the same pools and bounds.
struct PlainTimedDraw {
  std::mt19937 generator{kSeed};
  std::array<std::int32_t, 15> so{};
  std::array<std::int32_t, 5> jackpot{};
  std::int32_t max = 0;
  std::int32_t maxjp = 0;
  std::array<std::int32_t, 9> rd{};
  std::array<std::string, 9> labels;

  PlainTimedDraw() {
    auto engine = make_engine();
    engine->open(kTimedScreen);
    const auto& d = component<draw::TimedDraw>(*engine, kTimedType);
    so = d.so;
    jackpot = d.jackpot;
    max = d.max;
    maxjp = d.maxjp;
    labels.fill("??");
  }

  // The float countdown around it (one subtraction, two comparisons) is left out.
  void roll() {
    for (std::size_t n = 0; n < kPlainRows.size(); ++n) {
      rd[n] = bounded(generator, 1, kPlainRows[n].bonus ? maxjp : max);
    }
    for (std::size_t n = 0; n < kPlainRows.size(); ++n) {
      write_label(labels[n], format_plain(rd[n], 2).view());
    }
  }

  void reveal() {
    std::array<std::int32_t, 15> main{};
    std::array<std::int32_t, 5> bonus{};
    const std::size_t main_size = distinct_plain(so.data(), main);
    const std::size_t bonus_size = distinct_plain(jackpot.data(), bonus);
    for (std::size_t n = 0; n < kPlainRows.size(); ++n) {
      const auto [from_bonus, p] = kPlainRows[n];
      if (p < (from_bonus ? bonus_size : main_size)) {
        write_label(labels[n], format_plain(from_bonus ? bonus[p] : main[p], 2).view());
      } else {
        write_label(labels[n], "--");
      }
    }
  }
};

void TimedDrawWaitingEngine(benchmark::State& state) {
  auto engine = make_engine();
  engine->open(kTimedScreen);
  for (auto _ : state) {
    engine->frame(kFrame);
  }
}

// A rolling phase lasts five seconds, 300 frames of 1/60 s. Every 240 frames the press's five
// seconds are given back by hand, so every timed frame is a rolling one; a reopen and a fresh
// press would have to be taken out of the timing, and pausing the timer costs more than a frame.
constexpr int kRollingFramesPerPress = 240;

void TimedDrawRollingEngine(benchmark::State& state) {
  auto engine = make_engine();
  engine->open(kTimedScreen);
  engine->press("DrawButton");
  auto& d = component<draw::TimedDraw>(*engine, kTimedType);
  int left = kRollingFramesPerPress;
  for (auto _ : state) {
    if (--left == 0) {
      d.timeshow = draw::TimedDraw::kRollSeconds;
      left = kRollingFramesPerPress;
    }
    engine->frame(kFrame);
  }
  if (!(d.timeshow > 0.0f)) {
    state.SkipWithError("the draw left its rolling phase");
  }
}

void TimedDrawRollingBare(benchmark::State& state) {
  PlainTimedDraw d;
  for (auto _ : state) {
    d.roll();
    benchmark::DoNotOptimize(d.labels);
  }
}

void TimedDrawRevealedEngine(benchmark::State& state) {
  auto engine = make_engine();
  engine->open(kTimedScreen);
  engine->press("DrawButton");
  engine->frame(6.0f);  // past the five seconds in one frame: revealed at once
  for (auto _ : state) {
    engine->frame(kFrame);
  }
  if (!(component<draw::TimedDraw>(*engine, kTimedType).timeshow < 0.0f)) {
    state.SkipWithError("the draw is not revealed");
  }
}

void TimedDrawRevealedBare(benchmark::State& state) {
  PlainTimedDraw d;
  for (auto _ : state) {
    // The pools are fixed, so without this the compiler could build the sequences once.
    benchmark::DoNotOptimize(d.so);
    benchmark::DoNotOptimize(d.jackpot);
    d.reveal();
    benchmark::DoNotOptimize(d.labels);
  }
}

// ---- digit walk ----

// Position p of the DC and Lo distinct sequences is cut into these digit fields (tens, units).
constexpr std::array<std::array<std::size_t, 2>, 7> kDCDigits{
    {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}, {10, 11}, {24, 25}}};
constexpr std::array<std::array<std::size_t, 2>, 7> kLoDigits{
    {{12, 13}, {14, 15}, {16, 17}, {18, 19}, {20, 21}, {22, 23}, {26, 27}}};

struct Point {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
};

// A twelve-row walk over the DC digits on the board of the screen: same pools, points, token
// start, speed and tolerance as the live screen. When the last row passes it goes back to row 1,
// so it walks for ever. The walk over the Lo digits is the same work on other fields. The pools
// never change once drawn, so the digit fields are cut once, as the controllers do: a frame is
// only the walk itself.
struct PlainWalk {
  std::array<std::int32_t, 30> so{};
  std::array<std::int32_t, 28> hs{};
  std::array<Point, 10> points{};
  Point token;
  float speed = 0.0f;
  float kc = 0.0f;
  std::size_t row = 1;
  std::array<std::string, 12> labels;

  PlainWalk() {
    auto engine = make_engine();
    engine->open(kWalkScreen);
    const auto& w = component<digitwalk::DigitWalk>(*engine, kWalkType);
    so = w.so;
    speed = w.speed;
    kc = w.kc;
    const host::Vec3 start = w.object().world_position();
    token = {start.x, start.y, start.z};
    for (std::size_t i = 0; i < points.size(); ++i) {
      const host::Vec3 p = engine->screen()->find("Point" + std::to_string(i))->world_position();
      points[i] = {p.x, p.y, p.z};
    }
    labels.fill("?");
    recompute();
  }

  void recompute() {
    std::array<std::int32_t, 15> dc{};
    std::array<std::int32_t, 15> lo{};
    const std::size_t dc_size = distinct_plain(so.data(), dc);
    const std::size_t lo_size = distinct_plain(so.data() + 15, lo);
    for (std::size_t p = 0; p < kDCDigits.size(); ++p) {
      const std::int32_t d = p < dc_size ? dc[p] : 0;
      const std::int32_t l = p < lo_size ? lo[p] : 0;
      hs[kDCDigits[p][0]] = d / 10;
      hs[kDCDigits[p][1]] = d % 10;
      hs[kLoDigits[p][0]] = l / 10;
      hs[kLoDigits[p][1]] = l % 10;
    }
  }

  // One frame: one row of the walk, then the steering steps. The second sequence of a screen
  // steers twice, the ended block's step coming first.
  void frame(float dt, int steers) {
    const std::int32_t digit = hs[row - 1];
    const Point target = points[static_cast<std::size_t>(digit)];
    for (int i = 1; i < steers; ++i) {
      steer(target, dt);
    }
    if (std::fabs(std::fabs(target.x) - std::fabs(token.x)) <= kc &&
        std::fabs(std::fabs(target.y) - std::fabs(token.y)) <= kc) {
      write_label(labels[row - 1], format_plain(digit, 1).view());
      row = row == labels.size() ? 1 : row + 1;
    }
    steer(target, dt);
  }

  void steer(const Point& target, float dt) {
    const float dx = target.x - token.x;
    const float dy = target.y - token.y;
    const float dz = target.z - token.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    float vx = 0.0f;
    float vy = 0.0f;
    float vz = 0.0f;
    if (length > 0.00001f) {
      vx = dx / length;
      vy = dy / length;
      vz = dz / length;
    }
    token.x = token.x + vx * speed * dt * 0.8f;
    token.y = token.y + vy * speed * dt * 0.8f;
    token.z = token.z + vz * speed * dt * 0.8f;
  }
};

void DigitWalkIdleEngine(benchmark::State& state) {
  auto engine = make_engine();
  engine->open(kWalkScreen);
  for (auto _ : state) {
    engine->frame(kFrame);
  }
}

// Keeps a sequence walking: when its last row has passed, its counter goes back to row 1 and it
// runs again, as the bare version wraps round. The token walks on from the last point, and the
// labels it writes again already show their digits. With second set, the timed walk is the Lo
// sequence after a whole DC sequence, when the ended DC block steers too.
void walk_engine(benchmark::State& state, bool second) {
  auto engine = make_engine();
  engine->open(kWalkScreen);
  auto& w = component<digitwalk::DigitWalk>(*engine, kWalkType);
  engine->press("DCButton");
  if (second) {
    for (int frames = 0; w.running; ++frames) {
      if (frames == 100000) {
        state.SkipWithError("the DC sequence does not end");
        return;
      }
      engine->frame(kFrame);
    }
    engine->press("LoButton");
  }
  std::int32_t& counter = second ? w.soht1 : w.soht;
  std::int64_t sequences = 0;
  for (auto _ : state) {
    if (!w.running) {
      counter = 1;
      w.running = true;
      ++sequences;
    }
    engine->frame(kFrame);
  }
  state.counters["sequences"] = static_cast<double>(sequences);
}

void DigitWalkWalkingFirstEngine(benchmark::State& state) { walk_engine(state, false); }
void DigitWalkWalkingSecondEngine(benchmark::State& state) { walk_engine(state, true); }

void walk_bare(benchmark::State& state, int steers) {
  PlainWalk w;
  for (auto _ : state) {
    benchmark::DoNotOptimize(w.hs);
    w.frame(kFrame, steers);
    benchmark::DoNotOptimize(w.token);
  }
}

void DigitWalkWalkingFirstBare(benchmark::State& state) { walk_bare(state, 1); }
void DigitWalkWalkingSecondBare(benchmark::State& state) { walk_bare(state, 2); }

// ---- loading ----

std::string screen_text(std::string_view name) {
  std::ifstream in(std::string(LOTTO_SCREENS_DIR) + "/" + std::string(name) + ".json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ParseScreen(benchmark::State& state, std::string_view name) {
  const std::string text = screen_text(name);
  const std::string file = std::string(name) + ".json";
  for (auto _ : state) {
    engine::Problems problems;
    auto data = engine::parse_screen(text, file, std::string(name), app::builtin_types(), problems);
    if (!data) {
      state.SkipWithError("the screen does not parse");
      break;
    }
    benchmark::DoNotOptimize(data);
  }
}

// Each open also closes the screen the previous one opened, as a replay does.
void OpenScreen(benchmark::State& state, std::string_view name) {
  auto engine = make_engine();
  for (auto _ : state) {
    if (!engine->open(name)) {
      state.SkipWithError("the screen does not open");
      break;
    }
  }
}

}  // namespace

BENCHMARK(TimedDrawWaitingEngine)->Name("TimedDrawFrame/Waiting/engine");
BENCHMARK(TimedDrawRollingEngine)->Name("TimedDrawFrame/Rolling/engine");
BENCHMARK(TimedDrawRollingBare)->Name("TimedDrawFrame/Rolling/bare");
BENCHMARK(TimedDrawRevealedEngine)->Name("TimedDrawFrame/Revealed/engine");
BENCHMARK(TimedDrawRevealedBare)->Name("TimedDrawFrame/Revealed/bare");

BENCHMARK(DigitWalkIdleEngine)->Name("DigitWalkFrame/Idle/engine");
BENCHMARK(DigitWalkWalkingFirstEngine)->Name("DigitWalkFrame/WalkingFirst/engine");
BENCHMARK(DigitWalkWalkingFirstBare)->Name("DigitWalkFrame/WalkingFirst/bare");
BENCHMARK(DigitWalkWalkingSecondEngine)->Name("DigitWalkFrame/WalkingSecond/engine");
BENCHMARK(DigitWalkWalkingSecondBare)->Name("DigitWalkFrame/WalkingSecond/bare");

BENCHMARK_CAPTURE(ParseScreen, PlayScreenOZlotto, kTimedScreen)
    ->Name("Load/Parse/PlayScreenOZlotto");
BENCHMARK_CAPTURE(ParseScreen, PlayScreen9dayso, kWalkScreen)->Name("Load/Parse/PlayScreen9dayso");
BENCHMARK_CAPTURE(OpenScreen, PlayScreenOZlotto, kTimedScreen)->Name("Load/Open/PlayScreenOZlotto");
BENCHMARK_CAPTURE(OpenScreen, PlayScreen9dayso, kWalkScreen)->Name("Load/Open/PlayScreen9dayso");
