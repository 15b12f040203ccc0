#include "frontend/script/recorder.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/app.hpp"
#include "engine/files.hpp"

namespace script {

std::unique_ptr<Recorder> Recorder::open(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (path.empty()) {
    error = "expected the name of a file to write the session to";
    return nullptr;
  }
  const auto status = fs::status(path, ec);
  if (fs::exists(status) && !fs::is_regular_file(status)) {
    error = "\"" + path + "\" is " +
            (fs::is_directory(status) ? std::string("a folder") : std::string("not a plain file")) +
            "; expected a file to write the session to";
    return nullptr;
  }
  std::unique_ptr<Recorder> r(new Recorder(path, path + ".part"));
  errno = 0;
  r->out_.open(r->part_, std::ios::binary | std::ios::trunc);
  if (!r->out_) {
    error = "cannot write \"" + r->part_ + "\"" +
            (errno != 0 ? std::string(" (") + engine::system_error(errno) + ")" : std::string()) +
            "; expected a writable file in an existing folder";
    return nullptr;
  }
  return r;
}

Recorder::~Recorder() {
  if (!finished_ && out_.is_open()) {
    out_.flush();  // what was recorded stays in PATH.part
  }
}

void Recorder::start(app::App& app, const app::Setup& setup) {
  out_ << "# A Lotto Draw session recorded by `lotto play --record`; `lotto run FILE` replays it.\n"
       << "# Engine frames of 1/60 s; presses land between frames, at the frame counts noted.\n";
  // A replay needs the same screens and settings; where they came from is worth knowing when
  // the file travels with a bug report.
  out_ << "# screens " << setup.screens << ", advertising settings " << setup.ads_config
       << " (lotto run --screens DIR --ads-config FILE, where these differ)\n";
  out_ << "seed " << app.seed() << '\n';
  const engine::Engine& engine = app.engine();
  if (const engine::LiveScreen* screen = engine.screen()) {
    out_ << "# started on \"" << screen->name() << "\" (build index " << screen->index() << ")\n";
  }
  written_ = engine.frame_count();
  out_.flush();
}

void Recorder::catch_up(std::uint64_t frame) {
  if (frame > written_) {
    out_ << "frames " << (frame - written_) << '\n';
    written_ = frame;
  }
}

void Recorder::line(std::string_view text, std::uint64_t frame) {
  catch_up(frame);
  out_ << text << "  # after frame " << frame << '\n';
  out_.flush();
}

void Recorder::press(std::uint64_t frame, std::string_view button) {
  line("press " + std::string(button), frame);
}

void Recorder::ads_close(std::uint64_t frame) { line("ads close", frame); }

void Recorder::tick(std::uint64_t frame) {
  if (frame >= written_ + kFramesPerLine) {
    catch_up(frame);
    out_.flush();
  }
}

void Recorder::discard() {
  out_.close();
  finished_ = true;
  std::error_code ec;
  std::filesystem::remove(part_, ec);
}

bool Recorder::finish(std::uint64_t frame, std::string& error) {
  catch_up(frame);
  out_ << "dump\n";
  out_.close();
  finished_ = true;
  if (!out_) {
    error = "cannot finish writing \"" + part_ + "\"; what was recorded stays there";
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(part_, path_, ec);
  if (ec) {
    error = "cannot rename \"" + part_ + "\" to \"" + path_ + "\" (" + ec.message() +
            "); the session is in \"" + part_ + "\"";
    return false;
  }
  return true;
}

}  // namespace script
