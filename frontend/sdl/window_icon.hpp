#pragma once

// What the desktop knows the window by: the class that its menu entry names (StartupWMClass, and
// the Wayland app id) and the icon that the entry shows, drawn from icons/lotto.svg at build time
// and carried in the module, so a window finds it wherever lotto runs from.

#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

// Before SDL's video starts: the window's class is the app's id, unless the environment asks for
// another (SDL_VIDEO_X11_WMCLASS, SDL_VIDEO_WAYLAND_WMCLASS).
void name_window_class();

// Gives `window` the app's icon. Without it (a damaged image) the window keeps the desktop's
// default icon; nothing else changes.
void set_window_icon(SDL_Window* window);

}  // namespace window
