#include "frontend/sdl/commands.hpp"

#include <SDL_image.h>

#include <charconv>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "app/app.hpp"
#include "app/usage.hpp"
#include "engine/files.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/sdl/painter.hpp"
#include "frontend/sdl/window.hpp"

namespace window {

namespace {

const std::string kUsage =
    std::string(app::kWindowSynopsis) +
    "\n"
    "  play   the app in a window, from the home screen (closing the window quits)\n"
    "  shot   open SCREEN (a name or a build index), run the script's commands (those of\n"
    "         `lotto run`) and draw the result offscreen into a PNG file\n";

struct Parsed {
  app::Setup setup;
  WindowOptions window;
  std::string out;
  std::string script;
  std::vector<std::string> rest;
  std::optional<std::uint64_t> frames;  // play: stop after this many frames
};

bool parse_size(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos) {
    return false;
  }
  const char* begin = text.data();
  const char* end = begin + text.size();
  const auto w = std::from_chars(begin, begin + x, width);
  const auto h = std::from_chars(begin + x + 1, end, height);
  return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() && h.ptr == end &&
         width >= 1 && height >= 1 && width <= 16384 && height <= 16384;
}

bool parse(const std::vector<std::string>& args, std::size_t from, bool shot, Parsed& parsed,
           std::string& error) {
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takes_value = a == "--seed" || a == "--screens" || a == "--ads-config" ||
                             a == "--font" || a == "--size" || (!shot && a == "--frames") ||
                             (shot && (a == "--out" || a == "--script"));
    if (!takes_value) {
      if (a.size() > 1 && a[0] == '-') {
        error = "unknown option \"" + a + "\"";
        return false;
      }
      parsed.rest.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) {
      error = a + " needs a value";
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--seed") {
      std::uint32_t seed{};
      const auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size()) {
        error = "--seed \"" + v + "\": expected a whole number from 0 to 4294967295";
        return false;
      }
      parsed.setup.seed = seed;
    } else if (a == "--screens") {
      parsed.setup.screens = v;
    } else if (a == "--ads-config") {
      parsed.setup.ads_config = v;
    } else if (a == "--font") {
      parsed.window.font = v;
      parsed.window.bold_font = v;
    } else if (a == "--size") {
      if (!parse_size(v, parsed.window.width, parsed.window.height)) {
        error = "--size \"" + v + "\": expected WIDTHxHEIGHT in pixels, such as 720x1280";
        return false;
      }
    } else if (a == "--frames") {
      std::uint64_t n = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
      if (r.ec != std::errc() || r.ptr != v.data() + v.size() || n == 0) {
        error = "--frames \"" + v + "\": expected a whole number of frames, at least 1";
        return false;
      }
      parsed.frames = n;
    } else if (a == "--out") {
      parsed.out = v;
    } else {
      parsed.script = v;
    }
  }
  return true;
}

int usage_error(std::ostream& err, const std::string& message) {
  err << "lotto: " << message << "\n" << kUsage;
  return script::kBadCommand;
}

// Where the bold face is missing, the regular one does its work too.
void default_font(Parsed& parsed) {
  std::error_code ec;
  if (parsed.window.bold_font == kDefaultBoldFont &&
      !std::filesystem::is_regular_file(parsed.window.bold_font, ec)) {
    parsed.window.bold_font = parsed.window.font;
  }
}

// SDL_image writes a PNG only to a stream; this one grows a string.
bool encode_png(SDL_Surface* surface, std::string& png) {
  SDL_RWops* stream = SDL_AllocRW();
  if (stream == nullptr) {
    return false;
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
  return IMG_SavePNG_RW(surface, stream, 1) == 0;
}

// Draws the app's current state on a software renderer over a plain surface: no display, no
// window and no video driver are needed for a screenshot.
int write_png(app::App& app, Fonts& fonts, int width, int height, const std::string& file,
              std::ostream& err) {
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
    build_layout(app.engine(), app.ads(), layout);
    painter.paint(layout, PressTracker{});
    SDL_RenderFlush(renderer.get());
  }
  // Encoded in memory first, then written through the one file edge, which renames it into
  // place only when every byte landed: a full disk or a device is an error, not a stub PNG.
  std::string png;
  if (!encode_png(surface.get(), png)) {
    err << "lotto shot: cannot write \"" << file << "\": " << IMG_GetError() << '\n';
    return script::kRuntimeError;
  }
  if (const auto failure = engine::write_file(file, png)) {
    err << "lotto shot: cannot write \"" << file << "\": " << *failure << '\n';
    return script::kRuntimeError;
  }
  return script::kOk;
}

}  // namespace

