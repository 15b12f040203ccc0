#include "frontend/sdl/commands.hpp"

#include <filesystem>
#include <future>
#include <ostream>
#include <sstream>

#include "app/app.hpp"
#include "app/session.hpp"
#include "cli/exit_codes.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/script/recorder.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/png.hpp"
#include "frontend/sdl/window.hpp"
#include "frontend/view/catalogue.hpp"

namespace window {

namespace {

// Where the bold face is missing, the regular one does its work too.
WindowOptions with_default_fonts(WindowOptions window) {
  std::error_code ec;
  if (window.bold_font == kDefaultBoldFont &&
      !std::filesystem::is_regular_file(window.bold_font, ec)) {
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
    return cli::kRuntimeError;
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
    stage.fairness = &app.fairness();
    stage.qr_code = true;
    build_layout(app.engine(), app.ads(), layout, stage);
    painter.paint(layout, PressTracker{});
    SDL_RenderFlush(renderer.get());
  }
  // Encoded in memory first, then written through the one file edge, which renames it into
  // place only when every byte landed: a full disk or a device is an error, not a stub PNG.
  const auto png = encode_png(surface.get());
  if (!png) {
    err << "lotto shot: cannot write " << engine::path_in_quotes(file) << ": "
        << png.problem().text() << '\n';
    return cli::kRuntimeError;
  }
  if (const auto written = engine::write_file(file, *png); !written) {
    err << "lotto shot: cannot write " << engine::path_in_quotes(file) << ": "
        << written.problem().text() << '\n';
    return cli::kRuntimeError;
  }
  return cli::kOk;
}

}  // namespace

int play(const PlayOptions& options, std::ostream& out, std::ostream& err) {
  // The screens are parsed and checked on a thread of their own while SDL opens the window; the
  // window is shown, and anything drawn, only once every screen has passed. What each side has
  // to say is held back and written in the order a start one after the other would write it.
  std::ostringstream checked;
  auto making = std::async(std::launch::async,
                           [&] { return app::App::create(options.setup, checked, "lotto play"); });
  std::unique_ptr<app::App> app;
  std::unique_ptr<script::Recorder> recorder;
  int refused = cli::kOk;
  const auto ready = [&]() -> app::App* {
    std::unique_ptr<app::App> made = making.get();
    err << checked.str();
    // Nobody takes a window session's debug log: its lines go out as they are written.
    auto session = app::Session::open(std::move(made), err, &out);
    if (!session) {
      refused = script::refused(session, err, "lotto play");
      return nullptr;
    }
    app = std::move(session.app);
    if (!options.record.empty()) {
      // Before the window is shown, so a player does not find out at the end of a session.
      auto opened = script::Recorder::open(options.record);
      if (!opened) {
        err << "lotto play: --record: " << opened.problem().text() << '\n';
        refused = cli::kRuntimeError;  // an output that cannot be written, as shot's --out
        return nullptr;
      }
      recorder = std::move(*opened);
      recorder->set_error_stream(err);
      if (const auto started = recorder->start(*app, options.setup); !started) {
        err << "lotto play: --record: " << started.problem().text()
            << "; the window was not opened\n";
        recorder.reset();
        refused = cli::kRuntimeError;
        return nullptr;
      }
    }
    return app.get();
  };
  view::use_language(view::choose_language(options.window.languages));
  std::ostringstream window_err;
  auto window = Window::open(ready, with_default_fonts(options.window), window_err, "lotto play");
  if (!window) {
    if (making.valid() && ready() == nullptr) {
      return refused;  // the screens' own errors come first, as they would alone
    }
    err << window_err.str();
    if (recorder) {
      recorder->discard();
    }
    return refused != cli::kOk ? refused : cli::kRuntimeError;
  }
  err << window_err.str();  // what the window said as it opened (a size cut to the display)
  if (!options.window.language_file_problem.empty()) {
    err << "lotto play: " << options.window.language_file_problem << '\n';
  } else if (const std::string& kept = options.window.language_kept;
             !kept.empty() && !view::match_language(kept)) {
    std::string spoken;
    for (const std::string& language : view::languages()) {
      spoken += (spoken.empty() ? "" : ", ") + language;
    }
    err << "lotto play: the language choice "
        << engine::path_in_quotes(options.window.language_file) << " holds "
        << engine::in_quotes(kept) << ", which is not a language this game speaks (" << spoken
        << "); the system's language is spoken\n";
  }
  window->on_language([&err, file = options.window.language_file](std::string_view language) {
    keep_language(file, language, err);
  });
  std::string error;
  window->set_recorder(recorder.get());
  const int code = window->run(options.frames, options.fps);
  int result = code;
  if (const auto finished =
          recorder ? recorder->finish(app->engine().frame_count()) : engine::Result<void>{};
      !finished) {
    err << "lotto play: --record: " << finished.problem().text() << '\n';
    result = code == cli::kOk ? cli::kRuntimeError : code;
  }
  if (options.left_for_exit != nullptr) {
    window->finish();
    // Left to the exit: nothing in them writes anything as it goes.
    static_cast<void>(window.release());
    static_cast<void>(app.release());
    static_cast<void>(recorder.release());
    *options.left_for_exit = true;
  }
  return result;
}

void keep_language(const std::string& file, std::string_view language, std::ostream& err) {
  if (file.empty()) {
    err << "lotto play: the language chosen is not kept for the next session: neither "
           "XDG_CONFIG_HOME nor a home folder names where\n";
    return;
  }
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  for (const auto& f : {folder.parent_path(), folder}) {
    if (!std::filesystem::is_directory(f, ec) &&
        std::filesystem::is_directory(f.parent_path(), ec)) {
      std::filesystem::create_directory(f, ec);
    }
  }
  const auto written = engine::write_file(file, std::string(language) + "\n");
  if (!written) {
    err << "lotto play: the language chosen cannot be kept in " << engine::path_in_quotes(file)
        << ": " << written.problem().text() << "; the session plays on in it\n";
  }
}

int shot(const ShotOptions& options, std::ostream& out, std::ostream& err) {
  std::istringstream script_file;
  if (!options.script.empty()) {
    auto text = engine::read_input(options.script);
    if (!text) {
      err << "lotto shot: cannot read the script " << engine::path_in_quotes(options.script)
          << ", which " << text.problem().text() << '\n';
      return cli::kBadCommand;
    }
    script_file.str(std::move(*text));
  }
  view::use_language(view::choose_language(options.window.languages));
  const WindowOptions window = with_default_fonts(options.window);
  const auto fonts = Fonts::load(window.font, window.bold_font);
  if (!fonts) {
    err << "lotto shot: " << fonts.problem().text()
        << "; install fonts-dejavu-core or name a font with --font FILE\n";
    return cli::kRuntimeError;
  }
  // From the home screen, as the app starts, so a seeded shot matches `lotto run` with the same
  // seed.
  const auto session = app::Session::start(options.setup, err, "lotto shot");
  if (!session) {
    return script::refused(session, err, "lotto shot");
  }
  app::App* app = session.app.get();
  engine::Engine& engine = app->engine();
  const app::ScreenChoice choice = app::find_screen(engine.build(), options.screen);
  if (!choice.index) {
    // A usage error, though only the build list could tell: the same two lines as the others.
    err << "lotto: no screen " << engine::in_quotes(options.screen)
        << " in the build list; expected one of: " << app::screen_names(engine.build())
        << " (or a build index)\ntry 'lotto shot --help'\n";
    return cli::kBadCommand;
  }
  engine.open(*choice.index);
  Show show;
  Layout layout;
  std::vector<Show::Ball> balls;
  if (!options.script.empty()) {
    // The script driver's own commands, over this app: a shot shows what `lotto run` would
    // dump at the end of the same script. Followed frame by frame as the window follows its frames,
    // so a settle, a highlight or a roll shows as it would there.
    // The draws are followed too, so a reveal worth a confetti ends in one.
    script::Limits follow;
    Stage stage;
    stage.fairness = &app->fairness();
    follow.after_frame = [&](float seconds) {
      follow_frame(app->engine(), app->ads(), stage, seconds, layout, balls, show);
    };
    if (const int code = script::run_on(*app, script_file, options.script, out, err, follow);
        code != cli::kOk) {
      return code;
    }
  }
  return write_png(*app, **fonts, window.width, window.height, show, options.out, err);
}

}  // namespace window
