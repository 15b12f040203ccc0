/*
 * Encodes a text into a grid of QR modules through libqrencode and keeps the last result, so that
 * asking again for the same text encodes nothing.
 */
#include "frontend/view/qr_code.hpp"

#include <qrencode.h>

#include <memory>

namespace view {

std::optional<QrCode> qr_code(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> made(
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_L),
      &QRcode_free);
  if (!made || made->width <= 0) {
    return std::nullopt;
  }
  QrCode code;
  code.size = made->width;
  const auto n = static_cast<std::size_t>(code.size) * static_cast<std::size_t>(code.size);
  code.dark.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    code.dark[i] = made->data[i] & 1u;  // bit 0 is the module's colour; the rest is bookkeeping
  }
  return code;
}

const QrCode* QrCache::get(std::string_view text) {
  // A failed encoding is kept too, so its text is not tried again. The pointer returned is into
  // code_, which the next different text overwrites.
  if (!made_ || text != text_) {
    text_ = text;
    code_ = qr_code(text);
    made_ = true;
  }
  return code_ ? &*code_ : nullptr;
}

}  // namespace view