int play(const std::vector<std::string>& args, std::size_t from, std::ostream& out,
         std::ostream& err) {
  Parsed parsed;
  std::string error;
  if (!parse(args, from, false, parsed, error)) {
    return usage_error(err, error);
  }
  if (!parsed.rest.empty()) {
    return usage_error(err, "play takes no arguments, only options");
  }
  default_font(parsed);
  const auto app = app::App::create(parsed.setup, err, "lotto play");
  if (!app) {
    return script::kBadScreens;
  }
  // Nobody takes a window session's debug log: its lines go out as they are written.
  app->engine().set_log_stream(&out);
  app->engine().open(0);
  const auto window = Window::open(*app, parsed.window, err, "lotto play");
  if (!window) {
    return script::kRuntimeError;
  }
  return window->run(parsed.frames);
}

int shot(const std::vector<std::string>& args, std::size_t from, std::ostream& out,
         std::ostream& err) {
  Parsed parsed;
  parsed.window.width = static_cast<int>(engine::kCanvasWidth);
  parsed.window.height = static_cast<int>(engine::kCanvasHeight);
  std::string error;
  if (!parse(args, from, true, parsed, error)) {
    return usage_error(err, error);
  }
  if (parsed.rest.size() != 1) {
    return usage_error(err, "shot takes one screen, by name or build index");
  }
  if (parsed.out.empty()) {
    return usage_error(err, "shot needs --out FILE.png");
  }
  std::istringstream script_file;
  if (!parsed.script.empty()) {
    auto text = engine::read_file(parsed.script);
    if (!text.bytes) {
      err << "lotto shot: the script \"" << parsed.script << "\" " << text.error << '\n';
      return script::kBadCommand;
    }
    script_file.str(std::move(*text.bytes));
  }
  default_font(parsed);
  const auto fonts = Fonts::load(parsed.window.font, parsed.window.bold_font, error);
  if (!fonts) {
    err << "lotto shot: " << error
        << "; install fonts-dejavu-core or name a font with --font FILE\n";
    return script::kRuntimeError;
  }
  const auto app = app::App::create(parsed.setup, err, "lotto shot");
  if (!app) {
    return script::kBadScreens;
  }
  engine::Engine& engine = app->engine();
  engine.open(0);  // as the app starts, so a seeded shot matches `lotto run` with the same seed
  const std::string& screen = parsed.rest[0];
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
    return usage_error(err, "no screen \"" + screen + "\" in the build list; expected one of: " +
                                names + " (or a build index)");
  }
  engine.open(index);
  if (!parsed.script.empty()) {
    // The script driver's own commands, over this app: a shot shows what `lotto run` would
    // dump at the end of the same script.
    if (const int code = script::run_on(*app, script_file, parsed.script, out, err);
        code != script::kOk) {
      return code;
    }
  }
  return write_png(*app, *fonts, parsed.window.width, parsed.window.height, parsed.out, err);
}

std::optional<int> command(const std::vector<std::string>& args, std::ostream& out,
                           std::ostream& err) {
  if (args.size() <= 1) {
    return play(args, 1, out, err);
  }
  const std::string& first = args[1];
  if (first == "play" || first == "shot") {
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--help" || args[i] == "-h") {
        out << kUsage;
        return script::kOk;
      }
    }
    return first == "play" ? play(args, 2, out, err) : shot(args, 2, out, err);
  }
  if (first.rfind('-', 0) == 0 && first != "--help" && first != "-h") {
    return play(args, 1, out, err);  // options with no command word are play's
  }
  return std::nullopt;
}

}  // namespace window
