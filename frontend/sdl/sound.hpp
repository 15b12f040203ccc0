#pragma once

// The window's sounds, made in code when the window opens: a soft tick for rolling numbers, a
// chime when a draw settles and a lighter one for each digit a walk writes. Played through SDL's
// audio; with no audio device, or muted, nothing sounds and nothing else changes.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

// Ball is one ball settling in a reveal, on a rising scale by its place (play's `step`).
// Win follows a reveal whose ticket matched: its step, 0 to kWinSteps - 1, grows with the share
// of the ticket that came up.
enum class Cue { Tick, Reveal, Written, Click, Ball, Win };

// The samples of each cue, mono floats at `rate` a second, and a mixer of the cues that are
// sounding. No SDL here: the device pulls from mix() on its own thread, tests call it directly.
class Synth {
 public:
  static constexpr int kRate = 44100;
  Synth();
  static constexpr int kBallSteps = 9;  // the balls of the largest draw, each its own note
  static constexpr int kWinSteps = 3;   // a few matched, half or more, the whole ticket
  void start(Cue cue, int step = 0);
  // Fills `out` with the next samples of everything sounding, mixed and kept within [-1, 1].
  void mix(float* out, std::size_t count);
  // Samples until every voice has ended (0 when none sounds).
  [[nodiscard]] std::size_t remaining() const;
  void clear() { voices_ = {}; }
  [[nodiscard]] const std::vector<float>& samples(Cue cue, int step = 0) const;

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    std::size_t at = 0;
  };
  std::array<std::vector<float>, 4> cues_;
  std::array<std::vector<float>, kBallSteps> balls_;
  std::array<std::vector<float>, kWinSteps> wins_;
  std::array<Voice, 8> voices_{};
};

class Sound {
 public:
  // Silent from the start if `mute`; otherwise the device opens for the first cue.
  explicit Sound(bool mute);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Sounds a cue. The device is open only while something sounds: the first cue opens it (on a
  // thread of its own where there are threads: finding an audio server or card can take tens of
  // milliseconds) and plays once it is open; a page's audio is so made on the player's first tap,
  // as browsers expect. Without a device the sound stays silent and nothing else changes.
  void play(Cue cue, int step = 0);
  // Whether a cue is playing, or waiting for the device to open.
  [[nodiscard]] bool sounding() const;
  // Seconds until the last cue sounding has played out through the device.
  [[nodiscard]] double seconds_left() const;
  // Closes the device, and the audio subsystem with its device watch, once nothing sounds: an
  // open device pulls samples many times a second even when they are silence.
  void rest();
  // Muting also silences what is sounding at once.
  void toggle_mute();
  [[nodiscard]] bool muted() const { return muted_; }
  // Whether the cues can be heard once unmuted: no device has been found missing (the control
  // shows sound on until one is).
  [[nodiscard]] bool audible() const { return state_.load(std::memory_order_acquire) != kSilent; }
  [[nodiscard]] bool device_open() const { return state_.load(std::memory_order_acquire) == kOpen; }
  // Once, after an opening found no device: the line that says so, for the debug log; empty
  // before that, after it, and when muted from the start (nothing was asked of the device).
  std::string take_silence();
  // Waits for an opening or closing under way to finish.
  void wait();
  // Devices opened so far.
  [[nodiscard]] int openings() const { return openings_.load(std::memory_order_acquire); }

 private:
  static constexpr int kClosed = 0;
  static constexpr int kOpen = 1;
  static constexpr int kSilent = 2;
  // Opens or closes the device as `want_open_` says, on the worker thread (or here without one).
  void settle_device(bool open);
  bool open_device();
  void close_device(bool quit_subsystem);
  void ask(bool open);
  static int work(void* self);
  static void pull(void* self, Uint8* stream, int bytes);
  // Made with the first cue: the samples take a few milliseconds to compute, which the start of
  // the window has no need to spend.
  std::optional<Synth> synth_;
  SDL_mutex* synth_lock_ = nullptr;  // the synth between play() and the device's thread
  SDL_AudioDeviceID device_ = 0;
  int device_samples_ = 0;  // of one buffer of the open device
  std::atomic<int> state_{kClosed};
  std::atomic<int> openings_{0};
  bool muted_ = false;
  std::string silence_;  // why there is no sound, once known (set before state_ turns silent)
  bool told_ = false;
  // The worker that opens and closes the device. An SDL thread rather than a std::thread: SDL
  // frees what it keeps for a thread (its error text) only for threads it started itself.
  SDL_Thread* worker_ = nullptr;
  SDL_mutex* lock_ = nullptr;
  SDL_cond* asked_ = nullptr;
  bool want_open_ = false;  // under lock_
  bool is_open_ = false;    // under lock_: what the worker last made of it
  bool stop_ = false;       // under lock_
  // False where no thread can start (a page): the work is done inline.
  bool threads_ = true;
  // A page's SDL is built without threads (threads there would need the page served
  // cross-origin isolated): its audio runs from the browser's own audio processing, which calls
  // the device's callback on the page's one thread, and the device opens inline with no
  // condition variable, which such an SDL cannot make.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  static constexpr bool kThreads = false;
#else
  static constexpr bool kThreads = true;
#endif
};

}  // namespace window
