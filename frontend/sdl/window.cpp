#include "frontend/sdl/window.hpp"

#include "frontend/sdl/renderer.hpp"

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <future>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "frontend/view/catalogue.hpp"

#ifdef LOTTO_WINDOW_ICON
#include "frontend/sdl/window_icon.hpp"
#endif

namespace window {

namespace {

// Presents that come back this much sooner than a refresh period, this many frames running, are
// not waiting for the display (a renderer without vsync, or a driver that ignores it): from then
// on the loop waits out the rest of each period itself instead of spinning a core.
constexpr double kUnsyncedShare = 0.25;
constexpr int kUnsyncedFrames = 8;

// Work set aside while the window opens: on a thread of its own, or on the page, which has none,
// when it is wanted.
#ifdef __EMSCRIPTEN__
constexpr std::launch kAside = std::launch::deferred;
#else
constexpr std::launch kAside = std::launch::async;
#endif

const char* kNoDisplayFix =
    "with no display, drive the app headless with `lotto run`, or set SDL_VIDEODRIVER=offscreen";

// The drivers this program itself asked SDL to try, when it left one out; a choice of the
// player's (SDL_VIDEODRIVER) is theirs alone.
std::string& drivers_we_chose() {
  static std::string chosen;
  return chosen;
}

// Whether SDL_VIDEODRIVER (a name, or names separated by commas) names the driver.
bool asked_for(std::string_view driver) {
  const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  std::string_view names = hint != nullptr && hint != drivers_we_chose() ? hint : "";
  while (!names.empty()) {
    const auto comma = names.find(',');
    if (names.substr(0, comma) == driver) {
      return true;
    }
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
  }
  return false;
}

// The size the window opens at: the one asked for, cut to the display, or else the portrait
// canvas at most of the display's usable height.
std::pair<int, int> window_size(const WindowOptions& options, std::ostream& err,
                                const std::string& who) {
  int width = options.width;
  int height = options.height;
  if (width <= 0 || height <= 0) {
    SDL_Rect usable{0, 0, 0, 0};
    height = 800;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
      height = std::max(usable.h * 9 / 10, 320);
    }
    width =
        static_cast<int>(static_cast<float>(height) * engine::kCanvasWidth / engine::kCanvasHeight);
  }
#ifndef __EMSCRIPTEN__
  else if (!no_display_driver()) {
    fit_size(width, height, err, who);  // offscreen, a size is a picture's, not a window's
  }
#else
  static_cast<void>(err);
  static_cast<void>(who);
#endif
  return {width, height};
}

// Wayland's socket lives in XDG_RUNTIME_DIR unless WAYLAND_DISPLAY is a path of its own. Without
// either there is no compositor to reach, and libwayland, probed anyway, writes an "error:" line
// of its own to standard error before SDL moves on to the next driver.
void leave_out_unreachable_wayland() {
#ifndef __EMSCRIPTEN__
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr || (runtime != nullptr && *runtime != '\0') ||
      (wayland != nullptr && wayland[0] == '/')) {
    return;
  }
  std::string others;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name != "wayland") {
      others += (others.empty() ? "" : ",") + std::string(name);
    }
  }
  drivers_we_chose() = others;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
#endif
}

}  // namespace

engine::Result<std::unique_ptr<VideoSubsystem>> VideoSubsystem::start() {
#ifdef LOTTO_WINDOW_ICON
  name_window_class();
#endif
  leave_out_unreachable_wayland();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    auto failed = engine::Problem::said({}, {}, SDL_GetError());
    if (SDL_WasInit(0) == 0) {
      SDL_Quit();
    }
    return failed;
  }
  return std::unique_ptr<VideoSubsystem>(new VideoSubsystem());
}

VideoSubsystem::~VideoSubsystem() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last user of SDL also releases what SDL keeps outside its subsystems.
  if (SDL_WasInit(0) == 0) {
    SDL_Quit();
  }
}

