/*
 * Ties each SDL handle type to the SDL call that frees it: the pointer type picks the overload, so
 * one stateless deleter serves every std::unique_ptr made through the alias below.
 */
#pragma once

// Owning handles for the SDL objects the window keeps.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>

namespace window {

struct SdlDelete {
  void operator()(SDL_Window* p) const { SDL_DestroyWindow(p); }
  void operator()(SDL_Renderer* p) const { SDL_DestroyRenderer(p); }
  void operator()(SDL_Texture* p) const { SDL_DestroyTexture(p); }
  void operator()(SDL_Surface* p) const { SDL_FreeSurface(p); }
  void operator()(TTF_Font* p) const { TTF_CloseFont(p); }
  void operator()(SDL_sem* p) const { SDL_DestroySemaphore(p); }
};

template <class T>
using Owned = std::unique_ptr<T, SdlDelete>;

}  // namespace window
