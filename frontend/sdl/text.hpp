#pragma once

// Text for the window: one font file opened at the pixel sizes the output needs, and one texture
// per label slot, rasterised at the output scale so text stays crisp at any window size and
// pixel density, and made again only when the slot's text or pixel size changes.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "frontend/sdl/sdl_ptr.hpp"

namespace window {

class Fonts {
 public:
  // Takes a TrueType or OpenType file for the regular and one for the bold face (the same file
  // for both is fine), and checks that they open. On failure returns nothing and sets
  // `error` to what went wrong.
  static std::unique_ptr<Fonts> load(const std::string& regular, const std::string& bold,
                                     std::string& error);
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  struct Face {
    Owned<TTF_Font> font;
    int ascent = 0;      // pixels from the top of a rendered line to its baseline
    int cap_height = 0;  // pixels from the baseline to the top of a capital
  };
  // The font at a pixel size, opened on first use; nothing if it cannot be opened.
  const Face* at(int pixels, bool bold);
  // Closes every size: after the output scale changes, the old sizes are not asked for again.
  void forget_sizes() { faces_.clear(); }

  // A font file mapped read-only for as long as its faces read from it.
  struct Mapped {
    Mapped() = default;
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    ~Mapped();
    void* data = nullptr;
    std::size_t size = 0;
  };

 private:
  Fonts() = default;
  TTF_Font* open(int pixels, bool bold) const;

  Mapped files_[2];                             // regular, bold (none when one file serves both)
  bool started_ = false;                        // TTF_Init succeeded
  std::map<std::pair<int, bool>, Face> faces_;  // declared last: closed before the files go
};

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer, Fonts& fonts) : renderer_(renderer), fonts_(fonts) {}

  struct Entry {
    std::string text;
    int pixels = 0;  // asked for; the text may be drawn smaller to fit max_width
    int max_width = 0;
    bool bold = false;
    SDL_Color color{0, 0, 0, 0};
    Owned<SDL_Texture> texture;  // none for empty text
    int width = 0;
    int height = 0;
    int ascent = 0;
    int cap_height = 0;
    std::uint64_t used = 0;
  };
  // The texture showing `text` at `pixels` in `color` for a slot (a label's object name, or one
  // of the window's own texts when `own` is set), made smaller where needed to be at most
  // `max_width` pixels wide (0: any width). Rasterises only when the slot last showed another
  // text, size, width, face or colour. The colour is rasterised in rather than tinted when
  // drawn: a plain blend copies several times faster than a tinted one in software.
  const Entry& get(bool own, std::string_view slot, std::string_view text, int pixels,
                   int max_width, bool bold, SDL_Color color);
  // Drops the slots not asked for since the last sweep: the labels of a closed screen.
  void sweep();
  [[nodiscard]] std::uint64_t textures_created() const { return created_; }

 private:
  using Slots = std::map<std::string, Entry, std::less<>>;
  SDL_Renderer* renderer_;
  Fonts& fonts_;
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