Window::Window(app::App& app, std::unique_ptr<VideoSubsystem> video, std::unique_ptr<Fonts> fonts,
               const WindowOptions& options)
    : app_(app),
      video_(std::move(video)),
      fonts_(std::move(fonts)),
      controller_(app, *this, Controls{true, options.quit_control, true}) {}

Window::~Window() {
  finish();
  if (watching_) {
    SDL_DelEventWatch(&Window::event_added, this);
  }
}

void Window::finish() {
  if (sound_) {
    sound_->wait();  // a session that ends while the device opens still says how it went
    tell_silence();
  }
}

void Window::tell_silence() {
  if (const std::string line = sound_->take_silence(); !line.empty()) {
    app_.engine().debug_log(line);
  }
}

int Window::event_added(void* self, SDL_Event*) {
  auto* w = static_cast<Window*>(self);
  if (w->input_) {
    SDL_SemPost(w->input_.get());
  }
  if (w->on_input_) {
    w->on_input_();
  }
  return 0;
}

std::unique_ptr<Window> Window::open(app::App& app, const WindowOptions& options, std::ostream& err,
                                     const std::string& who) {
  return open([&app] { return &app; }, options, err, who);
}

std::unique_ptr<Window> Window::open(const std::function<app::App*()>& ready,
                                     const WindowOptions& options, std::ostream& err,
                                     const std::string& who) {
  // The fonts are read on a thread of their own while SDL starts its video, opens the window
  // and makes the renderer, none of which touches a font; the page, which has no threads, reads
  // them first. A failure of theirs is still the one said, before any of the window's.
  auto loading = std::async(kAside, [&options] {
    auto fonts = Fonts::load(options.font, options.bold_font);
    if constexpr (kAside == std::launch::async) {
      // What SDL keeps for this thread (the text of an error it set) goes with it: SDL lets go
      // of it by itself only for the threads it made.
      SDL_TLSCleanup();
    }
    return fonts;
  });
  std::unique_ptr<Fonts> fonts;
  const auto fonts_loaded = [&]() {
    if (loading.valid()) {
      auto loaded = loading.get();
      if (loaded) {
        fonts = std::move(*loaded);
      } else {
        err << who << ": " << loaded.problem().text()
            << "; install fonts-dejavu-core or name a font with --font FILE\n";
      }
    }
    return fonts != nullptr;
  };
  // A failure of the window's own, said only once the fonts are known to be there.
  const auto refuse = [&](const std::string& why) -> std::unique_ptr<Window> {
    if (fonts_loaded()) {
      err << who << ": " << why << "\n";
    }
    return nullptr;
  };
  auto started = VideoSubsystem::start();
  if (!started) {
    return refuse("cannot open a window (" + started.problem().text() + "); " + kNoDisplayFix);
  }
  std::unique_ptr<VideoSubsystem> video = std::move(*started);
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver != nullptr && !asked_for(driver) && no_display_driver()) {
    // With no display SDL falls back to drivers that show nothing; a player would get a window
    // nobody can see, running until killed.
    return refuse(std::string("there is no display to open a window on (SDL found only its ") +
                  driver + " video driver); " + kNoDisplayFix);
  }
  const auto [width, height] = window_size(options, err, who);
  // Hidden until the app is ready: a window that closes again at once, on a broken screen, is
  // never seen.
  Owned<SDL_Window> window(
      SDL_CreateWindow(std::string(view::tr("Lotto Draw")).c_str(), SDL_WINDOWPOS_CENTERED,
                       SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN |
                           (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0)));
  if (!window) {
    return refuse(std::string("cannot open a window (") + SDL_GetError() + "); " + kNoDisplayFix);
  }
#ifdef LOTTO_WINDOW_ICON
  // Where no desktop shows the window, nobody sees its icon: it is not decoded for nothing.
  if (!no_display_driver()) {
    set_window_icon(window.get());
  }
