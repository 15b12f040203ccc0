// Once a screen is running, its frame steps make no heap allocation. This binary replaces every
// global allocation function with a counting one on top of malloc, so anything in a frame step
// that reaches the heap (a growing vector, a string past its inline buffer, a shared control
// block) shows up as a count. A frame step here is the engine's whole frame: the advertising
// service's host time and every component's frame step.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/app.hpp"
#include "digitwalk/controller.hpp"
#include "draw/timed_draw.hpp"
#include "engine/engine.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

std::atomic<std::uint64_t> allocation_count{0};
std::atomic<std::uint64_t> release_count{0};

void release(void* p) noexcept {
  if (p != nullptr) {
    release_count.fetch_add(1, std::memory_order_relaxed);
  }
  std::free(p);
}

void* counted(std::size_t size) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request still needs a unique pointer.
  return std::malloc(size == 0 ? 1 : size);
}

void* counted_aligned(std::size_t size, std::align_val_t alignment) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  // posix_memalign wants a power of two that is a multiple of sizeof(void*); aligned_alloc would
  // also want the size to be a multiple of the alignment, which ASan enforces.
  auto align = static_cast<std::size_t>(alignment);
  if (align < sizeof(void*)) {
    align = sizeof(void*);
  }
  void* p = nullptr;
  if (posix_memalign(&p, align, size == 0 ? 1 : size) != 0) {
    return nullptr;
  }
  return p;
}

