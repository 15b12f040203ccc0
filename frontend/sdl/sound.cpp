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
  // A press: a soft, low click, shorter than the tick.
  cues_[static_cast<std::size_t>(Cue::Click)] =
      tone(0.025, {{900.0, 0.12, 200.0}, {1800.0, 0.04, 260.0}}, 0.0008);
  // The balls of a reveal, each a bell note a step up a major pentatonic scale from the last.
  static constexpr double kSteps[kBallSteps] = {0, 2, 4, 7, 9, 12, 14, 16, 19};
  for (std::size_t i = 0; i < balls_.size(); ++i) {
    const double f = 523.25 * std::pow(2.0, kSteps[i] / 12.0);
    balls_[i] = tone(0.5, {{f, 0.17, 6.0}, {f * 2.0, 0.05, 10.0}, {f * 3.0, 0.02, 14.0}}, 0.003);
  }
  // A ticket that matched: a major chord over the reveal's, fuller and longer the more came up.
  wins_[0] = tone(0.9, {{1047.0, 0.12, 4.0}, {1319.0, 0.10, 4.5}}, 0.006);
  wins_[1] = tone(1.4, {{1047.0, 0.12, 2.8}, {1319.0, 0.11, 3.0}, {1568.0, 0.10, 3.2}}, 0.006);
  wins_[2] = tone(2.2,
                  {{1047.0, 0.12, 1.8},
                   {1319.0, 0.11, 2.0},
                   {1568.0, 0.10, 2.2},
                   {2093.0, 0.08, 2.6},
                   {523.25, 0.10, 1.6}},
                  0.006);
}

const std::vector<float>& Synth::samples(Cue cue, int step) const {
  if (cue == Cue::Ball) {
    return balls_[static_cast<std::size_t>(std::clamp(step, 0, kBallSteps - 1))];
  }
  if (cue == Cue::Win) {
    return wins_[static_cast<std::size_t>(std::clamp(step, 0, kWinSteps - 1))];
  }
  return cues_[static_cast<std::size_t>(cue)];
}

void Synth::start(Cue cue, int step) {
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
  slot->samples = &samples(cue, step);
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
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (alsa == nullptr) {
      return true;  // no ALSA, no complaints
    }
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* set = dlsym(alsa, "snd_lib_error_set_handler"); set != nullptr) {
      reinterpret_cast<SetHandler>(set)(&ignore_alsa);
    }
    return true;
  }();
  (void)done;
#endif
}

}  // namespace

std::size_t Synth::remaining() const {
  std::size_t most = 0;
  for (const Voice& v : voices_) {
    if (v.samples != nullptr) {
      most = std::max(most, v.samples->size() - v.at);
    }
  }
  return most;
}

Sound::Sound(bool mute) : muted_(mute), threads_(kThreads) {
  if (mute) {
    // Muted from the start: no device is ever opened, and the control shows sound off.
    state_.store(kSilent, std::memory_order_release);
    return;
  }
  // Where SDL has no threads its mutexes lock nothing, which is all that is needed there: the
  // device's callback then runs on the one thread too, between the page's frames.
  synth_lock_ = SDL_CreateMutex();
  lock_ = SDL_CreateMutex();
  if (threads_) {
    asked_ = SDL_CreateCond();
  }
  if (synth_lock_ == nullptr || lock_ == nullptr || (threads_ && asked_ == nullptr)) {
    state_.store(kSilent, std::memory_order_release);
  }
}

void Sound::toggle_mute() {
  muted_ = !muted_;
  if (muted_ && synth_lock_ != nullptr) {
    // What is still sounding stops now, not at the end of its chord.
    SDL_LockMutex(synth_lock_);
    if (synth_) {
      synth_->clear();
    }
    SDL_UnlockMutex(synth_lock_);
  }
}

Sound::~Sound() {
  if (worker_ != nullptr) {
    SDL_LockMutex(lock_);
    stop_ = true;
    SDL_CondSignal(asked_);
    SDL_UnlockMutex(lock_);
    SDL_WaitThread(worker_, nullptr);
  }
  // The subsystem stays up: quitting it waits out the thread SDL keeps watching for devices (a
  // tenth of a second under ALSA), which a closing window has no need to wait for, and a window
  // opened later finds it ready.
  close_device(false);
  if (asked_ != nullptr) {
    SDL_DestroyCond(asked_);
  }
  if (lock_ != nullptr) {
    SDL_DestroyMutex(lock_);
  }
  if (synth_lock_ != nullptr) {
    SDL_DestroyMutex(synth_lock_);
  }
}

