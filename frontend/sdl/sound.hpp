#pragma once

// The window's sounds, made in code when the window opens: a soft tick for rolling numbers, a
// chime when a draw settles and a lighter one for each digit a walk writes. Played through SDL's
// audio; with no audio device, or muted, nothing sounds and nothing else changes.

#include <array>
#include <cstdint>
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
  // Opens the default audio device unless `mute`; without one the sound stays silent.
  explicit Sound(bool mute);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  void play(Cue cue);
  void toggle_mute() { muted_ = !muted_; }
  [[nodiscard]] bool muted() const { return muted_; }
  // Whether a device is open: the cues can be heard once unmuted.
  [[nodiscard]] bool audible() const { return device_ != 0; }

 private:
  static void pull(void* self, Uint8* stream, int bytes);
  Synth synth_;
  SDL_AudioDeviceID device_ = 0;
  bool muted_ = false;
  bool subsystem_ = false;
};

}  // namespace window
