#pragma once

// PNG encoding of what the window drew, straight through libpng: the one image format the app
// writes, and none it reads, so the window module links no image library beyond it.

#include <string>

#include "engine/problem.hpp"
#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

// `surface` as the bytes of an 8-bit RGB PNG, or the library's reason why not.
engine::Result<std::string> encode_png(SDL_Surface* surface);

}  // namespace window
