#include "frontend/sdl/text.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>

#include "engine/echo.hpp"
#include "engine/files.hpp"

namespace window {

Fonts::Opened::~Opened() {
  if (fd >= 0) {
    close(fd);
  }
}

namespace {

// Through the file edge: a directory, FIFO or device is named as such, never waited on, and a
// font past the cap is refused. The file is kept open, neither read whole nor mapped: a face
// reads its tables as it needs them, and a mapping's pages would all stay resident (the kernel
// maps the pages around each one touched), most of a megabyte per font for the few tables and
// glyphs a screen uses.
engine::Result<void> open_file(const std::string& path, Fonts::Opened& opened) {
  auto file = engine::open_regular(path, engine::kFontFileCap);
  if (!file) {
    return file.problem();
  }
  opened.fd = file->fd;
  opened.size = file->size;
  if (opened.size == 0) {
    return engine::Problem::said(path, "", "is empty");
  }
  return {};
}

// A stream over an open font file with a position of its own, read with pread: each weight's
// face reads through its own stream, and the descriptor's shared offset is never moved. The
// face's reads are mostly a few bytes of a glyph or a table's header, so they are served from a
// small buffer of the file's bytes rather than one system call each.
struct Stream {
  static constexpr std::size_t kBuffer = 8192;
  int fd;
  Sint64 size;
  Sint64 at = 0;
  Sint64 buffered_at = 0;    // where in the file `buffer` starts
  std::size_t buffered = 0;  // how many of its bytes hold the file's
  char buffer[kBuffer] = {};
};

Stream& stream_of(SDL_RWops* rw) { return *static_cast<Stream*>(rw->hidden.unknown.data1); }

Sint64 stream_size(SDL_RWops* rw) { return stream_of(rw).size; }

Sint64 stream_seek(SDL_RWops* rw, Sint64 offset, int whence) {
  Stream& s = stream_of(rw);
  Sint64 base = 0;
  if (whence == RW_SEEK_CUR) {
    base = s.at;
  } else if (whence == RW_SEEK_END) {
    base = s.size;
  } else if (whence != RW_SEEK_SET) {
    return SDL_SetError("unknown seek origin");
  }
  if (offset < -base || offset > s.size - base) {
    return SDL_SetError("seek outside the font file");
  }
  s.at = base + offset;
  return s.at;
}

// Reads `length` bytes at `offset` of the file, all of them or fewer only at a read error.
std::size_t read_at(int fd, char* into, std::size_t length, Sint64 offset) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t got = pread(fd, into + done, length - done,
                              static_cast<off_t>(offset + static_cast<Sint64>(done)));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

size_t stream_read(SDL_RWops* rw, void* into, size_t size, size_t count) {
  Stream& s = stream_of(rw);
  if (size == 0 || count == 0) {
    return 0;
  }
  const auto left = static_cast<std::size_t>(s.size - s.at);
  const std::size_t wanted = std::min(left / size, count) * size;
  char* out = static_cast<char*>(into);
  std::size_t done = 0;
  if (wanted >= Stream::kBuffer) {
    done = read_at(s.fd, out, wanted, s.at);
  } else {
    const bool inside =
        s.at >= s.buffered_at &&
        s.at + static_cast<Sint64>(wanted) <= s.buffered_at + static_cast<Sint64>(s.buffered);
    if (!inside) {
      s.buffered_at = s.at;
      s.buffered = read_at(
          s.fd, s.buffer, std::min(Stream::kBuffer, static_cast<std::size_t>(s.size - s.at)), s.at);
    }
    const auto from = static_cast<std::size_t>(s.at - s.buffered_at);
    done = std::min(wanted, s.buffered - std::min(from, s.buffered));
    std::memcpy(out, s.buffer + from, done);
  }
  if (done < wanted) {
    SDL_SetError("cannot read the font file");
  }
  s.at += static_cast<Sint64>(done);
  return done / size;
}

size_t stream_write(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("a font file is read only");
  return 0;
}

int stream_close(SDL_RWops* rw) {
  delete &stream_of(rw);
  SDL_FreeRW(rw);
  return 0;
}

SDL_RWops* open_stream(const Fonts::Opened& file) {
  SDL_RWops* rw = SDL_AllocRW();
  if (rw == nullptr) {
    return nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = stream_size;
  rw->seek = stream_seek;
  rw->read = stream_read;
  rw->write = stream_write;
  rw->close = stream_close;
  rw->hidden.unknown.data1 = new (std::nothrow) Stream{file.fd, static_cast<Sint64>(file.size)};
  if (rw->hidden.unknown.data1 == nullptr) {
    SDL_FreeRW(rw);
    SDL_OutOfMemory();
    return nullptr;
  }
  return rw;
}

}  // namespace

engine::Result<std::unique_ptr<Fonts>> Fonts::load(const std::string& regular,
                                                   const std::string& bold) {
  const auto failed = [](const std::string& file, std::string text) {
    return engine::Problem::said(file, "", std::move(text));
  };
  std::unique_ptr<Fonts> fonts(new Fonts());
  const std::string* paths[2] = {&regular, &bold};
  for (int i = 0; i < 2; ++i) {
    if (i == 1 && bold == regular) {
      break;  // one file for both faces (--font) is opened once
    }
    if (const auto opened = open_file(*paths[i], fonts->files_[i]); !opened) {
      return failed(*paths[i], "cannot read the font file " + engine::path_in_quotes(*paths[i]) +
                                   ", which " + opened.problem().text());
    }
  }
  if (TTF_Init() != 0) {
    return failed({}, std::string("cannot start the font library: ") + TTF_GetError());
  }
  fonts->started_ = true;
  for (int i = 0; i < 2; ++i) {
    Owned<TTF_Font>& font = fonts->weights_[i];
    font.reset(fonts->open(16, i == 1));
    if (!font) {
      return failed(*paths[i], engine::path_in_quotes(*paths[i]) +
                                   " is not a font SDL_ttf can open: " + TTF_GetError());
    }
    fonts->set_to_[i] = 16;
    // Unhinted: the canvas is scaled to the window (and on the page scaled again by the
    // browser), so no size lands on the display's pixel grid for hinting to snap to, and the
    // outlines drawn as they are keep every glyph's shape. It is also the cheapest to rasterise,
    // which counts in the first frame, where every label is new.
    TTF_SetFontHinting(font.get(), TTF_HINTING_NONE);
    // Shaped once here, where the window is still being opened: the first shaping of a font
    // makes its shaping tables, which would otherwise fall to the first frame.
    int width = 0;
    int height = 0;
    TTF_SizeUTF8(font.get(), "Lotto 0123456789", &width, &height);
  }
  return fonts;
}

TTF_Font* Fonts::open(int pixels, bool bold) const {
  SDL_RWops* rw = open_stream(files_[bold && files_[1].fd >= 0 ? 1 : 0]);
  return rw == nullptr ? nullptr : TTF_OpenFontRW(rw, 1, pixels);
}

Fonts::~Fonts() {
  weights_[0].reset();
  weights_[1].reset();
  if (started_) {
    TTF_Quit();
  }
}

bool Fonts::set_size(bool bold, int pixels) {
  const int weight = bold ? 1 : 0;
  if (set_to_[weight] == pixels) {
    return true;
  }
  // Its glyphs and metrics are made again for the size, exactly as a font opened at it makes
  // them.
  const bool set = TTF_SetFontSize(weights_[weight].get(), pixels) == 0;
  set_to_[weight] = set ? pixels : 0;
  return set;
}

const Fonts::Face* Fonts::at(int pixels, bool bold) {
  const std::lock_guard<std::mutex> lock(sizes_mutex_);
  const auto key = std::make_pair(pixels, bold);
  if (const auto it = faces_.find(key); it != faces_.end()) {
    return it->second.usable ? &it->second : nullptr;
  }
  // Remembered either way, so that a size the font refuses is not tried again every frame.
  Face& face = faces_[key];
  face.pixels = pixels;
  face.bold = bold;
  if (!set_size(bold, pixels)) {
    return nullptr;
  }
  TTF_Font* font = weights_[bold ? 1 : 0].get();
  face.usable = true;
  face.ascent = TTF_FontAscent(font);
  int minx = 0;
  int maxx = 0;
  int miny = 0;
  int maxy = 0;
  int advance = 0;
  face.cap_height = TTF_GlyphMetrics32(font, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0
                        ? maxy
                        : face.ascent * 3 / 4;
  return &face;
}

TTF_Font* Fonts::font(const Face& face) {
  return set_size(face.bold, face.pixels) ? weights_[face.bold ? 1 : 0].get() : nullptr;
}

void Fonts::forget_sizes() {
  const std::lock_guard<std::mutex> lock(sizes_mutex_);
  faces_.clear();
}

namespace {

// The face a text `width` pixels wide at `face`'s size is drawn at in a room `max_width` wide:
// that one where it fits; else one measured, not rendered, at smaller sizes until it fits, but
// never below `least`, where it wraps. Glyph widths do not scale exactly with the size, hence a
// few tries rather than one division.
struct Fit {
  const Fonts::Face* face = nullptr;
  bool wrap = false;
};
Fit fit(Fonts& fonts, const std::string& text, const Fonts::Face* face, int width, int max_width,
        int least, bool bold) {
  Fit out{face, false};
  if (max_width <= 0 || width <= max_width) {
    return out;
  }
  const int pixels = face->pixels;
  int height = 0;
  // Not below the least readable size: a text still too wide there wraps.
  const int floor = std::min(std::max(least, 1), pixels);
  for (int size = pixels, tries = 0; tries < 4 && size > floor; ++tries) {
    // In 64 bits: a size times a width in pixels can pass an int's range for a huge text.
    size = static_cast<int>(std::max<long long>(
        floor, std::min<long long>(size - 1, static_cast<long long>(size) * max_width / width)));
    const Fonts::Face* smaller = fonts.at(size, bold);
    if (smaller == nullptr) {
      break;
    }
    out.face = smaller;
    // The fourth smaller size is the last: it is taken without measuring, unless a text still
    // too wide there is to wrap.
    TTF_Font* font = tries == 3 && least <= 0 ? nullptr : fonts.font(*smaller);
    if (font == nullptr || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0 ||
        width <= max_width) {
      break;
    }
  }
  out.wrap = least > 0 && width > max_width;
  return out;
}

}  // namespace

int fitted_pixels(Fonts& fonts, const std::string& text, int pixels, int max_width, int least,
                  bool bold) {
  const Fonts::Face* face = fonts.at(pixels, bold);
  TTF_Font* font = face != nullptr ? fonts.font(*face) : nullptr;
  int width = 0;
  int height = 0;
  if (font == nullptr || text.empty() || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) {
    return 0;
  }
  return fit(fonts, text, face, width, max_width, least, bold).face->pixels;
}

RasterisedText rasterise(Fonts& fonts, const std::string& text, int pixels, int max_width,
                         int least, bool bold, SDL_Color color) {
  const Fonts::Face* face = fonts.at(pixels, bold);
  RasterisedText made;
  if (face == nullptr || text.empty()) {
    return made;
  }
  // Rendered at the size asked for, which is what nearly every label gets; one too wide for its
  // place is made again as it fits.
  const auto render = [&](const Fonts::Face& at) {
    TTF_Font* font = fonts.font(at);
    return font != nullptr ? TTF_RenderUTF8_Blended(font, text.c_str(), color) : nullptr;
  };
  made.surface.reset(render(*face));
  if (made.surface && max_width > 0 && made.surface->w > max_width) {
    const Fit fitted = fit(fonts, text, face, made.surface->w, max_width, least, bold);
    face = fitted.face;
    TTF_Font* font = fitted.wrap ? fonts.font(*face) : nullptr;
    if (font != nullptr) {
      // At word boundaries, as wide as the room; a word wider than that is broken where it
      // meets the edge. Centred, as a single line is.
      TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
      made.surface.reset(TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), color,
                                                        static_cast<Uint32>(max_width)));
      made.line_skip = TTF_FontLineSkip(font);
      if (made.surface && made.line_skip > 0) {
        made.lines = std::max(1, (made.surface->h + made.line_skip / 2) / made.line_skip);
      }
    } else {
      made.surface.reset(render(*face));
    }
  }
  made.measured = true;
  made.drawn_pixels = face->pixels;
  made.ascent = face->ascent;
  made.cap_height = face->cap_height;
  return made;
}

TextsAhead::TextsAhead(Fonts& fonts, std::vector<TextRequest> requests)
    : fonts_(fonts),
      requests_(std::move(requests)),
      made_(requests_.size()),
      state_(requests_.size(), State::Waiting),
      taken_(requests_.size(), false) {
  // A thread to each weight, started in the order the texts are first drawn.
  std::vector<std::size_t> weights[2];
  bool first_bold = false;
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    if (i == 0) {
      first_bold = requests_[i].bold;
    }
    weights[requests_[i].bold ? 1 : 0].push_back(i);
  }
  for (const bool bold : {first_bold, !first_bold}) {
    std::vector<std::size_t>& mine = weights[bold ? 1 : 0];
    if (mine.empty()) {
      continue;
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ++running_;
    }
    try {
      threads_.emplace_back(&TextsAhead::run, this, mine);
    } catch (const std::system_error&) {
      // No thread to be had: the caller makes these texts itself.
      const std::lock_guard<std::mutex> lock(mutex_);
      --running_;
      for (const std::size_t i : mine) {
        state_[i] = State::Left;
      }
      changed_.notify_all();
    }
  }
}

