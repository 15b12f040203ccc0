// The file edges: what the program reads must be a regular file under its cap, and is named
// for what it is otherwise; what it writes lands whole or not at all. And what a headless run
// keeps for its dumps stays bounded however long it runs.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adservice/service.hpp"
#include "cli/cli.hpp"
#include "cli_run.hpp"
#include "engine/engine.hpp"
#include "engine/files.hpp"
#include "scratch_path.hpp"
#include "script_run.hpp"

namespace {

namespace fs = std::filesystem;

CliRun lotto(std::vector<std::string> args) { return run_lotto(std::move(args)); }

// A fresh folder, removed again at the end of the test.
struct Scratch {
  fs::path dir;
  explicit Scratch(const std::string& name) : dir(scratch_path(name)) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Scratch() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir / name, std::ios::binary) << text;
  }
};

// Permission bits do not stop root, so the unreadable case is only there for other users.
bool is_root() { return ::geteuid() == 0; }

TEST(FileEdges, EveryBadFileIsNamedForWhatItIsWithTheDocumentedExitCode) {
  // How each case spoils what would otherwise be one good screen file, or one good script.
  enum class Make { Directory, Fifo, Device, Oversize, Unreadable, Text };
  struct Case {
    const char* what;
    bool script;  // the bad file is the script of `lotto run`, else Home.json of `lotto check`
    Make make;
    std::string text;  // for Make::Text
    std::vector<std::string> messages;
    int code;
  };
  const std::string nav = R"({"name": "Nav", "components": [{"type": "MNGMenuTonghop"}]})";
  const Case cases[] = {
      {"screen: a directory", false, Make::Directory, "", {"Home.json: is a directory"}, 3},
      {"screen: a FIFO", false, Make::Fifo, "", {"Home.json: is not a regular file"}, 3},
      {"screen: a device", false, Make::Device, "", {"Home.json: is not a regular file"}, 3},
      {"screen: too large", false, Make::Oversize, "", {"Home.json: is larger than 16 MiB"}, 3},
      {"screen: unreadable",
       false,
       Make::Unreadable,
       "",
       {"Home.json: cannot be read: permission denied"},
       3},
      {"screen: a key named twice",
       false,
       Make::Text,
       R"({"objects": [{"name": "A", "rect": [0, 0, 1, 1], "rect": [0, 0, 2, 2]}]})",
       {"Home.json: objects[0]: duplicate key \"rect\""},
       3},
      {"screen: faults of every stage at once",
       false,
       Make::Text,
       R"({"colour": 1, "objects": [)" + nav +
           R"(, {"name": "B", "button": {"object": "Nobody", "call": "MNGMenuTonghop.clickBT1"}}]})",
       {"Home.json: colour: unknown key", "objects[1].button.object: no object named \"Nobody\"",
        "opens the screen \"Menu\", which the build list"},
       3},
      {"script: a directory",
       true,
       Make::Directory,
       "",
       {"cannot read the script \"", "\", which is a directory"},
       2},
      {"script: a FIFO", true, Make::Fifo, "", {"\", which is not a regular file"}, 2},
      {"script: a device", true, Make::Device, "", {"\", which is not a regular file"}, 2},
      {"script: too large", true, Make::Oversize, "", {"\", which is larger than 16 MiB"}, 2},
      {"script: unreadable",
       true,
       Make::Unreadable,
       "",
       {"\", which cannot be read: permission denied"},
       2},
  };
  for (const auto& c : cases) {
    if (c.make == Make::Unreadable && is_root()) {
      continue;
    }
#ifdef __EMSCRIPTEN__
    // Node's file system layer under the web build's test runner reports a FIFO as an empty
    // regular file; a page has no FIFOs to meet, so the row is for native builds.
    if (c.make == Make::Fifo) {
      continue;
    }
#endif
    Scratch scratch("lotto_file_edges_test");
    scratch.write("build.json", R"({"screens": ["Home"]})");
    scratch.write("Home.json", R"({"objects": []})");
    const fs::path bad = scratch.dir / (c.script ? "script.txt" : "Home.json");
    fs::remove(bad);
    switch (c.make) {
      case Make::Directory:
        fs::create_directory(bad);
        break;
      case Make::Fifo:
        ASSERT_EQ(::mkfifo(bad.c_str(), 0600), 0);
        break;
      case Make::Device:
        fs::create_symlink("/dev/zero", bad);
        break;
      case Make::Oversize:
        // Sparse: the size is what counts, not the bytes on disk.
        std::ofstream(bad).close();
        fs::resize_file(bad, engine::kTextFileCap + 1);
        break;
      case Make::Unreadable:
        scratch.write(bad.filename().string(), "dump\n");
        fs::permissions(bad, fs::perms::none);
        break;
      case Make::Text:
        scratch.write(bad.filename().string(), c.text);
        break;
    }
    const auto r = c.script ? lotto({"run", "--screens", scratch.dir.string(), bad.string()})
                            : lotto({"check", scratch.dir.string()});
    EXPECT_EQ(r.code, c.code) << c.what << ":\n" << r.err;
    for (const auto& message : c.messages) {
      EXPECT_NE(r.err.find(message), std::string::npos) << c.what << ": " << message << " in\n"
                                                        << r.err;
    }
  }
}

