#pragma once

// Text for the window: one font file opened at the pixel sizes the output needs, and one texture
// per label slot, rasterised at the output scale so text stays crisp at any window size and
// pixel density, and made again only when the slot's text or pixel size changes.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "engine/problem.hpp"
#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

class Fonts {
 public:
  // Takes a TrueType or OpenType file for the regular and one for the bold face (the same file
  // for both is fine), and checks that they open; else what went wrong.
  static engine::Result<std::unique_ptr<Fonts>> load(const std::string& regular,
                                                     const std::string& bold);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // A size of a weight: its metrics, found when it is first asked for.
  struct Face {
    int pixels = 0;
    bool bold = false;
    bool usable = false;  // the font takes this size
    int ascent = 0;       // pixels from the top of a rendered line to its baseline
    int cap_height = 0;   // pixels from the baseline to the top of a capital
  };
  // A size of a weight; nothing if the font cannot be set to it. Safe beside the other weight's
  // thread.
  const Face* at(int pixels, bool bold);
  // The weight's one font, set to the face's size. A weight is drawn by one thread at a time.
  TTF_Font* font(const Face& face);
  // Forgets every size: after the output scale changes, the old sizes are not asked for again.
  void forget_sizes();

  // A font file held open for as long as its faces read from it.
  struct Opened {
    Opened() = default;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened();
    int fd = -1;
    std::size_t size = 0;
  };

 private:
  Fonts() = default;
  TTF_Font* open(int pixels, bool bold) const;
  bool set_size(bool bold, int pixels);

  Opened files_[2];       // regular, bold (none when one file serves both)
  bool started_ = false;  // TTF_Init succeeded
  // One font for each weight, set to each size as it is drawn: a face opened for every size would
  // read the font's tables and make its shaping data again each time, most of what drawing the
  // first text of a size costs. Declared after the files, so closed before they go.
  Owned<TTF_Font> weights_[2];
  int set_to_[2] = {0, 0};  // the size each weight's font is set to
  std::mutex sizes_mutex_;  // for faces_, which both weights' threads may ask
  std::map<std::pair<int, bool>, Face> faces_;
};

