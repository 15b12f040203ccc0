#pragma once

// The window's keys: one table, which the window reads to act on a key and `lotto play --help`
// reads to list them. No SDL here, so the command line can print it without the window's
// libraries; keys are named as SDL names them.

#include <array>
#include <string>
#include <string_view>

namespace window {

enum class KeyAction {
  Primary,  // the screen's primary button: DRAW, or the next walk
  Home,
  Replay,
  Mute,
  CloseAd,  // close a shown interstitial
};

struct KeyBinding {
  std::string_view sdl_name;  // as SDL_GetKeyFromName takes it
  std::string_view shown;     // as the help shows it
  KeyAction action;
};

inline constexpr std::array<KeyBinding, 8> kKeys{{
    {"Space", "Space", KeyAction::Primary},
    {"Return", "Enter", KeyAction::Primary},
    {"Keypad Enter", "Enter", KeyAction::Primary},
    {"Backspace", "Backspace", KeyAction::Home},
    {"R", "R", KeyAction::Replay},
    {"M", "M", KeyAction::Mute},
    {"Escape", "Escape", KeyAction::CloseAd},
    {"AC Back", "Back", KeyAction::CloseAd},
}};

inline std::string_view describe(KeyAction action) {
  switch (action) {
    case KeyAction::Primary:
      return "press DRAW, or start the next walk";
    case KeyAction::Home:
      return "go to the home screen";
    case KeyAction::Replay:
      return "replay the game on screen";
    case KeyAction::Mute:
      return "sound off or on";
    case KeyAction::CloseAd:
      return "close a shown advert";
  }
  return "";
}

// One line per action, its keys first: "  Space, Enter   press DRAW, or start the next walk".
inline std::string keys_help() {
  std::string out = "keys:\n";
  for (const KeyAction action : {KeyAction::Primary, KeyAction::Home, KeyAction::Replay,
                                 KeyAction::Mute, KeyAction::CloseAd}) {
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

}  // namespace window
