// The parts of the window that read the presentation state: the stage a layout is built for,
// the sounds of each frame's changes, and the keys.

#include "frontend/sdl/window.hpp"

#include <algorithm>
#include "frontend/sdl/view_names.hpp"

namespace window {

Stage Window::stage() const {
  Stage stage;
  SDL_GetRendererOutputSize(renderer_.get(), &stage.output_width, &stage.output_height);
  stage.show = &show_;
  stage.fairness = &app_.fairness();
  stage.qr_code = true;
  stage.sound_control = true;
  stage.muted = sound_->muted() || !sound_->audible();
  stage.quit_control = quit_control_;
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (ww > 0 && stage.output_width > 0) {
    stage.density = static_cast<float>(stage.output_width) / static_cast<float>(ww);
  }
  stage.focus = focus();
  return stage;
}

std::optional<Focus> Window::focus() const {
  if (!focus_ || focus_load_ != app_.engine().screen_loads()) {
    return std::nullopt;
  }
  return Focus{focus_->kind, focus_object_};
}

bool Window::just_opened() const {
  return show_.load() == app_.engine().screen_loads() && show_.since_load() < kSettleAfterLoad;
}

void Window::observe(float seconds) {
  sound(follow_frame(app_.engine(), app_.ads(), stage(), seconds, layout_, balls_, show_));
}

void Window::sound(const ShowEvents& events) {
  if (events.chime >= 0) {
    sound_->play(Cue::Ball, events.chime);
    buzz(kSettleBuzzMs);
  }
  if (events.chord) {
    sound_->play(Cue::Reveal);
  }
  if (events.written) {
    sound_->play(Cue::Written);
  } else if (events.tick && events.chime < 0) {
    sound_->play(Cue::Tick);
  }
}

void Window::pressed() {
  sound_->play(Cue::Click);
  buzz(kPressBuzzMs);
  // A tap during a reveal also shows the rest of it at once.
  sound(show_.skip());
}

void Window::buzz(int ms) {
  if (haptic_) {
    haptic_(ms);
  }
}

void Window::key(SDL_Keycode key, Uint16 mods) {
  const KeyBinding* binding = nullptr;
  for (const KeyBinding& k : kKeys) {
    if (SDL_GetKeyFromName(std::string(k.sdl_name).c_str()) == key) {
      binding = &k;
      break;
    }
  }
  if (binding == nullptr) {
    return;
  }
  KeyAction action = binding->action;
  if (action == KeyAction::Next && key == SDLK_TAB && (mods & KMOD_SHIFT) != 0) {
    action = KeyAction::Previous;
  }
  if (action == KeyAction::Fullscreen) {
    toggle_fullscreen();
    return;
  }
  if (action == KeyAction::Mute) {
    sound_->toggle_mute();
    pressed();
    return;
  }
  build_layout(app_.engine(), app_.ads(), layout_, stage());
  if (action == KeyAction::Back && layout_.interstitial) {
    pressed();
    close_interstitial();
    return;
  }
  if (action == KeyAction::Next || action == KeyAction::Previous) {
    // Round the screen's pressable things in the order they are laid out, from the focused one
    // (or from before the first, or after the last).
    focus_order(layout_, focus_order_);
    if (focus_order_.empty()) {
      return;
    }
    const auto current = focus();
    std::size_t at = focus_order_.size();
    for (std::size_t i = 0; i < focus_order_.size(); ++i) {
      if (current && focus_of(*focus_order_[i]) == *current) {
        at = i;
      }
    }
    const std::size_t n = focus_order_.size();
    const std::size_t next = action == KeyAction::Next ? (at == n ? 0 : (at + 1) % n)
                                                       : (at == n ? n - 1 : (at + n - 1) % n);
    const Focus f = focus_of(*focus_order_[next]);
    focus_object_ = std::string(f.object);
    focus_ = Focus{f.kind, {}};
    focus_load_ = app_.engine().screen_loads();
    return;
  }
  if (layout_.interstitial || just_opened()) {
    return;
  }
  const engine::LiveScreen* screen = app_.engine().screen();
  if (screen == nullptr) {
    return;
  }
  if (action == KeyAction::Press) {
    if (const auto current = focus()) {
      for (const Item& item : layout_.items) {
        // A spent draw button has nothing left to do: the key takes the next step instead. Any
        // other spent button is a choice made (a picked number), which a press takes back as a
        // tap does.
        const auto* button = item.as<Item::Button>();
        if (pressable(item) && focus_of(item) == *current &&
            (button == nullptr || button->state != Item::State::Spent ||
             button->role != engine::ButtonRole::Primary)) {
          activate(item);
          return;
        }
      }
    }
  }
  // The first fresh button of the role: DRAW, then each walk in turn; once every primary button
  // is spent, the replay, which the layout has made the next step.
  const engine::ButtonRole role = action == KeyAction::Back     ? engine::ButtonRole::Home
                                  : action == KeyAction::Replay ? engine::ButtonRole::Replay
                                                                : engine::ButtonRole::Primary;
  for (const bool next_step : {false, true}) {
    for (const Item& item : layout_.items) {
      const auto* button = item.as<Item::Button>();
      if (button == nullptr || item.object == nullptr) {
        continue;
      }
      const bool wanted = next_step ? action == KeyAction::Press && button->primary &&
                                          button->role == engine::ButtonRole::Replay
                                    : button->role == role && button->state == Item::State::Fresh;
      if (wanted) {
        activate(item);  // recorded as a click on the button is: a replay presses it too
        return;
      }
    }
  }
}

}  // namespace window
