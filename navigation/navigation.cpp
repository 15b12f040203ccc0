/*
 * Builds the type declarations of the navigation components from constant tables, one row per
 * operation. At declaration time each row becomes its own function, bound under the row's
 * operation name, and the screens the rows load are declared from the same table, so bindings and
 * declared targets cannot drift apart. When an operation runs, its function makes the row's one
 * host request, if it has one, and then writes the row's log line, if it has one.
 */
#include "navigation/navigation.hpp"

#include <array>
#include <span>

namespace navigation {

namespace {

using K = Route::Kind;

constexpr std::array kMenuRoutes{
    Route{"clickBT1", K::Screen, "Menu", "ben1"},
    Route{"clickBT2", K::Screen, "Menu9dayso", "ben2"},
};

constexpr std::array kPlayRoutes{
    Route{"clickBT", K::Screen, "PlayScreen", ""},
    Route{"clickBT1", K::Screen, "PlayScreenOZlotto", ""},
    Route{"clickBT2", K::Screen, "PlayScreenPowerLotto", ""},
    Route{"clickBT3", K::Screen, "PlayScreen1", ""},
    Route{"clickBT4", K::Screen, "PlayScreenOZlotto1", ""},
    Route{"clickBT5", K::Screen, "PlayScreenOZlotto2", ""},
    Route{"click9dsBT", K::Screen, "PlayScreen9dayso", ""},
    Route{"click9dsBT1", K::Screen, "PlayScreen9dayso1", ""},
    Route{"click9dsBT2", K::Screen, "PlayScreen9dayso2", ""},
    Route{"click9dsBT3", K::Screen, "PlayScreen9dayso3", ""},
    Route{"click9dsBT4", K::Screen, "PlayScreen9dayso1a", ""},
    Route{"click9dsBT5", K::Screen, "PlayScreen9dayso1b", ""},
};

constexpr std::array kQuitRoutes{
    Route{"clickRePlay", K::Screen, "PlayScreen", ""},
    Route{"clickRePlay1", K::Screen, "PlayScreenOZlotto", ""},
    Route{"clickRePlay2", K::Screen, "PlayScreenPowerLotto", ""},
    Route{"clickRePlay3", K::Screen, "PlayScreenOZlotto1", ""},
    Route{"clickRePlay4", K::Screen, "PlayScreenOZlotto2", ""},
    Route{"clickQuit", K::Quit, "", ""},
    Route{"clickHome", K::Home, "", ""},
    Route{"clickLanguage", K::Language, "", ""},
};

constexpr std::array kButtRoutes{
    Route{"clickReplay", K::Screen, "PlayScreen9dayso", ""},
    Route{"clickReplay1", K::Screen, "PlayScreen9dayso1", ""},
    Route{"clickReplay2", K::Screen, "PlayScreen9dayso2", ""},
    Route{"clickReplay3", K::Screen, "PlayScreen9dayso3", ""},
    Route{"clickReplay4", K::Screen, "PlayScreen9dayso1a", ""},
    Route{"clickReplay5", K::Screen, "PlayScreen9dayso1b", ""},
    Route{"clickHome", K::Home, "", ""},
    Route{"clickQuit", K::Quit, "", ""},
};

constexpr int kHomeIndex = 0;
constexpr int kExitCode = 0;

// The table is a template argument, so it must have static storage, and the row is known at
// compile time. That gives every row a distinct plain function pointer with no captured data.
template <const auto& Routes, std::size_t I>
void follow(host::Component&, host::Context& context) {
  constexpr const Route& R = Routes[I];
  switch (R.kind) {
    case K::Screen:
      context.load_screen(R.screen);
      break;
    case K::Home:
      context.load_screen(kHomeIndex);
      break;
    case K::Quit:
      context.quit(kExitCode);
      break;
    case K::Language:
      break;
  }
  // With the row for clickBT1 the host is asked for "Menu" first and the line "ben1" follows; rows
  // with an empty log write nothing.
  if (!R.log.empty()) {
    context.debug_log(R.log);
  }
}

template <class C, const auto& Routes, std::size_t... I>
host::TypeDecl declare(std::string name, std::index_sequence<I...>) {
  // The fold below it runs left to right, so operations are bound in table order.
  host::Declare<C> d(std::move(name));
  (d.operation(std::string(Routes[I].operation), &follow<Routes, I>), ...);
  for (const Route& r : Routes) {
    // Home, quit and language rows leave their screen empty and must not be declared as targets.
    // The load of the home screen by index is therefore not among them.
    if (r.kind == K::Screen) {
      d.opens(std::string(r.screen));
    }
  }
  return d.done();
}

template <class C, const auto& Routes>
host::TypeDecl declare(std::string name) {
  return declare<C, Routes>(std::move(name), std::make_index_sequence<Routes.size()>());
}

}  // namespace

// The declaration is built on the first call and lives until the program ends, so callers may keep
// the reference; the other three accessors work alike.
const host::TypeDecl& mngmenutonghop_type() {
  static const host::TypeDecl decl = declare<MNGMenuTonghop, kMenuRoutes>("MNGMenuTonghop");
  return decl;
}

const host::TypeDecl& clickplay_type() {
  static const host::TypeDecl decl = declare<clickPlay, kPlayRoutes>("clickPlay");
  return decl;
}

const host::TypeDecl& quit_type() {
  static const host::TypeDecl decl = declare<Quit, kQuitRoutes>("Quit");
  return decl;
}

const host::TypeDecl& mngbutt_type() {
  static const host::TypeDecl decl = declare<MNGBUTT, kButtRoutes>("MNGBUTT");
  return decl;
}

}  // namespace navigation
