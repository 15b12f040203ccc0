#include "frontend/sdl/window_icon.hpp"

#include <png.h>

#include <cstdlib>
#include <vector>

namespace window {

extern const unsigned char kWindowIconPng[];
extern const std::size_t kWindowIconPngSize;

void name_window_class() {
  // SDL 2.26 reads these from the environment, not from its hints; 0 keeps the user's own.
  ::setenv("SDL_VIDEO_X11_WMCLASS", LOTTO_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", LOTTO_APP_ID, 0);
}

void set_window_icon(SDL_Window* window) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, kWindowIconPng, kWindowIconPngSize) == 0) {
    return;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width);
  const int height = static_cast<int>(image.height);
  // SDL copies the pixels for the window; the surface only lends them.
  Owned<SDL_Surface> icon(SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                             width * 4, SDL_PIXELFORMAT_RGBA32));
  if (icon) {
    SDL_SetWindowIcon(window, icon.get());
  }
}

}  // namespace window