// Standard input replaced by a pipe that holds `bytes`, written from a thread so that a pipe's
// buffer never blocks the test; put back at the end. A reader that stops early closes the pipe
// under the writer, which then meets EPIPE instead of the signal.
class StdinFromPipe {
 public:
  explicit StdinFromPipe(std::string bytes)
      : saved_(::dup(STDIN_FILENO)), sigpipe_(std::signal(SIGPIPE, SIG_IGN)) {
    int ends[2];
    if (::pipe(ends) != 0) {
      std::abort();
    }
    ::dup2(ends[0], STDIN_FILENO);
    ::close(ends[0]);
    writer_ = std::thread([fd = ends[1], bytes = std::move(bytes)] {
      for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
          break;  // the reader stopped at its cap and closed its end
        }
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
    });
  }
  ~StdinFromPipe() {
    ::dup2(saved_, STDIN_FILENO);  // closes the pipe's read end, which ends the writer
    ::close(saved_);
    writer_.join();
    std::signal(SIGPIPE, sigpipe_);
  }
  StdinFromPipe(const StdinFromPipe&) = delete;
  StdinFromPipe& operator=(const StdinFromPipe&) = delete;

 private:
  int saved_;
  void (*sigpipe_)(int);
  std::thread writer_;
};

TEST(FileEdges, StandardInputIsReadByEveryNameUnderTheCapsAndOtherPipesAreNot) {
#ifndef __EMSCRIPTEN__
  for (const std::string name : {"-", "/dev/stdin", "/proc/self/fd/0"}) {
    StdinFromPipe in("frames 1\ndump\n");
    EXPECT_TRUE(engine::names_standard_input(name)) << name;
    const auto r = engine::read_input(name);
    ASSERT_TRUE(r) << name << ": " << r.problem().str();
    EXPECT_EQ(*r, "frames 1\ndump\n") << name;
  }
  {
    // The cap holds while the pipe is read, and it is the same message as a file's.
    StdinFromPipe in(std::string((std::size_t{1} << 20) + 1, 'x'));
    const auto r = engine::read_input("/dev/stdin", std::size_t{1} << 20);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.problem().code, engine::Code::FileTooLarge);
    EXPECT_EQ(r.problem().file, "/dev/stdin");
    EXPECT_EQ(r.problem().text(), "is larger than 1 MiB");
  }
  {
    // A FIFO that is not standard input is still refused, without blocking on it.
    Scratch scratch("lotto_stdin_test");
    const fs::path other = scratch.dir / "other";
    ASSERT_EQ(::mkfifo(other.c_str(), 0600), 0);
    StdinFromPipe in("dump\n");
    EXPECT_FALSE(engine::names_standard_input(other.string()));
    const auto fifo = engine::read_input(other.string());
    ASSERT_FALSE(fifo);
    EXPECT_EQ(fifo.problem().code, engine::Code::FileNotRegular);
    // And a regular file is what it is, whatever stands at standard input.
    scratch.write("script.txt", "dump\n");
    EXPECT_FALSE(engine::names_standard_input((scratch.dir / "script.txt").string()));
  }
  {
    // --random-values @/dev/stdin takes its values from the pipe: three, which a draw uses up.
    Scratch scratch("lotto_stdin_values_test");
    scratch.write("draw.txt", "open PlayScreenOZlotto\n");
    StdinFromPipe in("3,1,4");
    const auto r =
        lotto({"run", "--random-values", "@/dev/stdin", (scratch.dir / "draw.txt").string()});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("ran out after 3 values"), std::string::npos) << r.err;
  }
