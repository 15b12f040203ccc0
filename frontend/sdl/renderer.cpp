#include "frontend/sdl/renderer.hpp"

#include <array>
#include <filesystem>
#include <system_error>

namespace window {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers

// Whether this machine has a GPU device for a GL driver to use. Without one, Mesa's GL is
// llvmpipe whatever the display, and making a GL context only to learn that costs more than
// the whole software start. Only Linux desktops are asked: elsewhere a GL is a real GPU.
bool gpu_device() {
#if defined(__linux__) && !defined(__ANDROID__) && !defined(__EMSCRIPTEN__)
  std::error_code ec;
  if (std::filesystem::exists("/dev/nvidia0", ec)) {
    return true;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) {
      return true;
    }
  }
  return false;
#else
  return true;
#endif
}

int driver_index(std::string_view wanted) {
  for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
    SDL_RendererInfo info{};
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name != nullptr && info.name == wanted) {
      return i;
    }
  }
  return -1;
}

// SDL's software renderer over the window's own framebuffer. Framebuffer acceleration off: with
// it on, SDL would copy that framebuffer through a GL texture every present, which on a
// software rasteriser costs more than drawing the frame.
engine::Result<Owned<SDL_Renderer>> software(SDL_Window* window) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // By index, so that an SDL_RENDER_DRIVER naming another driver does not override the choice.
  const int index = driver_index("software");
  Owned<SDL_Renderer> renderer(SDL_CreateRenderer(window, index, SDL_RENDERER_SOFTWARE));
  if (!renderer) {
    return engine::Problem::said({}, {}, SDL_GetError());
  }
  return renderer;
}

engine::Result<Owned<SDL_Renderer>> gpu(SDL_Window* window) {
  Owned<SDL_Renderer> renderer(
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (!renderer) {
    return engine::Problem::said({}, {}, SDL_GetError());
  }
  return renderer;
}

// The GL_RENDERER string of a GL renderer's context, or empty for any other renderer.
std::string gl_renderer_name(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).rfind("opengl", 0) != 0 ||
      SDL_GL_GetCurrentContext() == nullptr) {
    return {};
  }
  using GetString = const unsigned char* (*)(unsigned);
  const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get != nullptr ? get(kGlRenderer) : nullptr;
  return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

}  // namespace

bool no_display_driver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "";
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

bool software_rasteriser(std::string_view gl_renderer) {
  constexpr std::array<std::string_view, 3> kSoftware{"llvmpipe", "softpipe", "swrast"};
  for (const std::string_view name : kSoftware) {
    if (gl_renderer.find(name) != std::string_view::npos) {
      return true;
    }
  }
  return false;
}

engine::Result<Owned<SDL_Renderer>> create_renderer(SDL_Window* window, Renderer choice) {
  switch (choice) {
    case Renderer::Software:
      return software(window);
    case Renderer::Gpu:
      return gpu(window);
    case Renderer::Automatic:
      break;
  }
  if (no_display_driver() || !gpu_device()) {
    return software(window);
  }
  if (auto renderer = gpu(window)) {
    if (!software_rasteriser(gl_renderer_name(renderer->get()))) {
      return renderer;
    }
  }
  return software(window);
}

}  // namespace window