void* or_throw(void* p) {
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return or_throw(counted(size)); }
void* operator new[](std::size_t size) { return or_throw(counted(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return or_throw(counted_aligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return or_throw(counted_aligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return counted_aligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return counted_aligned(size, alignment);
}

// Every allocation above comes from malloc, so free is the matching release; g++ cannot see that
// through the replaced operators once they are inlined into their callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { release(p); }

namespace {

std::uint64_t allocations() { return allocation_count.load(std::memory_order_relaxed); }

// Heap allocations made while f runs. Nothing of the test framework runs inside f.
template <class F>
std::uint64_t allocations_during(F&& f) {
  const std::uint64_t before = allocations();
  f();
  return allocations() - before;
}

// ---- the counter itself ----

constexpr std::size_t kOverAligned = 64;

// Each case allocates once by one form and frees by a matching form. The allocation functions
// are called directly, as no compiler may leave out such a call (a new-expression it may).
struct AllocationForm {
  const char* name;
  void* (*allocate)();
  void (*release)(void*);
  std::size_t alignment;
};

const AllocationForm kForms[] = {
    {"new", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p); }, 1},
    {"new_sized_delete", [] { return ::operator new(24); },
     [](void* p) { ::operator delete(p, 24); }, 1},
    {"new_array", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }, 1},
    {"new_array_sized_delete", [] { return ::operator new[](24); },
     [](void* p) { ::operator delete[](p, 24); }, 1},
    {"new_zero_bytes", [] { return ::operator new(0); }, [](void* p) { ::operator delete(p); }, 1},
    {"new_nothrow", [] { return ::operator new(24, std::nothrow); },
     [](void* p) { ::operator delete(p, std::nothrow); }, 1},
    {"new_array_nothrow", [] { return ::operator new[](24, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::nothrow); }, 1},
    {"new_aligned", [] { return ::operator new (24, std::align_val_t{kOverAligned}); },
     [](void* p) { ::operator delete (p, std::align_val_t{kOverAligned}); }, kOverAligned},
    {"new_aligned_sized_delete", [] { return ::operator new (24, std::align_val_t{kOverAligned}); },
     [](void* p) { ::operator delete (p, 24, std::align_val_t{kOverAligned}); }, kOverAligned},
    {"new_array_aligned", [] { return ::operator new[](24, std::align_val_t{kOverAligned}); },
     [](void* p) { ::operator delete[](p, std::align_val_t{kOverAligned}); }, kOverAligned},
    {"new_array_aligned_sized_delete",
     [] { return ::operator new[](24, std::align_val_t{kOverAligned}); },
     [](void* p) { ::operator delete[](p, 24, std::align_val_t{kOverAligned}); }, kOverAligned},
    {"new_aligned_nothrow",
     [] { return ::operator new (24, std::align_val_t{kOverAligned}, std::nothrow); },
     [](void* p) { ::operator delete (p, std::align_val_t{kOverAligned}, std::nothrow); },
     kOverAligned},
    {"new_array_aligned_nothrow",
     [] { return ::operator new[](24, std::align_val_t{kOverAligned}, std::nothrow); },
     [](void* p) { ::operator delete[](p, std::align_val_t{kOverAligned}, std::nothrow); },
     kOverAligned},
};

void PrintTo(const AllocationForm& form, std::ostream* os) { *os << form.name; }

class AllocationCounter : public ::testing::TestWithParam<AllocationForm> {};

TEST_P(AllocationCounter, CountsOneAllocationOfEachForm) {
  const AllocationForm& form = GetParam();
  void* p = nullptr;
  EXPECT_EQ(allocations_during([&] { p = form.allocate(); }), 1u);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % form.alignment, 0u);
  EXPECT_EQ(allocations_during([&] { form.release(p); }), 0u);
}

INSTANTIATE_TEST_SUITE_P(Forms, AllocationCounter, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// Label texts live in std::string; the widest text a component writes ("-2147483648") and every
// text up to 15 characters fit its inline buffer, so rewriting a label never reaches the heap.
// A text that does not fit is counted, which shows that string storage goes through the counter.
std::string label_text;

TEST(AllocationCounter, SeesStringStorageOnlyPastTheInlineBuffer) {
  label_text = "??";
  const std::string longest_inline(std::string().capacity(), '7');
  EXPECT_EQ(allocations_during([&] { label_text.assign(longest_inline); }), 0u);
#ifndef __EMSCRIPTEN__
  // libstdc++ keeps 15 characters inline, the longest integer text among them; the web build's
  // libc++ on 32-bit WebAssembly keeps 10.
  EXPECT_EQ(allocations_during([] { label_text.assign("-2147483648"); }), 0u);
  EXPECT_EQ(allocations_during([] { label_text.assign("123456789012345"); }), 0u);
#endif
  EXPECT_GE(allocations_during([] { label_text.assign(100, 'x'); }), 1u);
  std::string().swap(label_text);
}

// ---- frame steps of running screens ----

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kSeed = 2024;
constexpr int kWarmUpFrames = 3;
constexpr int kManyFrames = 1000;
// Frames of 1/60 s that stay well inside the five seconds of rolling, warm-up included.
constexpr int kRollingFrames = 200;
// A whole sequence takes a few hundred frames on the shipped boards.
constexpr int kSequenceFrameCap = 20000;

// Where the random integers come from: the seeded twister, or a stream of nothing but 1, which
// gives pools of one distinct value, so the reveal and the walk take their paths for positions
// that a distinct sequence lacks.
enum class Source { Seeded, AllOnes };

// The app wired as a player gets it, advertising service included: its adverts arrive during the
// frames counted, about a second after the screen opens.
std::unique_ptr<app::App> app_from(Source source) {
  app::Setup setup = source_setup();
  if (source == Source::Seeded) {
    setup.seed = kSeed;
  } else {
    // Enough for the creation step (each short pool draws on until it gives up) and a whole
    // rolling phase of nine labels.
    setup.random_values = std::vector<std::int32_t>(12000, 1);
  }
  return make_app(setup, Home::Closed);
}

template <class C>
C& component(const engine::Engine& engine, std::string_view type) {
  const engine::LiveComponent* live = engine.screen()->first_of(type);
  EXPECT_NE(live, nullptr) << type;
  return static_cast<C&>(*live->component);
}

std::vector<std::string> label_texts(const engine::Engine& engine) {
  std::vector<std::string> texts;
  for (const auto* object : engine.screen()->objects()) {
    if (object->label) {
      texts.emplace_back(object->label->text());
    }
  }
  return texts;
}

std::uint64_t frames_counted(engine::Engine& engine, int frames) {
  return allocations_during([&] {
    for (int i = 0; i < frames; ++i) {
      engine.frame(kFrame);
    }
  });
}

std::string source_name(Source source) { return source == Source::Seeded ? "Seeded" : "AllOnes"; }
void PrintTo(Source source, std::ostream* os) { *os << source_name(source); }

// ---- timed draw ----

struct TimedScreen {
  const char* screen;
  const char* type;
};

const TimedScreen kTimedScreens[] = {
    {"PlayScreenOZlotto", "Hienso9soVL1"},
    {"PlayScreen", "Hienso9sovietlott"},
};

enum class TimedPhase { Waiting, Rolling, Revealed };

std::string phase_name(TimedPhase phase) {
  switch (phase) {
    case TimedPhase::Waiting:
      return "Waiting";
    case TimedPhase::Rolling:
      return "Rolling";
    case TimedPhase::Revealed:
      return "Revealed";
  }
  return "";
}

void PrintTo(const TimedScreen& s, std::ostream* os) { *os << s.screen << " (" << s.type << ")"; }
void PrintTo(TimedPhase phase, std::ostream* os) { *os << phase_name(phase); }

class TimedDrawFrameStep
    : public ::testing::TestWithParam<std::tuple<TimedScreen, TimedPhase, Source>> {};

TEST_P(TimedDrawFrameStep, MakesNoHeapAllocation) {
  const auto& [screen, phase, source] = GetParam();
  auto app = app_from(source);
  ASSERT_NE(app, nullptr);
  engine::Engine* engine = &app->engine();
  ASSERT_TRUE(engine->open(screen.screen));
  auto& draw = component<draw::TimedDraw>(*engine, screen.type);
  if (phase != TimedPhase::Waiting) {
    ASSERT_EQ(engine->press("DrawButton"), engine::Engine::Route::Called);
  }
  if (phase == TimedPhase::Revealed) {
    engine->frame(6.0f);  // past the five seconds at once
  }
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine->frame(kFrame);
  }
  const auto before = label_texts(*engine);
  const int frames = phase == TimedPhase::Rolling ? kRollingFrames : kManyFrames;

  EXPECT_EQ(frames_counted(*engine, frames), 0u);

  // The frames counted were all of the phase named.
  switch (phase) {
    case TimedPhase::Waiting:
      EXPECT_FALSE(draw.click);
      EXPECT_EQ(label_texts(*engine), before);
      break;
    case TimedPhase::Rolling:
      EXPECT_TRUE(draw.click);
      EXPECT_GT(draw.timeshow, 0.0f);
      break;
    case TimedPhase::Revealed:
      EXPECT_LT(draw.timeshow, 0.0f);
      EXPECT_EQ(label_texts(*engine), before);
      for (std::size_t n = 0; n < draw.table().rows.size(); ++n) {
        EXPECT_NE(draw.text[n]->text(), "??") << "text" << n;
      }
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedScreens, TimedDrawFrameStep,
                         ::testing::Combine(::testing::ValuesIn(kTimedScreens),
                                            ::testing::Values(TimedPhase::Waiting,
                                                              TimedPhase::Rolling,
                                                              TimedPhase::Revealed),
                                            ::testing::Values(Source::Seeded, Source::AllOnes)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).screen) + "_" +
                                  phase_name(std::get<1>(info.param)) + "_" +
                                  source_name(std::get<2>(info.param));
                         });

