// The bare program that `lotto play --frames N` is measured against: SDL2 and SDL2_ttf open a
// window of the same size, load the same fonts, draw the texts the home screen shows at its
// first present (its title and subtitle in the regular face, its four buttons' words in the
// bold one, at the sizes the window gives them at 720x1280), present once, and exit. With FRAMES
// it presents that many frames at 60 a second, the bare loop an idle window is held to.
//
//   bare_sdl_start [FONT [FRAMES [BOLD_FONT]]]

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct Text {
  const char* words;
  int size;
  bool bold;
  int y;  // the middle of its line
};

// Home as the window draws it at 720x1280 (one canvas pixel a window pixel).
const Text kTexts[] = {
    {"Lotto Draw", 96, false, 330}, {"Timed draws and digit walks", 40, false, 450},
    {"Timed draws", 48, true, 655}, {"Digit walks", 48, true, 815},
    {"History", 44, true, 970},     {"Quit", 44, true, 1118},
};

}  // namespace

int main(int argc, char** argv) {
  const char* font_file = argc > 1 ? argv[1] : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* bold_file =
      argc > 3 ? argv[3] : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        720, 1280, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer =
      window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC) : nullptr;
  if (renderer == nullptr) {
    std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
    return 1;
  }
  constexpr int kTextCount = sizeof kTexts / sizeof kTexts[0];
  SDL_Texture* textures[kTextCount] = {};
  SDL_Rect places[kTextCount] = {};
  for (int i = 0; i < kTextCount; ++i) {
    TTF_Font* font = TTF_OpenFont(kTexts[i].bold ? bold_file : font_file, kTexts[i].size);
    SDL_Surface* surface =
        font ? TTF_RenderUTF8_Blended(font, kTexts[i].words, SDL_Color{245, 245, 250, 255})
             : nullptr;
    if (surface == nullptr) {
      std::fprintf(stderr, "bare_sdl_start: %s\n", SDL_GetError());
      return 1;
    }
    textures[i] = SDL_CreateTextureFromSurface(renderer, surface);
    places[i] =
        SDL_Rect{(720 - surface->w) / 2, kTexts[i].y - surface->h / 2, surface->w, surface->h};
    SDL_FreeSurface(surface);
    TTF_CloseFont(font);
  }
  const long frames = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 1;
  const Uint64 start = SDL_GetPerformanceCounter();
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  for (long frame = 0; frame < frames; ++frame) {
    SDL_SetRenderDrawColor(renderer, 20, 30, 60, 255);
    SDL_RenderClear(renderer);
    for (int i = 0; i < kTextCount; ++i) {
      SDL_RenderCopy(renderer, textures[i], nullptr, &places[i]);
    }
    SDL_RenderPresent(renderer);
    const double due = static_cast<double>(frame + 1) / 60.0;
    const double now = static_cast<double>(SDL_GetPerformanceCounter() - start) / ticks;
    if (frame + 1 < frames && due > now) {
      SDL_Delay(static_cast<Uint32>((due - now) * 1000.0));
    }
  }
  for (SDL_Texture* texture : textures) {
    SDL_DestroyTexture(texture);
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
