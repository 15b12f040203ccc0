// The browser build's PNG encoding: the page's libraries are built for it from source, and
// SDL2_image's own writer (stb and miniz inside) is the one they carry. SDL_image writes a PNG
// only to a stream; this one grows a string.

#include <SDL_image.h>

#include "frontend/sdl/png.hpp"

namespace window {

engine::Result<std::string> encode_png(SDL_Surface* surface) {
  std::string png;
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    return engine::Problem::said({}, {}, SDL_GetError());
  }
  stream->hidden.unknown.data1 = &png;
  stream->size = [](SDL_RWops* rw) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
  };
  stream->seek = [](SDL_RWops* rw, Sint64, int) -> Sint64 {
    return static_cast<Sint64>(static_cast<std::string*>(rw->hidden.unknown.data1)->size());
  };
  stream->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  stream->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) -> size_t {
    static_cast<std::string*>(rw->hidden.unknown.data1)
        ->append(static_cast<const char*>(data), size * count);
    return count;
  };
  stream->close = [](SDL_RWops* rw) -> int {
    SDL_FreeRW(rw);
    return 0;
  };
  if (IMG_SavePNG_RW(surface, stream, 1) != 0) {
    return engine::Problem::said({}, {}, IMG_GetError());
  }
  return png;
}

}  // namespace window
