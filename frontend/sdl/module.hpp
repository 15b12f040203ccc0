#pragma once

// The window frontend built as a module of its own, which the `lotto` binary loads only when a
// command needs a window: the headless commands then start without SDL and the libraries it
// pulls in. These are the module's file name and its two entry points.
//
// The binary and the module each carry their own copy of the C++ runtime (linked in, so that
// neither loads libstdc++ at start-up). Nothing whose working depends on which copy made it
// crosses between them: the options are plain data read in place, the output goes through the
// C-level sinks below rather than as std::ostream, and no exception leaves the module.

#include <cstddef>

#include "frontend/sdl/view_names.hpp"

namespace window {

inline constexpr const char* kModuleFile = "lotto-window.so";
inline constexpr const char* kPlayEntry = "lotto_window_play";
inline constexpr const char* kShotEntry = "lotto_window_shot";

// One of the command's output streams, written by the binary's own code.
struct Sink {
  void* stream;
  void (*write)(void* stream, const char* bytes, std::size_t size);
};

using PlayEntry = int (*)(const PlayOptions* options, const Sink* out, const Sink* err);
using ShotEntry = int (*)(const ShotOptions* options, const Sink* out, const Sink* err);

}  // namespace window
