// The parts of the window the controller calls on: the output a layout is built for, the sounds
// of each frame's changes and of each press, and the keys as SDL names them.

#include "frontend/sdl/window.hpp"

#include <string>

#include "frontend/sdl/view_names.hpp"
#include "frontend/view/catalogue.hpp"

namespace window {

view::Output Window::output() const {
  view::Output output;
  SDL_GetRendererOutputSize(renderer_.get(), &output.width, &output.height);
  int ww = 0;
  int wh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  if (ww > 0 && output.width > 0) {
    output.density = static_cast<float>(output.width) / static_cast<float>(ww);
  }
  if (text_scale_) {
    output.text_scale = text_scale_();
  }
  return output;
}

bool Window::muted() const { return sound_->muted() || !sound_->audible(); }

void Window::toggle_mute() { sound_->toggle_mute(); }

void Window::on_show(const ShowEvents& events) {
  if (events.chime >= 0) {
    sound_->play(Cue::Ball, events.chime);
    buzz(kSettleBuzzMs);
  }
  if (events.chord) {
    sound_->play(Cue::Reveal);
    // A ticket that matched gets a chord of its own, growing with the share that came up.
    const auto& draw = app_.fairness().current();
    const view::Prize prize = draw ? view::prize_of(*draw) : view::Prize::None;
    if (prize != view::Prize::None) {
      sound_->play(Cue::Win, prize == view::Prize::All ? 2 : prize == view::Prize::Half ? 1 : 0);
    }
  }
  if (events.written) {
    sound_->play(Cue::Written);
  } else if (events.tick && events.chime < 0) {
    sound_->play(Cue::Tick);
  }
}

void Window::on_press() {
  sound_->play(Cue::Click);
  buzz(kPressBuzzMs);
}

void Window::keep_language(std::string_view language) {
  // The window's title is the app's name in the player's words too (a page's is the document's).
  SDL_SetWindowTitle(window_.get(), std::string(view::tr("Lotto Draw")).c_str());
  if (keep_language_) {
    keep_language_(language);
  }
}

void Window::buzz(int ms) {
  if (haptic_) {
    haptic_(ms);
  }
}

void Window::key(SDL_Keycode key, Uint16 mods) {
  for (const KeyBinding& k : kKeys) {
    if (SDL_GetKeyFromName(std::string(k.sdl_name).c_str()) == key) {
      const bool back_tab =
          k.action == KeyAction::Next && key == SDLK_TAB && (mods & KMOD_SHIFT) != 0;
      controller_.key(back_tab ? KeyAction::Previous : k.action);
      return;
    }
  }
}

}  // namespace window