// ---- digit walk ----

struct WalkScreen {
  const char* screen;
  const char* type;
};

const WalkScreen kWalkScreens[] = {
    {"PlayScreen9dayso", "Conquay"},
    {"PlayScreen9dayso1", "Conquay1"},
    {"PlayScreen9dayso2", "Conquay2"},
};

// Idle, or walking the first or the second sequence; the walks in both orders, since the second
// sequence steers twice per frame and the two orders interleave their blocks differently.
enum class WalkPhase { Idle, DCFirst, LoFirst, LoSecond, DCSecond };

std::string phase_name(WalkPhase phase) {
  switch (phase) {
    case WalkPhase::Idle:
      return "Idle";
    case WalkPhase::DCFirst:
      return "WalkingFirst_DC";
    case WalkPhase::LoFirst:
      return "WalkingFirst_Lo";
    case WalkPhase::LoSecond:
      return "WalkingSecond_Lo";
    case WalkPhase::DCSecond:
      return "WalkingSecond_DC";
  }
  return "";
}

void PrintTo(const WalkScreen& s, std::ostream* os) { *os << s.screen << " (" << s.type << ")"; }
void PrintTo(WalkPhase phase, std::ostream* os) { *os << phase_name(phase); }

class DigitWalkFrameStep
    : public ::testing::TestWithParam<std::tuple<WalkScreen, WalkPhase, Source>> {};

