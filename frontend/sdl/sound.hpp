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

enum class Cue { Tick, Reveal, Written };

// The samples of each cue, mono floats at `rate` a second, and a mixer of the cues that are
// sounding. No SDL here: the device pulls from mix() on its own thread, tests call it directly.
class Synth {
 public:
  static constexpr int kRate = 44100;
  Synth();
  void start(Cue cue);
  // Fills `out` with the next samples of everything sounding, mixed and kept within [-1, 1].
  void mix(float* out, std::size_t count);
  [[nodiscard]] const std::vector<float>& samples(Cue cue) const {
    return cues_[static_cast<std::size_t>(cue)];
  }

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    std::size_t at = 0;
  };
  std::array<std::vector<float>, 3> cues_;
  std::array<Voice, 8> voices_{};
};

class Sound {
 public:
  // Silent from the start if `mute`; otherwise the device opens when asked.
  explicit Sound(bool mute);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Starts opening the default audio device, once; without one the sound stays silent. It opens
  // on a thread of its own, asked once the window has shown its first frame: finding an audio
  // server or card can take tens of milliseconds, more than the whole start of the window. A cue
  // played before it is open is not heard. Cheap once asked: a turn of the loop asks each time.
  void open();
  void play(Cue cue);
  void toggle_mute() { muted_ = !muted_; }
  [[nodiscard]] bool muted() const { return muted_; }
  // Whether the cues can be heard once unmuted: a device is open, or still opening (the control
  // shows sound on until a device is known to be missing).
  [[nodiscard]] bool audible() const { return state_.load(std::memory_order_acquire) != kSilent; }
  [[nodiscard]] bool device_open() const { return state_.load(std::memory_order_acquire) == kOpen; }
  // Once, after an opening found no device: the line that says so, for the debug log; empty
  // before that, after it, and when muted from the start (nothing was asked of the device).
  std::string take_silence();
  // Waits for an opening that has started to finish.
  void wait();

 private:
  static constexpr int kOpening = 0;
  static constexpr int kOpen = 1;
  static constexpr int kSilent = 2;
  void open_device();
  static void pull(void* self, Uint8* stream, int bytes);
  std::optional<Synth> synth_;  // made by the opening thread, before the device pulls from it
  SDL_AudioDeviceID device_ = 0;
  std::string silence_;  // why no device opened, written before state_ turns silent
  bool told_ = false;
  std::atomic<int> state_{kOpening};
  bool muted_ = false;
  // An SDL thread rather than a std::thread: SDL frees what it keeps for a thread (its error
  // text) only for threads it started itself.
  SDL_Thread* opener_ = nullptr;
};

}  // namespace window
