// The bare program that `lotto play --frames N` is measured against: SDL2 and SDL2_ttf open a
// window of the same size, load the same font, clear and present once, and exit. With FRAMES it
// clears and presents that many frames at 60 a second, the bare loop an idle window is held to.
//
//   bare_sdl_start [FONT [FRAMES]]

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* font_file = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        720, 1280, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  TTF_Font* font = TTF_OpenFont(font_file, 48);
  if (renderer == nullptr || font == nullptr) {
    std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
    return 1;
  }
  const long frames = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  for (long frame = 0; frame < frames; ++frame) {
    SDL_SetRenderDrawColor(renderer, 20, 30, 60, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    const double due = static_cast<double>(frame + 1) / 60.0;
    const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks;
    if (frame + 1 < frames && due > now) {
      SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
    }
  }
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
