#pragma once

// A revealed draw's link as a QR code, made by Debian's libqrencode: the modules a phone's camera
// reads, for the painter to draw as dark squares on a light quiet zone.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace view {

struct QrCode {
  int size = 0;                    // modules on a side, without the quiet zone
  std::vector<std::uint8_t> dark;  // size * size, row by row: 1 for a dark module
  [[nodiscard]] bool at(int x, int y) const {
    return dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                static_cast<std::size_t>(x)] != 0;
  }
};

// The modules a reader needs clear round a code, on every side.
inline constexpr int kQuietModules = 4;

// The text in 8-bit mode at error correction level L (about 7% of it can be lost: a screen is a
// clean print), in the
// smallest version that holds it; none when it holds too much for any version.
std::optional<QrCode> qr_code(std::string_view text);

// The last code made, kept with its text: the reveal's link stays the same from frame to frame.
class QrCache {
 public:
  const QrCode* get(std::string_view text);

 private:
  std::string text_;
  std::optional<QrCode> code_;
  bool made_ = false;
};

}  // namespace view