inline bool same_color(SDL_Color a, SDL_Color b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// One text as the cache is asked for it.
struct TextRequest {
  bool own = false;
  std::string slot;
  std::string text;
  int pixels = 0;
  int max_width = 0;
  int least = 0;
  bool bold = false;
  SDL_Color color{0, 0, 0, 0};
  [[nodiscard]] bool is(bool o, std::string_view s, std::string_view t, int p, int w, int l, bool b,
                        SDL_Color c) const {
    return own == o && slot == s && text == t && pixels == p && max_width == w && least == l &&
           bold == b && same_color(color, c);
  }
};

// A text rasterised into a surface, with the metrics of the face that drew it; not `measured`
// where no face of that size opens or the text is empty.
struct RasterisedText {
  bool measured = false;
  int drawn_pixels = 0;  // the size it was rendered at: `pixels`, or smaller to fit
  int ascent = 0;
  int cap_height = 0;
  int lines = 1;      // more where it wraps
  int line_skip = 0;  // pixels from one line's top to the next's
  Owned<SDL_Surface> surface;
};

// The one way a text is rasterised, on whichever thread: at `pixels`, or where it is wider than
// `max_width` (0: any width), smaller, but never below `least` (0: no least size), and wrapped
// onto more lines where even that is too wide.
RasterisedText rasterise(Fonts& fonts, const std::string& text, int pixels, int max_width,
                         int least, bool bold, SDL_Color color);
// The size rasterise draws that text at, measured and not drawn; 0 where it draws nothing.
int fitted_pixels(Fonts& fonts, const std::string& text, int pixels, int max_width, int least,
                  bool bold);

// Texts rasterised ahead, while the caller draws everything else: a frame in which every label is
// new (the first) spends most of its time in them. The texts of each weight are made in turn on
// a thread of that weight's, the weights side by side, each as the caller alone would make it.
// The caller takes each text where it draws it, waiting for that one only, and draws no text
// itself meanwhile.
class TextsAhead {
 public:
  TextsAhead(Fonts& fonts, std::vector<TextRequest> requests);
  ~TextsAhead() { finish(); }
  TextsAhead(const TextsAhead&) = delete;
  TextsAhead& operator=(const TextsAhead&) = delete;
  // The text asked for, once made. Nothing for one not foreseen or not made ahead, and then only
  // once every thread has ended, so that the caller may rasterise it with a font a thread was
  // using.
  std::optional<RasterisedText> take(bool own, std::string_view slot, std::string_view text,
                                     int pixels, int max_width, int least, bool bold,
                                     SDL_Color color);
  // Waits for the threads to end; what nobody took is let go.
  void finish();

 private:
  enum class State { Waiting, Made, Left };
  Fonts& fonts_;
  std::vector<TextRequest> requests_;
  std::vector<RasterisedText> made_;
  std::vector<State> state_;
  std::vector<bool> taken_;
  std::size_t running_ = 0;  // threads not yet ended
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> threads_;
  void run(std::vector<std::size_t> mine);
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}
  // Whether get with these would rasterise: the slot last showed something else.
  [[nodiscard]] bool needs(bool own, std::string_view slot, std::string_view text, int pixels,
                           int max_width, int least, bool bold, SDL_Color color) const;
  // Texts that get takes from `ahead` where it foresaw them, until set back to none.
  void take_from(TextsAhead* ahead) { ahead_ = ahead; }

  struct Entry {
    std::string text;
    int pixels = 0;  // asked for; the text may be drawn smaller to fit max_width
    int max_width = 0;
    int least = 0;  // but never smaller than this: it wraps instead
    bool bold = false;
    SDL_Color color{0, 0, 0, 0};
    Owned<SDL_Texture> texture;  // none for empty text
    int width = 0;
    int height = 0;
    int drawn_pixels = 0;  // the size it was rendered at, at most `pixels`
    int ascent = 0;
    int cap_height = 0;
    int lines = 1;
    int line_skip = 0;
    std::uint64_t used = 0;
    // Already rasterised as asked: nothing to make again.
    [[nodiscard]] bool shows(std::string_view t, int p, int w, int l, bool b, SDL_Color c) const {
      return pixels == p && max_width == w && least == l && bold == b && same_color(color, c) &&
             text == t;
    }
  };
  // The texture showing `text` at `pixels` in `color` for a slot (a label's object name, or one
  // of the window's own texts when `own` is set), made smaller where needed to be at most
  // `max_width` pixels wide (0: any width), though never below `least` pixels, where it wraps
  // onto more lines instead. Rasterises only when the slot last showed another
  // text, size, width, face or colour. The colour is rasterised in rather than tinted when
  // drawn: a plain blend copies several times faster than a tinted one in software.
  const Entry& get(bool own, std::string_view slot, std::string_view text, int pixels,
                   int max_width, int least, bool bold, SDL_Color color);
  // Drops the slots not asked for since the last sweep: the labels of a closed screen.
  void sweep();
  [[nodiscard]] std::uint64_t textures_created() const { return created_; }

 private:
  using Slots = std::map<std::string, Entry, std::less<>>;
  SDL_Renderer* renderer_;
  Fonts& fonts_;
  TextsAhead* ahead_ = nullptr;
  Slots labels_;
  Slots own_;
  std::uint64_t generation_ = 1;
  std::uint64_t created_ = 0;
  std::uint64_t pixels_ = 0;  // in the textures held

  // Texture pixels held at once. Past this, the other slots' textures are let go and made again
  // when next drawn: many large labels on a large output stay within memory, only slower.
  static constexpr std::uint64_t kPixelBudget = std::uint64_t{20} << 20;
  void release(Entry& entry);
  void keep_within_budget(const Entry& keep);
};

}  // namespace window