#endif
  // A script on standard input stops at the cap of a script file, as it is read.
  // (Long comment lines, so that the run gets there quickly.)
  std::string comments;
  while (comments.size() <= engine::kTextFileCap) {
    comments += "#" + std::string(60000, 'x') + "\n";
  }
  const auto r = run_lotto({"run", "-"}, {}, comments);
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("lotto run: <stdin>: more than 16 MiB of script"), std::string::npos)
      << r.err;
}

// The cap is the most a file may hold: a file of exactly that many bytes is read whole and one
// byte more is refused, both by the size looked at before the read and by the read itself, which
// stops at the cap.
TEST(FileEdges, AFileExactlyAtItsCapIsReadAndOneByteMoreIsNot) {
  const Scratch scratch("lotto_file_cap");
  struct Case {
    std::size_t cap;
    std::size_t size;
  };
  // 4096 is where the read grows its buffer; 16 MiB is the cap of every text file.
  const Case cases[] = {{0, 0},
                        {0, 1},
                        {10, 9},
                        {10, 10},
                        {10, 11},
                        {4096, 4096},
                        {4096, 4097},
                        {engine::kTextFileCap, engine::kTextFileCap},
                        {engine::kTextFileCap, engine::kTextFileCap + 1}};
  for (const auto& c : cases) {
    const fs::path file = scratch.dir / "f";
    std::ofstream(file).close();
    fs::resize_file(file, c.size);  // sparse: the size is what counts
    const auto r = engine::read_file(file.string(), c.cap);
    if (c.size <= c.cap) {
      ASSERT_TRUE(r) << c.size << " bytes, cap " << c.cap << ": " << r.problem().str();
      EXPECT_EQ(r->size(), c.size) << c.size << " bytes, cap " << c.cap;
    } else {
      ASSERT_FALSE(r) << c.size << " bytes, cap " << c.cap;
      EXPECT_EQ(r.problem().code, engine::Code::FileTooLarge) << c.size << " bytes, cap " << c.cap;
      EXPECT_EQ(r.problem().fact("cap"), std::to_string(c.cap));
    }
  }
}

TEST(FileEdges, AFailedWriteLeavesTheTargetAsItWasAndNoTemporaryFile) {
  Scratch scratch("lotto_write_test");
  const fs::path target = scratch.dir / "out.png";
  scratch.write("out.png", "old");
  EXPECT_TRUE(engine::write_file(target.string(), "new"));
  std::ifstream in(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");

#ifndef __EMSCRIPTEN__
  // A disk that fills up mid-write, as a file size limit makes it (root is bound by it too).
  // Node's file system layer under the web build's test runner knows no such limit.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old_limit{};
  ::getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  const auto written = engine::write_file(target.string(), std::string(5000, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.problem().code, engine::Code::FileUnwritable);
  EXPECT_EQ(written.problem().fact("errno"), std::to_string(EFBIG));
  EXPECT_EQ(written.problem().text(), "the file is too large");
  std::ifstream again(target);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1);
#endif

  // A device is not a file to replace.
  const auto device = engine::write_file("/dev/full", "x");
  ASSERT_FALSE(device);
  EXPECT_EQ(device.problem().code, engine::Code::FileNotRegular);
  EXPECT_EQ(device.problem().text(), "is not a regular file");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

#ifndef __EMSCRIPTEN__
// Calls that fail on demand, standing in for a disk that reports an error where a real one may:
// at the file's sync, at the rename, at the folder's sync.
struct FailingCalls {
  static inline int fail_fsync_at = -1;  // the count of fsync calls at which one fails
  static inline int fail_error = EIO;
  static inline bool fail_rename = false;
  static inline int fsyncs = 0;
  static inline std::vector<bool> synced_folders;
  engine::FileSystemCalls saved = engine::file_system_calls();
  FailingCalls() {
    fsyncs = 0;
    synced_folders.clear();
    engine::file_system_calls() = {[](int fd) {
                                     struct stat info {};
                                     ::fstat(fd, &info);
                                     synced_folders.push_back(S_ISDIR(info.st_mode));
                                     if (fsyncs++ == fail_fsync_at) {
                                       errno = fail_error;
                                       return -1;
                                     }
                                     return ::fsync(fd);
                                   },
                                   [](const char* from, const char* to) {
                                     if (fail_rename) {
                                       errno = EXDEV;
                                       return -1;
                                     }
                                     return ::rename(from, to);
                                   },
                                   saved.open_for_reading};
  }
  ~FailingCalls() {
    engine::file_system_calls() = saved;
    fail_fsync_at = -1;
    fail_rename = false;
  }
};

TEST(FileEdges, ASaveSyncsTheFileThenItsFolderAndAFailedSyncKeepsTheOldFileWhole) {
  Scratch scratch("lotto_sync_test");
  const fs::path target = scratch.dir / "history.json";
  scratch.write("history.json", "old draws");
  const auto read = [&] {
    std::ifstream in(target);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  {
    const FailingCalls calls;
    ASSERT_TRUE(engine::write_file(target.string(), "new draws"));
    // The file's bytes first, then the folder that holds its new name.
    EXPECT_EQ(FailingCalls::synced_folders, (std::vector<bool>{false, true}));
  }
  EXPECT_EQ(read(), "new draws");

  struct Case {
    const char* what;
    int fsync_at;
    int error;
    bool rename;
    const char* text;
    const char* left;  // what the target holds after
  };
  const Case cases[] = {
      {"the file's sync fails with EIO", 0, EIO, false, "an input/output error", "new draws"},
      {"the file's sync finds the disk full", 0, ENOSPC, false, "the disk is full", "new draws"},
      {"the rename is refused", -1, 0, true, "invalid cross-device link", "new draws"},
      // The new file is in place, but may not be after a power cut: the save says so.
      {"the folder's sync fails", 1, EIO, false, "an input/output error", "newer draws"},
  };
  for (const auto& c : cases) {
    const FailingCalls calls;
    FailingCalls::fail_fsync_at = c.fsync_at;
    FailingCalls::fail_error = c.error;
    FailingCalls::fail_rename = c.rename;
    const auto written = engine::write_file(target.string(), "newer draws");
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.problem().code, engine::Code::FileUnwritable) << c.what;
    EXPECT_EQ(written.problem().text(), c.text) << c.what;
    EXPECT_EQ(read(), c.left) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir), fs::directory_iterator()), 1)
        << c.what << ": the temporary file is left";
    scratch.write("history.json", "new draws");
  }
}

