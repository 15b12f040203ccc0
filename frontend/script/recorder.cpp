#include "frontend/script/recorder.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "app/app.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "fair/proof.hpp"

namespace script {

namespace {

engine::Problem said(const std::string& file, std::string text) {
  return engine::Problem::said(file, "", std::move(text));
}

}  // namespace

engine::Result<std::unique_ptr<Recorder>> Recorder::open(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    return said(path, "expected the name of a file to write the session to");
  }
  const auto status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    return said(path, engine::path_in_quotes(path) + " is " +
                          (fs::is_directory(status) ? std::string("a folder")
                                                    : std::string("not a plain file")) +
                          "; expected a file to write the session to");
  }
  const std::string part = path + ".part";
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    return said(part, "cannot write " + engine::path_in_quotes(part) + " (" +
                          engine::cannot_create(part, errno).text() +
                          "); expected a writable file in an existing folder");
  }
  return std::unique_ptr<Recorder>(new Recorder(path, part, fd));
}

Recorder::~Recorder() {
  // finish() and discard() set fd_ to -1 once they have closed it, so this closes only a recording
  // that was dropped without them, or one whose finish() returned early after a failed write.
  if (fd_ >= 0) {
    ::close(fd_);  // what was recorded stays in PATH.part
  }
}

engine::Problem Recorder::cannot(int error_number) const {
  return said(part_, "cannot write " + engine::path_in_quotes(part_) + " (" +
                         engine::system_error(error_number) + ")");
}

