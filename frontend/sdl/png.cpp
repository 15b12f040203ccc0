#include "frontend/sdl/png.hpp"

#include <png.h>

namespace window {

engine::Result<std::string> encode_png(SDL_Surface* surface) {
  const auto failed = [](const char* why) { return engine::Problem::said({}, {}, why); };
  // Packed RGB rows, whatever the surface's own format: libpng takes them as they are.
  Owned<SDL_Surface> rgb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0));
  if (!rgb) {
    return failed(SDL_GetError());
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(rgb->w);
  image.height = static_cast<png_uint_32>(rgb->h);
  image.format = PNG_FORMAT_RGB;
  // Once for the size, once for the bytes.
  png_alloc_size_t size = 0;
  if (png_image_write_get_memory_size(image, size, 0, rgb->pixels, rgb->pitch, nullptr) == 0) {
    auto problem = failed(image.message);
    png_image_free(&image);
    return problem;
  }
  std::string png(size, '\0');
  if (png_image_write_to_memory(&image, png.data(), &size, 0, rgb->pixels, rgb->pitch, nullptr) ==
      0) {
    auto problem = failed(image.message);
    png_image_free(&image);
    return problem;
  }
  png.resize(size);
  return png;
}

}  // namespace window