TEST_P(DigitWalkFrameStep, MakesNoHeapAllocation) {
  const auto& [screen, phase, source] = GetParam();
  auto app = app_from(source);
  ASSERT_NE(app, nullptr);
  engine::Engine* engine = &app->engine();
  ASSERT_TRUE(engine->open(screen.screen));
  auto& walk = component<digitwalk::DigitWalk>(*engine, screen.type);

  if (phase == WalkPhase::Idle) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
      engine->frame(kFrame);
    }
    const host::Vec3 token = walk.object().world_position();
    const auto before = label_texts(*engine);
    EXPECT_EQ(frames_counted(*engine, kManyFrames), 0u);
    EXPECT_FALSE(walk.running);
    EXPECT_EQ(walk.object().world_position(), token);
    EXPECT_EQ(label_texts(*engine), before);
    return;
  }

  const bool second = phase == WalkPhase::LoSecond || phase == WalkPhase::DCSecond;
  const bool dc = phase == WalkPhase::DCFirst || phase == WalkPhase::DCSecond;
  if (second) {
    // The other sequence first, uncounted, to its end.
    ASSERT_EQ(engine->press(dc ? "LoButton" : "DCButton"), engine::Engine::Route::Called);
    for (int i = 0; walk.running && i < kSequenceFrameCap; ++i) {
      engine->frame(kFrame);
    }
    ASSERT_FALSE(walk.running) << "the first sequence did not end";
  }
  ASSERT_EQ(engine->press(dc ? "DCButton" : "LoButton"), engine::Engine::Route::Called);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    engine->frame(kFrame);
  }
  ASSERT_TRUE(walk.running) << "the sequence ended within the warm-up";
  const auto before = label_texts(*engine);

  int frames = 0;
  const std::uint64_t counted = allocations_during([&] {
    for (; walk.running && frames < kSequenceFrameCap; ++frames) {
      engine->frame(kFrame);
    }
  });
  EXPECT_EQ(counted, 0u) << "over " << frames << " frames";

  // The frames counted walked the sequence to its last row.
  EXPECT_FALSE(walk.running);
  const auto rows = static_cast<std::int32_t>((dc ? walk.table().dc : walk.table().lo).size());
  EXPECT_EQ(dc ? walk.soht : walk.soht1, rows + 1);
  EXPECT_NE(label_texts(*engine), before);
}

INSTANTIATE_TEST_SUITE_P(
    ShippedScreens, DigitWalkFrameStep,
    ::testing::Combine(::testing::ValuesIn(kWalkScreens),
                       ::testing::Values(WalkPhase::Idle, WalkPhase::DCFirst, WalkPhase::LoFirst,
                                         WalkPhase::LoSecond, WalkPhase::DCSecond),
                       ::testing::Values(Source::Seeded, Source::AllOnes)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).screen) + "_" +
             phase_name(std::get<1>(info.param)) + "_" + source_name(std::get<2>(info.param));
    });

// ---- replays ----

// Blocks alive on the heap: what replays must leave as they found it.
std::int64_t live_blocks() {
  return static_cast<std::int64_t>(allocation_count.load()) -
         static_cast<std::int64_t>(release_count.load());
}

TEST(Replays, LeaveAsManyLiveHeapBlocksAsBefore) {
  auto app = app_from(Source::Seeded);
  ASSERT_NE(app, nullptr);
  auto& engine = app->engine();
  const char* play[] = {"PlayScreen",           "PlayScreen1",        "PlayScreenOZlotto",
                        "PlayScreenPowerLotto", "PlayScreenOZlotto1", "PlayScreenOZlotto2",
                        "PlayScreen9dayso",     "PlayScreen9dayso1",  "PlayScreen9dayso2",
                        "PlayScreen9dayso3",    "PlayScreen9dayso1a", "PlayScreen9dayso1b"};
  // One round plays every screen with its adverts filling or failing and the draw running.
  const auto round = [&](int replays) {
    for (const char* screen : play) {
      engine.open(screen);
      for (int i = 0; i < replays; ++i) {
        engine.press("DrawButton");
        engine.press("DCButton");
        for (int f = 0; f < 30; ++f) {
          engine.frame(kFrame);
        }
        (i % 2 == 0 ? app->ads().fill_pending() : app->ads().fail_pending());
        engine.press("AdButton");
        app->ads().close_interstitial();
        engine.press("ReplayButton");
        engine.frame(kFrame);
      }
      engine.take_log();
    }
    engine.open(0);
  };
  round(2);  // first openings fill the caches that live as long as the app
  const std::int64_t before = live_blocks();
  round(20);
  EXPECT_EQ(live_blocks(), before);
  EXPECT_EQ(app->ads().live_adverts(), 0u);  // home carries no adverts
}

}  // namespace