void TextsAhead::run(std::vector<std::size_t> mine) {
  std::size_t k = 0;
  try {
    for (; k < mine.size(); ++k) {
      const TextRequest& r = requests_[mine[k]];
      RasterisedText made =
          rasterise(fonts_, r.text, r.pixels, r.max_width, r.least, r.bold, r.color);
      const std::lock_guard<std::mutex> lock(mutex_);
      made_[mine[k]] = std::move(made);
      state_[mine[k]] = State::Made;
      changed_.notify_all();
    }
  } catch (...) {
    // Memory running out: the rest is the caller's, whose own rasterising then fails where a
    // frame drawn on one thread would.
  }
  // What SDL keeps for this thread (the text of an error it set) goes with it: SDL lets go of it
  // by itself only for the threads it made.
  SDL_TLSCleanup();
  const std::lock_guard<std::mutex> lock(mutex_);
  for (; k < mine.size(); ++k) {
    state_[mine[k]] = State::Left;
  }
  --running_;
  changed_.notify_all();
}

std::optional<RasterisedText> TextsAhead::take(bool own, std::string_view slot,
                                               std::string_view text, int pixels, int max_width,
                                               int least, bool bold, SDL_Color color) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < requests_.size(); ++i) {
    if (!taken_[i] && requests_[i].is(own, slot, text, pixels, max_width, least, bold, color)) {
      changed_.wait(lock, [&] { return state_[i] != State::Waiting; });
      if (state_[i] == State::Made) {
        taken_[i] = true;
        return std::move(made_[i]);
      }
      break;
    }
  }
  changed_.wait(lock, [&] { return running_ == 0; });
  return std::nullopt;
}