void Sound::play(Cue cue, int step) {
  if (muted_ || state_.load(std::memory_order_acquire) == kSilent) {
    return;
  }
  SDL_LockMutex(synth_lock_);
  if (!synth_) {
    synth_.emplace();
  }
  synth_->start(cue, step);
  SDL_UnlockMutex(synth_lock_);
  ask(true);
}

bool Sound::sounding() const {
  if (synth_lock_ == nullptr || state_.load(std::memory_order_acquire) == kSilent) {
    return false;
  }
  SDL_LockMutex(synth_lock_);
  const bool playing = synth_ && synth_->remaining() > 0;
  SDL_UnlockMutex(synth_lock_);
  return playing;
}

double Sound::seconds_left() const {
  if (!sounding()) {
    return 0.0;
  }
  SDL_LockMutex(synth_lock_);
  const std::size_t left = synth_->remaining();
  SDL_UnlockMutex(synth_lock_);
  // And what the device holds in its buffers: two of them, as SDL feeds it.
  return static_cast<double>(left + 2 * static_cast<std::size_t>(device_samples_)) / Synth::kRate;
}

std::string Sound::take_silence() {
  if (told_ || state_.load(std::memory_order_acquire) != kSilent) {
    return {};
  }
  told_ = true;
  return silence_;
}

void Sound::wait() {
  if (worker_ == nullptr) {
    return;
  }
  SDL_LockMutex(lock_);
  while (want_open_ != is_open_ && state_.load(std::memory_order_acquire) != kSilent) {
    SDL_CondWait(asked_, lock_);
  }
  SDL_UnlockMutex(lock_);
}

void Sound::rest() {
  if (state_.load(std::memory_order_acquire) == kSilent || sounding()) {
    return;
  }
  ask(false);
}

void Sound::ask(bool open) {
  SDL_LockMutex(lock_);
  if (want_open_ == open) {
    SDL_UnlockMutex(lock_);
    return;
  }
  want_open_ = open;
  if (worker_ == nullptr && threads_) {
    worker_ = SDL_CreateThread(&Sound::work, "lotto audio", this);
    threads_ = worker_ != nullptr;
  }
  if (threads_) {
    SDL_CondSignal(asked_);
    SDL_UnlockMutex(lock_);
    return;
  }
  SDL_UnlockMutex(lock_);
  settle_device(open);  // where there are no threads (a browser's page), here and now
}

int Sound::work(void* self) {
  auto* sound = static_cast<Sound*>(self);
  SDL_LockMutex(sound->lock_);
  for (;;) {
    while (!sound->stop_ && sound->want_open_ == sound->is_open_) {
      SDL_CondWait(sound->asked_, sound->lock_);
    }
    if (sound->stop_) {
      break;
    }
    const bool open = sound->want_open_;
    SDL_UnlockMutex(sound->lock_);
    sound->settle_device(open);
    SDL_LockMutex(sound->lock_);
    SDL_CondBroadcast(sound->asked_);  // for wait()
  }
  SDL_UnlockMutex(sound->lock_);
  return 0;
}

void Sound::settle_device(bool open) {
  bool now_open = false;
  if (open) {
    now_open = open_device();
    if (!now_open) {
      // No sound here: the game plays on in silence, and the cues waiting for it are dropped.
      SDL_LockMutex(synth_lock_);
      synth_->clear();
      SDL_UnlockMutex(synth_lock_);
      close_device(true);
      state_.store(kSilent, std::memory_order_release);
    }
  } else {
    close_device(true);
  }
  SDL_LockMutex(lock_);
  is_open_ = now_open;
  if (!now_open) {
    want_open_ = false;
  }
  SDL_UnlockMutex(lock_);
}

bool Sound::open_device() {
  if (device_ != 0) {
    return true;
  }
  quiet_alsa();
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    silence_ = std::string("no audio (") + SDL_GetError() + "); the window plays silent";
    return false;
  }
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
    return false;
  }
  device_samples_ = got.samples;
  SDL_PauseAudioDevice(device_, 0);
  openings_.fetch_add(1, std::memory_order_acq_rel);
  state_.store(kOpen, std::memory_order_release);
  return true;
}

void Sound::close_device(bool quit_subsystem) {
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    if (state_.load(std::memory_order_acquire) == kOpen) {
      state_.store(kClosed, std::memory_order_release);
    }
  }
  if (quit_subsystem && SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void Sound::pull(void* self, Uint8* stream, int bytes) {
  auto* sound = static_cast<Sound*>(self);
  SDL_LockMutex(sound->synth_lock_);
  sound->synth_->mix(reinterpret_cast<float*>(stream),
                     static_cast<std::size_t>(bytes) / sizeof(float));
  SDL_UnlockMutex(sound->synth_lock_);
}

}  // namespace window
