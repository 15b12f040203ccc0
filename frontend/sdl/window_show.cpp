// The parts of the window that read the presentation state: the stage a layout is built for,
// the sounds of each frame's changes, and the keys.

#include "frontend/sdl/window.hpp"

#include <algorithm>
#include "frontend/view/keys.hpp"

namespace window {

Stage Window::stage() const {
  Stage stage;
  SDL_GetRendererOutputSize(renderer_.get(), &stage.output_width, &stage.output_height);
  stage.show = &show_;
  stage.sound_control = true;
  stage.muted = sound_->muted() || !sound_->audible();
  return stage;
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

void Window::key(SDL_Keycode key) {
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
  switch (binding->action) {
    case KeyAction::CloseAd:
      if (app_.ads().shown_interstitial()) {
        pressed();
      }
      close_interstitial();
      return;
    case KeyAction::Mute:
      sound_->toggle_mute();
      pressed();
      return;
    default:
      break;
  }
  build_layout(app_.engine(), app_.ads(), layout_, stage());
  if (layout_.interstitial || just_opened()) {
    return;
  }
  const engine::LiveScreen* screen = app_.engine().screen();
  if (screen == nullptr) {
    return;
  }
  const engine::ButtonRole role = binding->action == KeyAction::Primary
                                      ? engine::ButtonRole::Primary
                                  : binding->action == KeyAction::Home ? engine::ButtonRole::Home
                                                                       : engine::ButtonRole::Replay;
  // The first button of the role that can still do something: DRAW, then DC or Lo in turn.
  for (const Item& item : layout_.items) {
    if (item.kind != Item::Kind::Button || item.object == nullptr) {
      continue;
    }
    const auto& od =
        screen->data().objects[static_cast<std::size_t>(screen->data().find(item.object->name()))];
    if (od.button && od.button->role == role && item.state == Item::State::Fresh) {
      // Recorded as a click on the button is: a replay of the session presses it too.
      if (recorder_ != nullptr) {
        recorder_->press(app_.engine().frame_count(), item.object->name());
      }
      app_.engine().press(item.object->name());
      pressed();
      return;
    }
  }
}

}  // namespace window