#endif
  auto made = create_renderer(window.get(), options.renderer);
  if (!made) {
    return refuse("cannot draw in the window (" + made.problem().text() + "); " +
                  (options.renderer == Renderer::Gpu ? "try --renderer software, or " : "") +
                  kNoDisplayFix);
  }
  if (!fonts_loaded()) {
    return nullptr;
  }
  app::App* app = ready();
  if (app == nullptr) {
    return nullptr;
  }
#ifdef __GLIBC__
  // The screens were parsed and checked, and the fonts read, on threads of their own, each with a
  // malloc arena whose freed pages stay resident until given back: what those trees took is given
  // back before the window is drawn, so the window does not carry it for as long as it runs.
  malloc_trim(0);
#endif
  SDL_ShowWindow(window.get());
  std::unique_ptr<Window> w(new Window(*app, std::move(video), std::move(fonts), options));
  w->start(std::move(window), std::move(*made), options);
  return w;
}

void Window::start(Owned<SDL_Window> window, Owned<SDL_Renderer> renderer,
                   const WindowOptions& options) {
  window_ = std::move(window);
  renderer_ = std::move(renderer);
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  }
  painter_ = std::make_unique<Painter>(renderer_.get(), *fonts_);
  sound_ = std::make_unique<Sound>(options.mute);
  headless_ = no_display_driver();
  // None where SDL has no threads (a page), whose loop is started again by on_input instead.
  input_.reset(SDL_CreateSemaphore(0));
  SDL_AddEventWatch(&Window::event_added, this);
  watching_ = true;
}

Window::Placement Window::placement() const {
  int ww = 0;
  int wh = 0;
  int ow = 0;
  int oh = 0;
  SDL_GetWindowSize(window_.get(), &ww, &wh);
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  // Fitted to the layout's own canvas: a folded landscape screen is wider than the portrait one.
  return {Viewport::fit(ow, oh, layout().width, layout().height),
          ww > 0 ? static_cast<float>(ow) / static_cast<float>(ww) : 1.0f,
          wh > 0 ? static_cast<float>(oh) / static_cast<float>(wh) : 1.0f};
}

Point Window::window_to_canvas(float x, float y) const {
  const Placement at = placement();
  return at.viewport.to_canvas({x * at.density_x, y * at.density_y});
}

Box Window::canvas_to_window(Box canvas) const {
  const Placement at = placement();
  const Point p = at.viewport.to_output({canvas.x, canvas.y});
  const float scale = at.viewport.scale;
  return {p.x / at.density_x, p.y / at.density_y, canvas.w * scale / at.density_x,
          canvas.h * scale / at.density_y};
}

Point Window::touch_to_canvas(float x, float y) const {
  int ow = 0;
  int oh = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &ow, &oh);
  return placement().viewport.to_canvas({x * static_cast<float>(ow), y * static_cast<float>(oh)});
}

bool Window::pointer_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      break;
    default:
      return false;
  }
  // The canvas a pointer lands on is the one the state as it is now lays out: its shape follows
  // the screen (a landscape play screen folds), and the screen may have changed since the last
  // frame was drawn.
  controller_.relayout();
  if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
    // Touches arrive as finger events; the mouse events SDL makes from them are left out so
    // that a tap presses once.
    if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
      controller_.pointer(
          event.type == SDL_MOUSEBUTTONDOWN ? Controller::Phase::Down : Controller::Phase::Up,
          window_to_canvas(static_cast<float>(event.button.x), static_cast<float>(event.button.y)),
          PressTracker::kMouse);
    }
  } else if (event.type == SDL_MOUSEMOTION) {
    if (event.motion.which != SDL_TOUCH_MOUSEID && controller_.presses().holding()) {
      controller_.pointer(
          Controller::Phase::Move,
          window_to_canvas(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)),
          PressTracker::kMouse);
    }
  } else if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
    // And the touches SDL makes from the mouse, for the same reason.
    const auto phase = event.type == SDL_FINGERDOWN ? Controller::Phase::Down
                       : event.type == SDL_FINGERUP ? Controller::Phase::Up
                                                    : Controller::Phase::Move;
    if (phase != Controller::Phase::Move || controller_.presses().holding()) {
      controller_.pointer(phase, touch_to_canvas(event.tfinger.x, event.tfinger.y),
                          static_cast<PressTracker::PointerId>(event.tfinger.fingerId));
    }
  }
  return true;
}

