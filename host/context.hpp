#pragma once

#include <cstdint>
#include <string_view>

#include "host/ads.hpp"
#include "host/board_table.hpp"

namespace host {

// The services a component reaches through its hooks and operations. Everything runs on the one
// main thread, so none of this is synchronised.
class Context {
 public:
  Context() = default;
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // One draw from the app-wide uniform source: low <= value < high.
  virtual std::int32_t random_range(std::int32_t low, std::int32_t high) = 0;
  // Seconds between the previous frame and this one.
  [[nodiscard]] virtual float frame_duration() const = 0;
  // One fixed line of text to the debug log.
  virtual void debug_log(std::string_view line) = 0;
  // Screen loads are always single mode and complete by the next frame; the caller's operation
  // runs to its end on the old screen.
  virtual void load_screen(std::string_view name) = 0;
  virtual void load_screen(int build_index) = 0;
  virtual void quit(int exit_code) = 0;
  // The advertising service client and the build's advertising settings.
  virtual AdClient& ads() = 0;
  [[nodiscard]] virtual const AdSettings& ad_settings() const = 0;
  // The app's board table: one per app, not one per process.
  virtual BoardTable& board_table() = 0;

 protected:
  ~Context() = default;
};

}  // namespace host
