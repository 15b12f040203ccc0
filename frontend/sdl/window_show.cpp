// The parts of the window that read the presentation state: the stage a layout is built for,
// the sounds of each frame's changes, and the keys.

#include "frontend/sdl/window.hpp"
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
  Layout& layout = layout_;
  build_layout(app_.engine(), app_.ads(), layout, stage());
  const std::size_t count = balls_of(layout, balls_);
  const ShowEvents events =
      show_.observe(app_.engine().screen_loads(), balls_.data(), count, seconds);
  if (events.reveal) {
    sound_->play(Cue::Reveal);
  } else if (events.written) {
    sound_->play(Cue::Written);
  } else if (events.tick) {
    sound_->play(Cue::Tick);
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
      close_interstitial();
      return;
    case KeyAction::Mute:
      sound_->toggle_mute();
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
      return;
    }
  }
}

}  // namespace window
