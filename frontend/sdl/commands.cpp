#include "frontend/sdl/commands.hpp"

#include <SDL_image.h>

#include <charconv>
#include <fstream>
#include <ostream>

#include "app/app.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/script/recorder.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/window.hpp"

namespace window {

namespace {

// Where the bold face is missing, the regular one does its work too.
WindowOptions with_default_fonts(WindowOptions window) {
  if (window.bold_font == kDefaultBoldFont && !std::ifstream(window.bold_font)) {
    window.bold_font = window.font;
  }
  return window;
}

// Draws the app's current state on a software renderer over a plain surface: no display, no
// window and no video driver are needed for a screenshot.
int write_png(app::App& app, Fonts& fonts, int width, int height, const Show& show,
              const std::string& file, std::ostream& err) {
  Owned<SDL_Surface> surface(
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
  Owned<SDL_Renderer> renderer(surface ? SDL_CreateSoftwareRenderer(surface.get()) : nullptr);
  if (!renderer) {
    err << "lotto shot: cannot draw a " << width << "x" << height << " image: " << SDL_GetError()
        << '\n';
    return script::kRuntimeError;
  }
  {
    Painter painter(renderer.get(), fonts);
    Layout layout;
    // As the window shows it, sound control included.
    Stage stage;
    stage.output_width = width;
    stage.output_height = height;
    stage.sound_control = true;
    stage.show = &show;
    build_layout(app.engine(), app.ads(), layout, stage);
    painter.paint(layout, PressTracker{});
    SDL_RenderFlush(renderer.get());
  }
  if (IMG_SavePNG(surface.get(), file.c_str()) != 0) {
    err << "lotto shot: cannot write \"" << file << "\": " << IMG_GetError() << '\n';
    return script::kRuntimeError;
  }
  return script::kOk;
}

}  // namespace

int play(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  const auto app = app::App::create(options.setup, err, "lotto play");
  if (!app) {
    return script::kBadScreens;
  }
  // Nobody takes a window session's debug log: its lines go out as they are written.
  app->engine().set_log_stream(&out);
  app->engine().open(0);
  std::unique_ptr<script::Recorder> recorder;
  std::string error;
  if (!options.record.empty()) {
    // Before the window opens, so a player does not find out at the end of a session.
    recorder = script::Recorder::open(options.record, error);
    if (!recorder) {
      err << "lotto play: --record: " << error << '\n';
      return script::kBadCommand;
    }
    recorder->start(*app, options.setup);
  }
  const auto window = Window::open(*app, with_default_fonts(options.window), err, "lotto play");
  if (!window) {
    if (recorder) {
      recorder->discard();
    }
    return script::kRuntimeError;
  }
  window->set_recorder(recorder.get());
  const int code = window->run(options.frames, options.fps);
  if (recorder && !recorder->finish(app->engine().frame_count(), error)) {
    err << "lotto play: --record: " << error << '\n';
    return code == script::kOk ? script::kRuntimeError : code;
  }
  return code;
}

int shot(const ShotOptions& options, std::ostream& out, std::ostream& err) {
  std::ifstream script_file;
  if (!options.script.empty()) {
    script_file.open(options.script);
    if (!script_file) {
      err << "lotto shot: cannot read the script \"" << options.script << "\"\n";
      return script::kBadCommand;
    }
  }
  const WindowOptions window = with_default_fonts(options.window);
  std::string error;
  const auto fonts = Fonts::load(window.font, window.bold_font, error);
  if (!fonts) {
    err << "lotto shot: " << error
        << "; install fonts-dejavu-core or name a font with --font FILE\n";
    return script::kRuntimeError;
  }
  const auto app = app::App::create(options.setup, err, "lotto shot");
  if (!app) {
    return script::kBadScreens;
  }
  engine::Engine& engine = app->engine();
  engine.open(0);  // as the app starts, so a seeded shot matches `lotto run` with the same seed
  const std::string& screen = options.screen;
  int index = engine.find_screen(screen);
  if (index < 0) {
    int number = -1;
    const auto r = std::from_chars(screen.data(), screen.data() + screen.size(), number);
    if (r.ec == std::errc() && r.ptr == screen.data() + screen.size() && number >= 0 &&
        static_cast<std::size_t>(number) < engine.build().size()) {
      index = number;
    }
  }
  if (index < 0) {
    std::string names;
    for (const auto& s : engine.build()) {
      names += names.empty() ? "" : ", ";
      names += s.name;
    }
    // A usage error, though only the build list could tell: the same two lines as the others.
    err << "lotto: no screen \"" << screen << "\" in the build list; expected one of: " << names
        << " (or a build index)\ntry 'lotto shot --help'\n";
    return script::kBadCommand;
  }
  engine.open(index);
  Show show;
  std::vector<Show::Ball> balls;
  if (script_file.is_open()) {
    // The script driver's own commands, over this app: a shot shows what `lotto run` would
    // dump at the end of the same script. Followed frame by frame as the window follows its frames,
    // so a settle, a highlight or a roll shows as it would there.
    script::Limits follow;
    follow.after_frame = [&](float seconds) {
      Layout layout;
      build_layout(app->engine(), app->ads(), layout);
      const std::size_t count = balls_of(layout, balls);
      show.observe(app->engine().screen_loads(), balls.data(), count, seconds);
    };
    if (const int code = script::run_on(*app, script_file, options.script, out, err, follow);
        code != script::kOk) {
      return code;
    }
  }
  return write_png(*app, *fonts, window.width, window.height, show, options.out, err);
}

}  // namespace window
