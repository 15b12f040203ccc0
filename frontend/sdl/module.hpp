#pragma once

// The window frontend built as a module of its own, which the `lotto` binary loads only when a
// command needs a window: the headless commands then start without SDL and the libraries it
// pulls in. These are the module's file name and its two entry points.

#include <iosfwd>

#include "frontend/view/options.hpp"

namespace window {

inline constexpr const char* kModuleFile = "lotto-window.so";
inline constexpr const char* kPlayEntry = "lotto_window_play";
inline constexpr const char* kShotEntry = "lotto_window_shot";

using PlayEntry = int (*)(const PlayOptions&, std::ostream&, std::ostream&);
using ShotEntry = int (*)(const ShotOptions&, std::ostream&, std::ostream&);

}  // namespace window
