#pragma once

// The navigation components. Each keeps no state: every operation is one request to the host,
// to open a screen by name, to open the home screen (build index 0) or to end the app, and the
// two menu operations add a debug line after their request. What each operation does is a row of
// its type's route table, which the type declaration binds and the checker reads. The language
// operation asks nothing of the host: the player's words are made above the engine, which a
// language button's role tells the frontend, so every language leaves the same state behind.

#include <string_view>

#include "host/component.hpp"

namespace navigation {

struct Route {
  enum class Kind { Screen, Home, Quit, Language };
  std::string_view operation;
  Kind kind;
  std::string_view screen;  // for Kind::Screen
  std::string_view log;     // written after the request, or empty
};

// Opens the two menus.
class MNGMenuTonghop final : public host::Component {};
// Opens the twelve play screens.
class clickPlay final : public host::Component {};
// Replays of five timed-draw screens, home, quit and the player's language.
class Quit final : public host::Component {};
// Replays of the six digit-walk screens, home and quit.
class MNGBUTT final : public host::Component {};

const host::TypeDecl& mngmenutonghop_type();
const host::TypeDecl& clickplay_type();
const host::TypeDecl& quit_type();
const host::TypeDecl& mngbutt_type();

}  // namespace navigation
