#pragma once

// Which SDL renderer a window draws with: the --renderer choice, or where it is left open, the
// GPU only when there is a real one.

#include <string>
#include <string_view>

#include "engine/problem.hpp"
#include "frontend/sdl/sdl_ptr.hpp"
#include "frontend/sdl/view_names.hpp"

namespace window {

// Whether SDL's current video driver shows nothing at all: offscreen, dummy, or dummy's evdev
// form (which reads input but shows nothing either). The window, its renderer and its idle wait
// all ask this one question.
bool no_display_driver();

// Whether a GL_RENDERER string names one of Mesa's software rasterisers (llvmpipe, softpipe,
// swrast), which draw on the CPU behind a GL front.
bool software_rasteriser(std::string_view gl_renderer);

// A renderer for the window as `choice` asks: the software renderer over the window's own
// framebuffer (framebuffer acceleration off), or an accelerated one with vsync. Automatic takes
// software where the video driver shows nothing (offscreen, dummy), where no GPU device exists,
// or where the accelerated renderer turns out to be a software rasteriser, and the GPU
// otherwise. On failure gives SDL's reason.
engine::Result<Owned<SDL_Renderer>> create_renderer(SDL_Window* window, Renderer choice);

}  // namespace window