bool Recorder::write(std::string_view text, std::uint64_t frame) {
  if (failed_at_ || fd_ < 0) {
    return false;
  }
  while (!text.empty()) {
    const auto n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      failed_at_ = frame;
      error_number_ = n < 0 ? errno : ENOSPC;
      if (!started_) {
        return false;  // start() says it, and the session does not begin
      }
      // Said now, not when the session ends: the player may play on for an hour believing it
      // is being kept. The game itself goes on.
      (err_ != nullptr ? *err_ : std::cerr)
          << engine::printable("lotto play: --record: " + cannot(error_number_).text() +
                               " at engine frame " + std::to_string(frame) +
                               "; the session goes on without recording, and what was recorded "
                               "before stays there")
          << std::endl;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

engine::Result<void> Recorder::start(app::App& app, const app::Setup& setup) {
  std::string head;
  head += std::string(kRecordFirstLine) + '\n';
  head += "# Engine frames of 1/60 s; presses land between frames, at the frame counts noted.\n";
  // A replay needs the same screens and settings; where they came from is worth knowing when
  // the file travels with a bug report.
  head += engine::printable("# screens " + setup.screens + ", advertising settings " +
                            setup.ads_config +
                            " (lotto run --screens DIR --ads-config FILE, where these differ)") +
          '\n';
  // Which way the draws' secrets were made decides what a replay needs.
  if (app.fairness().how() == app::Secrets::Fresh) {
    head +=
        "# the draws' secrets came fresh from the system: the `secret` lines are the ones the "
        "session took, in the order it took them, each written only once its draw was revealed "
        "(a replay reads ahead to it); each `confirm` line is the player's confirming value of "
        "the next game opened from a shown commitment\n";
    app_ = &app;
    app.fairness().on_secret([this, &app](const fair::Secret& s) {
      secret(app.engine().frame_count(), fair::to_hex(s));
    });
    app.fairness().on_confirm(
        [this, &app](std::uint64_t ms) { confirm(app.engine().frame_count(), ms); });
  } else {
    head += "# the draws' secrets derive from the seed\n";
  }
  // Each finished draw puts the frames up to it on the disk: the history keeps the draw at that
  // moment, and a record killed after it must replay it too.
  kept_from_ = &app;
  app.fairness().on_kept([this, &app] {
    catch_up(app.engine().frame_count());
    if (!failed_at_ && fd_ >= 0) {
      engine::file_system_calls().fsync(fd_);
    }
  });
  head += "seed " + std::to_string(app.seed()) + '\n';
  const engine::Engine& engine = app.engine();
  if (const engine::LiveScreen* screen = engine.screen()) {
    head += "# started on \"" + screen->name() + "\" (build index " +
            std::to_string(screen->index()) + ")\n";
  }
  written_ = engine.frame_count();
  // On the disk before the window opens: a disk that is full now stops the session here.
  if (!write(head, written_)) {
    auto failed = cannot(error_number_);
    discard();
    return failed;
  }
  if (engine::file_system_calls().fsync(fd_) != 0) {
    auto failed = cannot(errno);
    discard();
    return failed;
  }
  started_ = true;
  return {};
}

void Recorder::catch_up(std::uint64_t frame) {
  // With written_ at 600 and frame at 750 this writes "frames 150" and moves written_ to 750. A
  // second command at frame 750 adds no frames line, so both replay between the same two frames.
  // If the write fails, written_ stays put.
  if (frame > written_) {
    if (write("frames " + std::to_string(frame - written_) + '\n', frame)) {
      written_ = frame;
    }
  }
}

void Recorder::line(std::string_view text, std::uint64_t frame) {
  catch_up(frame);
  write(std::string(text) + "  # after frame " + std::to_string(frame) + '\n', frame);
}

void Recorder::press(std::uint64_t frame, std::string_view button) {
  line("press " + std::string(button), frame);
}

void Recorder::ads_close(std::uint64_t frame) { line("ads close", frame); }

void Recorder::secret(std::uint64_t frame, std::string_view hex) {
  line("secret " + std::string(hex), frame);
}

void Recorder::confirm(std::uint64_t frame, std::uint64_t ms) {
  line("confirm " + std::to_string(ms), frame);
}

void Recorder::ticket(std::uint64_t frame, std::string_view game, std::string_view numbers) {
  line("ticket " + std::string(game) + " " + std::string(numbers), frame);
}

void Recorder::tick(std::uint64_t frame) {
  // Counted from the last frames line, not in multiples of 600: after a press at frame 250, the
  // next line is due at frame 850.
  if (frame >= written_ + kFramesPerLine) {
    catch_up(frame);
  }
}

void Recorder::discard() {
  forget_app();
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  // The error is ignored on purpose of cleanup: a .part file that is already gone is the wanted
  // result.
  std::error_code ec;
  std::filesystem::remove(part_, ec);
}

void Recorder::forget_app() {
  if (kept_from_ != nullptr) {
    kept_from_->fairness().on_kept(nullptr);
    kept_from_ = nullptr;
  }
  if (app_ != nullptr) {
    app_->fairness().on_secret(nullptr);
    app_->fairness().on_confirm(nullptr);
    app_ = nullptr;
  }
}

engine::Result<void> Recorder::finish(std::uint64_t frame) {
  if (app_ != nullptr) {
    // The session is over: no secret it holds back can serve a draw still to be played.
    app_->fairness().release_secrets();
  }
  forget_app();
  if (!failed_at_) {
    catch_up(frame);
    write("dump\n" + std::string(kRecordLastLine) + std::to_string(frame) + '\n', frame);
  }
  if (failed_at_) {
    return said(part_, "the recording stopped at engine frame " + std::to_string(*failed_at_) +
                           " when a write failed; what was recorded before is in " +
                           engine::path_in_quotes(part_));
  }
  const int synced = engine::file_system_calls().fsync(fd_);
  const int sync_error = errno;
  const int closed = ::close(fd_);
  const int close_error = errno;
  fd_ = -1;
  if (synced != 0 || closed != 0) {
    return said(part_, "cannot finish writing " + engine::path_in_quotes(part_) + " (" +
                           engine::system_error(synced != 0 ? sync_error : close_error) +
                           "); what was recorded stays there");
  }
  std::error_code ec;
  std::filesystem::rename(part_, path_, ec);
  if (ec) {
    return said(part_, "cannot rename " + engine::path_in_quotes(part_) + " to " +
                           engine::path_in_quotes(path_) + " (" + ec.message() +
                           "); the session is in " + engine::path_in_quotes(part_));
  }
  // The rename itself is on the disk only once the folder is: without this a power cut can
  // take the finished record back to its .part name, or lose it.
  const std::string folder = std::filesystem::path(path_).parent_path().string();
  if (const int error = engine::sync_folder(folder.empty() ? "." : folder); error != 0) {
    return said(path_, "cannot sync the folder of " + engine::path_in_quotes(path_) + " (" +
                           engine::system_error(error) +
                           "); the record is in place but may not survive a power cut");
  }
  return {};
}

}  // namespace script