void TextsAhead::finish() {
  for (std::thread& thread : threads_) {
    if (thread.joinable()) {
      thread.join();
    }
  }
  threads_.clear();
  made_.clear();
}

bool TextCache::needs(bool own, std::string_view slot, std::string_view text, int pixels,
                      int max_width, int least, bool bold, SDL_Color color) const {
  const Slots& slots = own ? own_ : labels_;
  const auto it = slots.find(slot);
  if (it == slots.end()) {
    return true;
  }
  return !it->second.shows(text, pixels, max_width, least, bold, color);
}

const TextCache::Entry& TextCache::get(bool own, std::string_view slot, std::string_view text,
                                       int pixels, int max_width, int least, bool bold,
                                       SDL_Color color) {
  Slots& slots = own ? own_ : labels_;
  auto it = slots.find(slot);
  if (it == slots.end()) {
    it = slots.emplace(std::string(slot), Entry{}).first;
    it->second.pixels = -1;  // nothing rasterised yet
  }
  Entry& entry = it->second;
  entry.used = generation_;
  if (entry.shows(text, pixels, max_width, least, bold, color)) {
    return entry;
  }
  entry.color = color;
  entry.text.assign(text);
  entry.pixels = pixels;
  entry.max_width = max_width;
  entry.least = least;
  entry.bold = bold;
  entry.drawn_pixels = 0;
  release(entry);
  std::optional<RasterisedText> made;
  if (ahead_ != nullptr) {
    made = ahead_->take(own, slot, text, pixels, max_width, least, bold, color);
  }
  if (!made) {
    made = rasterise(fonts_, entry.text, pixels, max_width, least, bold, color);
  }
  if (!made->measured) {
    return entry;
  }
  entry.drawn_pixels = made->drawn_pixels;
  entry.ascent = made->ascent;
  entry.cap_height = made->cap_height;
  entry.lines = made->lines;
  entry.line_skip = made->line_skip;
  const Owned<SDL_Surface> surface = std::move(made->surface);
  if (!surface) {
    return entry;
  }
  entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
  if (entry.texture) {
    ++created_;
    entry.width = surface->w;
    entry.height = surface->h;
    pixels_ += static_cast<std::uint64_t>(entry.width) * static_cast<std::uint64_t>(entry.height);
    keep_within_budget(entry);
  }
  return entry;
}

void TextCache::release(Entry& entry) {
  pixels_ -= static_cast<std::uint64_t>(entry.width) * static_cast<std::uint64_t>(entry.height);
  entry.texture.reset();
  entry.width = 0;
  entry.height = 0;
}

void TextCache::keep_within_budget(const Entry& keep) {
  // Every texture is drawn as soon as it is got, so any other slot's may go, this frame's too.
  for (Slots* slots : {&labels_, &own_}) {
    for (auto& [name, entry] : *slots) {
      if (pixels_ <= kPixelBudget) {
        return;
      }
      if (&entry != &keep && entry.texture) {
        release(entry);
        entry.pixels = -1;  // made again when next asked for
      }
    }
  }
}

void TextCache::sweep() {
  for (Slots* slots : {&labels_, &own_}) {
    for (auto it = slots->begin(); it != slots->end();) {
      if (it->second.used == generation_) {
        ++it;
      } else {
        release(it->second);
        it = slots->erase(it);
      }
    }
  }
  ++generation_;
}

}  // namespace window