void Window::handle(const SDL_Event& event) {
  if (pointer_event(event)) {
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_KEYDOWN:
      // Held arrows and Tab walk on, as they do in every other window; the rest fire once.
      if (event.key.repeat == 0 || event.key.keysym.sym == SDLK_TAB ||
          (event.key.keysym.sym >= SDLK_RIGHT && event.key.keysym.sym <= SDLK_UP)) {
        key(event.key.keysym.sym, event.key.keysym.mod);
      }
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        controller_.cancel_press();
      }
      fit_to_display();
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_SHOWN ||
          event.window.event == SDL_WINDOWEVENT_RESTORED) {
        picture_.forget();  // what the window shows may no longer be what was presented
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      picture_.forget();
      break;
    default:
      break;
  }
}

void Window::draw() { painter_->paint(controller_.relayout(), controller_.presses()); }

std::optional<int> Window::step(int engine_frames) {
  engine::Engine& engine = app_.engine();
  tell_silence();  // an opening that found no device says so, once
  for (SDL_Event event; SDL_PollEvent(&event);) {
    handle(event);
    if (closed_) {
      return 0;  // closing the window ends the app as its quit buttons do
    }
    if (engine.exit_code()) {
      return engine.exit_code();
    }
  }
  if (const auto code = controller_.turn(engine_frames)) {
    return code;
  }
  const Layout& layout = controller_.layout();
  const PressTracker& presses = controller_.presses();
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &width, &height);
  presented_ = picture_.differs(layout, presses, width, height);
  if (presented_) {
    const bool partial = picture_.changed_boxes(layout, presses, width, height, dirty_);
    painter_->paint(layout, presses,
                    partial ? std::span<const Box>(dirty_) : std::span<const Box>());
    SDL_RenderPresent(renderer_.get());
    picture_.presented(layout, presses, width, height);
    shown_ = true;
  }
  return std::nullopt;
}

void Window::idle(double seconds) {
  if (!(seconds > 0.0)) {
    return;
  }
  // Rounded up: waking a little early would only spin until the frame is due.
  const auto ms = static_cast<Uint32>(std::ceil(seconds * 1000.0));
  if (headless_) {
    // No input arrives there; SDL would poll for it every millisecond.
    SDL_Delay(ms);
  } else {
    // Woken early by input, which the next turn handles at once.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
  }
}

bool Window::wait_for_input(int ms) {
  if (!headless_) {
    return (ms < 0 ? SDL_WaitEvent(nullptr) : SDL_WaitEventTimeout(nullptr, ms)) != 0;
  }
  // SDL waits on these drivers by polling every millisecond. Events come only from SDL_PushEvent
  // (another thread, a test) and from signals, which SDL turns into a quit as events are pumped:
  // wait on the posts of the event watch, pumping once a second.
  constexpr int kPumpMs = 1000;
  const Uint32 start = SDL_GetTicks();
  while (input_ && SDL_SemTryWait(input_.get()) == 0) {
  }
  for (;;) {
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) {
      return true;
    }
    int wait = kPumpMs;
    if (ms >= 0) {
      const auto passed = static_cast<int>(SDL_GetTicks() - start);
      if (passed >= ms) {
        return false;
      }
      wait = std::min(wait, ms - passed);
    }
    if (!input_) {
      SDL_Delay(static_cast<Uint32>(wait));
    } else if (SDL_SemWaitTimeout(input_.get(), static_cast<Uint32>(wait)) == 0) {
      return true;
    }
  }
}

