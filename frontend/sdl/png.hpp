#pragma once

// PNG encoding of what the window drew, straight through libpng: the one image format the app
// writes, and none it reads, so the window module links no image library beyond it.

#include <string>

#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

// Encodes `surface` as an 8-bit RGB PNG into `png`. On failure, false and a reason in `error`.
bool encode_png(SDL_Surface* surface, std::string& png, std::string& error);

}  // namespace window
