#include "frontend/sdl/sound.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace window {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A sum of decaying sines: partials {frequency, level, decay per second}.
struct Partial {
  double frequency;
  double level;
  double decay;
};

std::vector<float> tone(double seconds, std::initializer_list<Partial> partials, double attack) {
  const auto n = static_cast<std::size_t>(seconds * Synth::kRate);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / Synth::kRate;
    double v = 0.0;
    for (const Partial& p : partials) {
      v += p.level * std::exp(-p.decay * t) * std::sin(2.0 * kPi * p.frequency * t);
    }
    // A short rise, so no cue starts with a click of its own.
    const double rise = std::min(1.0, t / attack);
    // And the last few milliseconds fade out to silence.
    const double fall = std::min(1.0, static_cast<double>(n - i) / (0.004 * Synth::kRate));
    out[i] = static_cast<float>(v * rise * fall);
  }
  return out;
}

}  // namespace

Synth::Synth() {
  // A soft wooden tick: short, high and quiet, well under the chimes.
  cues_[static_cast<std::size_t>(Cue::Tick)] =
      tone(0.03, {{1900.0, 0.16, 160.0}, {3100.0, 0.06, 220.0}}, 0.001);
  // A bell-like chord for the settle of a whole draw.
  cues_[static_cast<std::size_t>(Cue::Reveal)] =
      tone(1.1, {{784.0, 0.22, 3.5}, {988.0, 0.16, 3.8}, {1175.0, 0.14, 4.2}, {2352.0, 0.05, 7.0}},
           0.004);
  // One lighter note for each digit a walk writes.
  cues_[static_cast<std::size_t>(Cue::Written)] =
      tone(0.35, {{1319.0, 0.18, 9.0}, {2637.0, 0.05, 14.0}}, 0.002);
}

void Synth::start(Cue cue) {
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (v.samples == nullptr) {
      slot = &v;
      break;
    }
    if (v.at > slot->at) {
      slot = &v;  // all busy: the one nearest its end gives way
    }
  }
  slot->samples = &samples(cue);
  slot->at = 0;
}

void Synth::mix(float* out, std::size_t count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : voices_) {
    if (v.samples == nullptr) {
      continue;
    }
    const std::size_t n = std::min(count, v.samples->size() - v.at);
    for (std::size_t i = 0; i < n; ++i) {
      out[i] += (*v.samples)[v.at + i];
    }
    v.at += n;
    if (v.at >= v.samples->size()) {
      v = Voice{};
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
}

namespace {

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
void ignore_alsa(const char* /*file*/, int /*line*/, const char* /*function*/, int /*error*/,
                 const char* /*format*/, ...) {}
#endif

// ALSA writes its own complaints to standard error (eight lines, on a machine without a sound
// card) before SDL can say that it found no device. Its error handler is set to one that keeps
// quiet, in the very library SDL loads by the same name: SDL's one reason is what the window
// tells, on the debug log. The library stays loaded, as SDL's use of it does.
void quiet_alsa() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) {
    return;  // no ALSA, no complaints
  }
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (void* set = dlsym(alsa, "snd_lib_error_set_handler"); set != nullptr) {
    reinterpret_cast<SetHandler>(set)(&ignore_alsa);
  }
#endif
}

}  // namespace

Sound::Sound(bool mute) : muted_(mute) {
  if (mute) {
    state_.store(kSilent, std::memory_order_release);
  }
}

void Sound::open() {
  if (state_.load(std::memory_order_acquire) == kOpening && opener_ == nullptr) {
    opener_ = SDL_CreateThread(
        [](void* self) {
          static_cast<Sound*>(self)->open_device();
          return 0;
        },
        "lotto audio", this);
    if (opener_ == nullptr) {
      open_device();  // where there are no threads (a browser's page), here and now
    }
  }
}

void Sound::open_device() {
  // The audio subsystem, once up, stays up for the rest of the process: closing it waits out the
  // thread SDL keeps watching for devices (a tenth of a second under ALSA), which a closing window
  // has no need to wait for, and a window opened later finds it ready.
  static const bool subsystem = (quiet_alsa(), SDL_InitSubSystem(SDL_INIT_AUDIO) == 0);
  if (!subsystem) {
    silence_ = std::string("no audio (") + SDL_GetError() + "); the window plays silent";
    state_.store(kSilent, std::memory_order_release);
    return;  // no sound: the game plays on in silence
  }
  synth_.emplace();
  SDL_AudioSpec want{};
  want.freq = Synth::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 512;  // about 12 ms: a tick lands with its frame
  want.callback = &Sound::pull;
  want.userdata = this;
  SDL_AudioSpec got{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
  if (device_ == 0) {
    silence_ = std::string("no audio device (") + SDL_GetError() + "); the window plays silent";
    state_.store(kSilent, std::memory_order_release);
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
  state_.store(kOpen, std::memory_order_release);
}

std::string Sound::take_silence() {
  if (told_ || state_.load(std::memory_order_acquire) != kSilent) {
    return {};
  }
  told_ = true;
  return silence_;
}

void Sound::wait() {
  if (opener_ != nullptr) {
    SDL_WaitThread(opener_, nullptr);
    opener_ = nullptr;
  }
}

Sound::~Sound() {
  wait();
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
  }
}

void Sound::pull(void* self, Uint8* stream, int bytes) {
  auto* sound = static_cast<Sound*>(self);
  sound->synth_->mix(reinterpret_cast<float*>(stream),
                     static_cast<std::size_t>(bytes) / sizeof(float));
}

void Sound::play(Cue cue) {
  if (muted_ || state_.load(std::memory_order_acquire) != kOpen) {
    return;
  }
  SDL_LockAudioDevice(device_);
  synth_->start(cue);
  SDL_UnlockAudioDevice(device_);
}

}  // namespace window
