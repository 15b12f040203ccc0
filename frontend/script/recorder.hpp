#pragma once

// Writes what a player does in an interactive session as a script of `lotto run` commands: the
// seed, then each press and advert close at its engine frame, with the engine frames between
// them. Played back by `lotto run`, it reaches the same state bit for bit, because every
// interactive frontend runs engine frames of the one fixed duration that a plain `frames N`
// feeds.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

namespace app {
class App;
struct Setup;
}  // namespace app

namespace script {

class Recorder {
 public:
  // Opens the recording for `path`. The session is written to PATH.part as it goes, a line at a
  // time, so that a session which ends in a crash still leaves what it did; finish() renames it
  // into place. On failure returns nothing and says why in `error`.
  static std::unique_ptr<Recorder> open(const std::string& path, std::string& error);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The first lines: the seed and the screen the app started from with this setup, and the
  // options its replay needs besides the file.
  void start(app::App& app, const app::Setup& setup);
  // A command at the engine frame count `frame` (the frames run so far in the session).
  void press(std::uint64_t frame, std::string_view button);
  void ads_close(std::uint64_t frame);
  // A secret taken fresh from the system for the game opening that follows `frame`, and a
  // ticket given: a replay needs both to make the same draws.
  void secret(std::uint64_t frame, std::string_view hex);
  void ticket(std::uint64_t frame, std::string_view game, std::string_view numbers);
  // Called once per present: writes the frames run so far now and then, so that a crash loses
  // few of them.
  void tick(std::uint64_t frame);
  // Writes the last frames and a dump, and renames the file into place. On failure says why.
  bool finish(std::uint64_t frame, std::string& error);
  // A session that never began (its window did not open) leaves no file behind.
  void discard();

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  Recorder(std::string path, std::string part) : path_(std::move(path)), part_(std::move(part)) {}
  void catch_up(std::uint64_t frame);
  // The app stops telling this recording of its fresh secrets.
  void forget_app();
  void line(std::string_view text, std::uint64_t frame);

  // Frames left unwritten at most, between two presents.
  static constexpr std::uint64_t kFramesPerLine = 600;

  std::string path_;
  std::string part_;
  std::ofstream out_;
  std::uint64_t written_ = 0;  // engine frame count the file has reached
  bool finished_ = false;
  app::App* app_ = nullptr;  // told of fresh secrets until the recording ends
};

}  // namespace script
