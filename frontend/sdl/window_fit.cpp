// The window kept on its display: a size asked for that is larger than the display's usable
// area (its bounds less the desktop's panels) is cut to it when the window opens; once the
// desktop has framed the window, the frame is kept inside that area too; and fullscreen, from
// F11 or --fullscreen, covers the whole display. The layout follows the size either way, as it
// follows any resize.

#include <algorithm>
#include <ostream>

#include "frontend/sdl/window.hpp"

namespace window {

bool fit_size(int& width, int& height, std::ostream& err, const std::string& who) {
  SDL_Rect usable{0, 0, 0, 0};
  // Centred on the first display, as the window opens.
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0 ||
      (width <= usable.w && height <= usable.h)) {
    return false;
  }
  const int w = std::min(width, usable.w);
  const int h = std::min(height, usable.h);
  err << who << ": --size " << width << 'x' << height
      << " is larger than the display's usable area (" << usable.w << 'x' << usable.h
      << "); the window opens at " << w << 'x' << h << '\n';
  width = w;
  height = h;
  return true;
}

void Window::fit_to_display() {
  SDL_Window* window = window_.get();
  if (!frame_unfitted_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) {
    return;
  }
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  // Until the desktop says how wide its frame is (X sets that some events after the window
  // shows), there is nothing to fit; with no frame at all, the size cut when it opened fits.
  if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0 ||
      top + left + bottom + right == 0) {
    return;
  }
  frame_unfitted_ = false;
  SDL_Rect usable{0, 0, 0, 0};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0) {
    return;
  }
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  const int fit_w = std::min(w, usable.w - left - right);
  const int fit_h = std::min(h, usable.h - top - bottom);
  if (fit_w < 1 || fit_h < 1) {
    return;  // a frame wider than the display: nothing sensible to do
  }
  if (fit_w != w || fit_h != h) {
    SDL_SetWindowSize(window, fit_w, fit_h);
  }
  const int fit_x = std::clamp(x, usable.x + left, usable.x + usable.w - right - fit_w);
  const int fit_y = std::clamp(y, usable.y + top, usable.y + usable.h - bottom - fit_h);
  if (fit_x != x || fit_y != y) {
    SDL_SetWindowPosition(window, fit_x, fit_y);
  }
}

void Window::toggle_fullscreen() {
#ifndef __EMSCRIPTEN__
  // Over the display at its own mode: no mode change, and leaving it gives back the window as
  // it was. A page is made fullscreen by its browser (its own F11).
  const bool full = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  picture_.forget();
#endif
}

}  // namespace window
