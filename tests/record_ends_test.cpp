// A record is honest at both ends: it is on the disk before the session starts, a write that
// fails later is said at once, and a replay knows a record that was cut short.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.hpp"
#include "engine/engine.hpp"
#include "frontend/script/driver.hpp"
#include "frontend/script/recorder.hpp"
#include "host/frame.hpp"
#include "scratch_path.hpp"
#include "source_data.hpp"
#include "test_app.hpp"

namespace {

namespace fs = std::filesystem;

// The largest file this process may write, as a full disk would stop it: writes past it fail
// with EFBIG (the signal that would come with them is ignored). Restored when it goes.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit now = old_;
    now.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &now);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*old_handler_)(int) = nullptr;
};

std::string read(const std::string& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Session {
  Session() {
    setup.seed = 5;
    app = make_app(setup);
    std::filesystem::create_directories(folder);
  }
  ~Session() { fs::remove_all(folder); }
  app::Setup setup = source_setup();
  std::unique_ptr<app::App> app;
  fs::path folder = scratch_path("record_ends");
  std::string file = (folder / "session.txt").string();
};

int replay(const std::string& text, std::string& err_text) {
  std::istringstream in(text);
  std::ostringstream out;
  std::ostringstream err;
  const int code = script::run(source_options(), in, "session.txt", out, err);
  err_text = err.str();
  return code;
}

TEST(RecordEnds, AFullDiskStopsTheSessionBeforeItStarts) {
#ifdef __EMSCRIPTEN__
  // The web build's test runner writes through node's file layer, which keeps no file size
  // limit, so a full disk cannot be staged there; a page records no sessions.
  GTEST_SKIP() << "no file size limit under node";
#endif
  Session s;
  auto opened = script::Recorder::open(s.file);
  ASSERT_TRUE(opened) << opened.problem().str();
  auto recorder = std::move(*opened);
  {
    const FileSizeLimit full(0);
    const auto started = recorder->start(*s.app, s.setup);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.problem().file, s.file + ".part");
    EXPECT_EQ(started.problem().text().rfind("cannot write \"" + s.file + ".part\"", 0), 0u)
        << started.problem().text();
  }
  EXPECT_FALSE(fs::exists(s.file + ".part"));
  EXPECT_FALSE(fs::exists(s.file));
}

TEST(RecordEnds, AWriteThatFailsMidSessionIsSaidAtOnceAndTheSessionGoesOn) {
#ifdef __EMSCRIPTEN__
  // The web build's test runner writes through node's file layer, which keeps no file size
  // limit, so a full disk cannot be staged there; a page records no sessions.
  GTEST_SKIP() << "no file size limit under node";
#endif
  Session s;
  auto opened = script::Recorder::open(s.file);
  ASSERT_TRUE(opened) << opened.problem().str();
  auto recorder = std::move(*opened);
  std::ostringstream said;
  recorder->set_error_stream(said);
  ASSERT_TRUE(recorder->start(*s.app, s.setup));
  const auto header = fs::file_size(s.file + ".part");
  {
    const FileSizeLimit full(header + 10);
    recorder->press(120, "DrawButton");
    EXPECT_NE(said.str().find("at engine frame 120; the session goes on without recording"),
              std::string::npos)
        << said.str();
    const auto once = said.str();
    recorder->press(240, "DrawButton");
    recorder->tick(5000);
    EXPECT_EQ(said.str(), once);  // said once, and no more writes are tried
    EXPECT_TRUE(recorder->failed());
  }
  const auto finished = recorder->finish(6000);
  ASSERT_FALSE(finished);
  EXPECT_NE(finished.problem().text().find("stopped at engine frame 120"), std::string::npos)
      << finished.problem().text();
  EXPECT_TRUE(fs::exists(s.file + ".part"));  // what was recorded stays
}

// A finished draw puts the session's frames up to it on the disk at once, with no tick or
// press after it: a record killed right after a draw the history kept holds that draw.
TEST(RecordEnds, AFinishedDrawPutsItsFramesOnTheDisk) {
  Session s;
  auto opened = script::Recorder::open(s.file);
  ASSERT_TRUE(opened) << opened.problem().str();
  auto recorder = std::move(*opened);
  ASSERT_TRUE(recorder->start(*s.app, s.setup));
  engine::Engine& e = s.app->engine();
  ASSERT_TRUE(e.open("PlayScreenOZlotto"));
  recorder->press(e.frame_count(), "DrawButton");
  ASSERT_EQ(e.press("DrawButton"), engine::Engine::Route::Called);
  std::optional<std::uint64_t> finished;
  for (int i = 0; i < 60 * 60 && !finished; ++i) {
    e.frame(host::kFixedFrame);
    s.app->fairness().report();
    if (const auto& d = s.app->fairness().current(); d && d->reported) {
      finished = e.frame_count();
    }
  }
  ASSERT_TRUE(finished) << "the draw did not finish";
  const std::string part = read(s.file + ".part");
  std::uint64_t frames = 0;
  std::istringstream lines(part);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("frames ", 0) == 0) {
      frames += std::stoull(line.substr(7));
    }
  }
  EXPECT_EQ(frames, *finished) << part;
  recorder->discard();
}

TEST(RecordEnds, AReplayOfARecordCutShortSaysSoOnceAndSucceeds) {
  Session s;
  auto opened = script::Recorder::open(s.file);
  ASSERT_TRUE(opened) << opened.problem().str();
  auto recorder = std::move(*opened);
  ASSERT_TRUE(recorder->start(*s.app, s.setup));
  recorder->press(0, "TimedButton");
  recorder->tick(700);
  const auto finished = recorder->finish(900);
  ASSERT_TRUE(finished) << finished.problem().str();
  const std::string whole = read(s.file);
  EXPECT_NE(whole.find("\ndump\n# the session ended at engine frame 900\n"), std::string::npos)
      << whole;
  std::string err;
  EXPECT_EQ(replay(whole, err), 0);
  EXPECT_EQ(err, "");
  // Killed after its first lines, or after its last frames but before the closing line.
  for (const auto& cut : {whole.substr(0, whole.find("\nseed") + 1),
                          whole.substr(0, whole.find("# the session ended"))}) {
    EXPECT_EQ(replay(cut, err), 0);
    EXPECT_NE(err.find("session.txt: the recorded session did not finish"), std::string::npos)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  // Cut anywhere inside a line, a command word or the closing line itself: the whole commands
  // before the cut replay, and the part of a line is said and left out, never run as a command
  // nor taken for the closing line.
  const std::size_t press = whole.find("TimedButton");
  ASSERT_NE(press, std::string::npos) << whole;
  const std::size_t closing = whole.find("# the session ended");
  for (const std::size_t at : {press + 3, press, closing + 5, whole.size() - 3, whole.size() - 2}) {
    const std::string cut = whole.substr(0, at);
    EXPECT_EQ(replay(cut, err), 0) << cut;
    EXPECT_NE(err.find("the record's last line is cut short; it is left out"), std::string::npos)
        << err;
    EXPECT_NE(err.find("the recorded session did not finish"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  }
  // A finished record that gained a blank line at its end is still finished.
  EXPECT_EQ(replay(whole + "\n", err), 0);
  EXPECT_EQ(err, "");
  // A script that is no record needs no closing line, nor a newline at its end.
  EXPECT_EQ(replay("frames 3\n", err), 0);
  EXPECT_EQ(err, "");
  EXPECT_EQ(replay("frames 3", err), 0);
  EXPECT_EQ(err, "");
}

}  // namespace