void Window::sleep() {
  counts_.slept_on_load.store(app_.engine().screen_loads(), std::memory_order_release);
  counts_.sleeps.fetch_add(1, std::memory_order_release);
  // What still sounds plays to its end; input that comes meanwhile wakes the loop at once.
  while (sound_->sounding()) {
    const auto ms = static_cast<int>(std::ceil(sound_->seconds_left() * 1000.0));
    if (wait_for_input(std::max(ms, 1))) {
      return;
    }
  }
  sound_->rest();
  wait_for_input(-1);
}

int Window::run(std::optional<std::uint64_t> presents, int fps) {
  const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
  const auto seconds_since = [ticks](std::uint64_t then) {
    return static_cast<double>(SDL_GetPerformanceCounter() - then) / ticks;
  };
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_.get());
  const double period =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? 1.0 / mode.refresh_rate
          : 1.0 / 60.0;
  const double fps_interval = fps > 0 ? 1.0 / fps : 0.0;
  bool paced = !vsync_;
  int quick = 0;
  const std::uint64_t start = SDL_GetPerformanceCounter();
  double last = 0.0;
  double next_due = 0.0;  // when the next present may come, under --fps
  for (;;) {
    const double now = seconds_since(start);
    const double elapsed = now - last;
    last = now;
    const bool woke = controller_.asleep();
    const int due = controller_.frames_due(elapsed);
    if (woke) {
      counts_.woken_frames.store(due, std::memory_order_relaxed);
    }
    counts_.engine_frames.fetch_add(static_cast<std::uint64_t>(due), std::memory_order_relaxed);
    if (const auto code = step(due)) {
      return *code;
    }
    if (presents && --*presents == 0) {
      return 0;
    }
    const double done = seconds_since(start);
    const double spent = done - now;
    if (!presented_) {
      if (!presents && quiet()) {
        // Nothing can change before input comes: no frame is due at all.
        controller_.slept();
        sleep();
        last = seconds_since(start);
        continue;
      }
      // Nothing new was shown, so there is no present to wait on: wait for input, or until the
      // next engine frame is due, which may change something.
      idle(controller_.until_next() - spent);
      continue;
    }
    if (!paced) {
      quick = spent < period * kUnsyncedShare ? quick + 1 : 0;
      paced = quick >= kUnsyncedFrames;
    }
    double wait = paced && spent < period ? period - spent : 0.0;
    if (fps_interval > 0.0) {
      // Presents keep to a schedule, so that they average the rate asked for however the
      // delays round; one that falls a whole interval behind starts the schedule again.
      next_due = done - next_due > fps_interval ? done + fps_interval : next_due + fps_interval;
      wait = std::max(wait, next_due - done);
    }
    if (wait > 0.0) {
      SDL_Delay(static_cast<Uint32>(wait * 1000.0));
    }
  }
}

std::vector<Window::ShownText> Window::texts() {
  draw();
  const Placement at = placement();
  const std::vector<Item>& items = layout().items;
  const std::vector<Painter::Drawn>& drawn = painter_->drawn();
  std::vector<ShownText> out;
  // A whole frame draws every item once, in the layout's order.
  for (std::size_t i = 0; i < items.size() && i < drawn.size(); ++i) {
    if (drawn[i].text_size <= 0.0f) {
      continue;
    }
    out.push_back({std::string(target_name(items[i])), std::string(items[i].text),
                   canvas_to_window(items[i].box), canvas_to_window(drawn[i].text),
                   drawn[i].text_size * at.viewport.scale / at.density_y});
  }
  return out;
}

Owned<SDL_Surface> Window::capture() {
  draw();
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_.get(), &w, &h);
  Owned<SDL_Surface> surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (surface && SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888,
                                      surface->pixels, surface->pitch) != 0) {
    surface.reset();
  }
  return surface;
}

}  // namespace window
