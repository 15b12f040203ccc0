#pragma once

// The window's keys: one table, which the window reads to act on a key and `lotto play --help`
// reads to list them. No SDL here, so the command line can print it without the window's
// libraries; keys are named as SDL names them.

#include <array>
#include <string>
#include <string_view>

namespace view {

enum class KeyAction {
  Press,  // the focused button, else the screen's next step: DRAW, the next walk, Play again
  Back,   // close a shown interstitial, else go home
  Replay,
  Mute,
  Next,      // the focus ring to the next button (with Shift, the previous one)
  Previous,  // the focus ring to the previous button
  Fullscreen,
};

struct KeyBinding {
  std::string_view sdl_name;  // as SDL_GetKeyFromName takes it
  std::string_view shown;     // as the help shows it
  KeyAction action;
};

inline constexpr std::array<KeyBinding, 14> kKeys{{
    {"Space", "Space", KeyAction::Press},
    {"Return", "Enter", KeyAction::Press},
    {"Keypad Enter", "Enter", KeyAction::Press},
    {"Escape", "Escape", KeyAction::Back},
    {"Backspace", "Backspace", KeyAction::Back},
    {"AC Back", "Back", KeyAction::Back},
    {"R", "R", KeyAction::Replay},
    {"M", "M", KeyAction::Mute},
    {"Tab", "Tab", KeyAction::Next},
    {"Right", "Right", KeyAction::Next},
    {"Down", "Down", KeyAction::Next},
    {"Left", "Left", KeyAction::Previous},
    {"Up", "Up", KeyAction::Previous},
    {"F11", "F11", KeyAction::Fullscreen},
}};

inline std::string_view describe(KeyAction action) {
  switch (action) {
    case KeyAction::Press:
      return "press the focused button, else DRAW, the next walk or Play again";
    case KeyAction::Back:
      return "close a shown advert, else go to the home screen";
    case KeyAction::Replay:
      return "replay the game on screen";
    case KeyAction::Mute:
      return "sound off or on";
    case KeyAction::Next:
      return "move the focus ring to the next button (Shift+Tab: back)";
    case KeyAction::Previous:
      return "move the focus ring to the previous button";
    case KeyAction::Fullscreen:
      return "fullscreen on or off";
  }
  return "";
}

// One line per action, its keys first: "  Space, Enter      press the focused button, ...".
inline std::string keys_help() {
  std::string out = "keys:\n";
  for (const KeyAction action :
       {KeyAction::Press, KeyAction::Back, KeyAction::Replay, KeyAction::Mute, KeyAction::Next,
        KeyAction::Previous, KeyAction::Fullscreen}) {
    std::string names;
    for (const KeyBinding& k : kKeys) {
      if (k.action == action && names.find(k.shown) == std::string::npos) {
        names += names.empty() ? "" : ", ";
        names += k.shown;
      }
    }
    out += "  " + names;
    out.append(names.size() < 18 ? 18 - names.size() : 1, ' ');
    out += std::string(describe(action)) + "\n";
  }
  return out;
}

}  // namespace view
