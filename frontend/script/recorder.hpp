#pragma once

// Writes what a player does in an interactive session as a script of `lotto run` commands: the
// seed, then each press and advert close at its engine frame, with the engine frames between
// them. Played back by `lotto run`, it reaches the same state bit for bit, because every
// interactive frontend runs engine frames of the one fixed duration that a plain `frames N`
// feeds.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/problem.hpp"

namespace app {
class App;
struct Setup;
}  // namespace app

namespace script {

// The first line of every record, and the start of its last: a replay that reads the first and
// never the last says that the session did not finish (it was killed, or the disk filled).
inline constexpr std::string_view kRecordFirstLine =
    "# A Lotto Draw session recorded by `lotto play --record`; `lotto run FILE` replays it.";
inline constexpr std::string_view kRecordLastLine = "# the session ended at engine frame ";

class Recorder {
 public:
  // Opens the recording for `path`. The session is written to PATH.part as it goes, a line at a
  // time, so that a session which ends in a crash still leaves what it did; finish() renames it
  // into place. Fails with why, its file the one it could not write.
  static engine::Result<std::unique_ptr<Recorder>> open(const std::string& path);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Where a write that fails mid-session is said, at once (standard error unless set).
  void set_error_stream(std::ostream& err) { err_ = &err; }

  // The first lines: the seed and the screen the app started from with this setup, and the
  // options its replay needs besides the file; on the disk before this returns. On failure (a
  // full disk) removes the file and says why: the session must not start as if it were
  // recorded.
  engine::Result<void> start(app::App& app, const app::Setup& setup);
  // A command at the engine frame count `frame` (the frames run so far in the session).
  void press(std::uint64_t frame, std::string_view button);
  void ads_close(std::uint64_t frame);
  // A secret taken fresh from the system, written once its draw has been revealed (or can no
  // longer be played), and a ticket given: a replay needs both to make the same draws.
  void secret(std::uint64_t frame, std::string_view hex);
  // The player's confirming value, read from the clock for the game opening after `frame`.
  void confirm(std::uint64_t frame, std::uint64_t ms);
  void ticket(std::uint64_t frame, std::string_view game, std::string_view numbers);
  // Called once per present: writes the frames run so far now and then, so that a crash loses
  // few of them.
  void tick(std::uint64_t frame);
  // Writes the last frames, a dump and the closing line, and renames the file into place. On
  // failure (now, or a write that failed mid-session) says why.
  engine::Result<void> finish(std::uint64_t frame);
  // A session that never began (its window did not open) leaves no file behind.
  void discard();

  [[nodiscard]] const std::string& path() const { return path_; }
  // Whether a write has failed, so that the session goes on unrecorded.
  [[nodiscard]] bool failed() const { return failed_at_.has_value(); }

 private:
  Recorder(std::string path, std::string part, int fd)
      : path_(std::move(path)), part_(std::move(part)), fd_(fd) {}
  void catch_up(std::uint64_t frame);
  // The app stops telling this recording of its fresh secrets.
  void forget_app();
  void line(std::string_view text, std::uint64_t frame);
  // Writes every byte, or notes the failure (once) and says it; later writes do nothing.
  bool write(std::string_view text, std::uint64_t frame);
  [[nodiscard]] engine::Problem cannot(int error_number) const;

  // Frames left unwritten at most, between two presents.
  static constexpr std::uint64_t kFramesPerLine = 600;

  std::string path_;
  std::string part_;
  int fd_ = -1;
  std::ostream* err_ = nullptr;             // standard error when unset
  app::App* kept_from_ = nullptr;           // whose finished draws put the frames on the disk
  std::uint64_t written_ = 0;               // engine frame count the file has reached
  std::optional<std::uint64_t> failed_at_;  // the engine frame of the first failed write
  int error_number_ = 0;                    // and its errno
  bool started_ = false;
  app::App* app_ = nullptr;  // told of fresh secrets until the recording ends
};

}  // namespace script
