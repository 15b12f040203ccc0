// The baseline the page's load is measured against: the least page of ours that shows text with
// SDL2 and SDL2_ttf, built by the same preset against the same libraries, with the same fonts,
// and served the same way. It opens a window and a renderer over the canvas, draws a line of text
// in each of the two fonts, and tells the page its first frame is up and when it took its first
// tap.

#include <SDL.h>
#include <SDL_ttf.h>
#include <emscripten.h>

namespace {

SDL_Renderer* renderer = nullptr;
struct Line {
  SDL_Texture* text = nullptr;
  SDL_Rect where{};
};
Line lines[2];
bool first = true;

EM_JS(void, page_ready, (), { window.lottoFirstFrame = performance.now(); });
EM_JS(void, page_tapped, (), { window.lottoFirstTap = window.lottoFirstTap || performance.now(); });

void frame() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (!first && (event.type == SDL_FINGERDOWN || event.type == SDL_MOUSEBUTTONDOWN)) {
      page_tapped();  // a tap on a drawn frame is taken
    }
  }
  SDL_SetRenderDrawColor(renderer, 30, 42, 84, 255);
  SDL_RenderClear(renderer);
  for (const Line& line : lines) {
    SDL_RenderCopy(renderer, line.text, nullptr, &line.where);
  }
  SDL_RenderPresent(renderer);
  if (first) {
    first = false;
    page_ready();
  }
}

}  // namespace

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        390, 844, SDL_WINDOW_ALLOW_HIGHDPI);
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (window == nullptr || renderer == nullptr) {
    return 1;
  }
  const char* faces[] = {"/data/fonts/DejaVuSans-Bold.ttf", "/data/fonts/DejaVuSans.ttf"};
  const char* texts[] = {"Lotto Draw 04 11 37", "Timed draw"};
  for (int i = 0; i < 2; ++i) {
    TTF_Font* font = TTF_OpenFont(faces[i], 48);
    SDL_Surface* surface =
        font == nullptr ? nullptr : TTF_RenderUTF8_Blended(font, texts[i], {245, 246, 250, 255});
    if (surface == nullptr) {
      return 1;
    }
    lines[i] = {SDL_CreateTextureFromSurface(renderer, surface),
                {20, 400 + 80 * i, surface->w, surface->h}};
    SDL_FreeSurface(surface);
  }
  emscripten_set_main_loop(frame, 0, false);
  return 0;
}