TEST(FileEdges, ASymbolicLinkIsWrittenThroughAndStaysALink) {
  Scratch scratch("lotto_link_test");
  fs::create_directories(scratch.dir / "kept");
  scratch.write("kept/real.json", "old");
  fs::create_symlink("kept/real.json", scratch.dir / "history.json");
  fs::create_symlink(scratch.dir / "history.json", scratch.dir / "second.json");
  for (const char* name : {"history.json", "second.json"}) {
    ASSERT_TRUE(engine::write_file((scratch.dir / name).string(), name)) << name;
    EXPECT_TRUE(fs::is_symlink(scratch.dir / name)) << name;
    std::ifstream in(scratch.dir / "kept/real.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), name);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.dir / "kept"), fs::directory_iterator()),
            1);
}
#endif

TEST(BoundedRecords, ALongRunWithoutDumpsKeepsTheLastOfEachAndCountsTheRest) {
  // Each open of a play screen makes advert calls and log lines; then, back home, each press
  // of a menu button writes a log line (its screen opens at the next frame, so home stays).
  std::string script;
  for (int i = 0; i < 4000; ++i) {
    script += "open PlayScreenOZlotto\n";
  }
  script += "open Home\n";
  for (std::size_t i = 0; i < engine::Engine::kKeptLogLines + 25; ++i) {
    script += "invoke MNGMenuTonghop.clickBT1\n";
  }
  script += "dump\ndump\n";
  const auto r = run_script(script, {});
  ASSERT_EQ(r.code, 0) << r.err;
  ASSERT_EQ(r.dumps.size(), 2u);
  const auto& first = r.dumps[0];
  EXPECT_EQ(first["log"].size(), engine::Engine::kKeptLogLines);
  EXPECT_GE(first["dropped"]["log"], 25);
  EXPECT_EQ(first["ads"].size(), adservice::Service::kKeptRecords);
  EXPECT_GT(first["dropped"]["ads"], 0);
  // The newest are the ones kept.
  for (const auto& line : first["log"]) {
    ASSERT_EQ(line, "ben1");
  }
  // Nothing is dropped twice, nor said to be.
  EXPECT_TRUE(r.dumps[1]["log"].empty());
  EXPECT_FALSE(r.dumps[1].contains("dropped"));
}

}  // namespace
