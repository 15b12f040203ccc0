// The player's history: every finished draw kept, and every bad file of the list survived with a
// message, the game still playing and no earlier draw lost.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.hpp"
#include "app/history.hpp"
#include "cli/environment.hpp"
#include "cli_run.hpp"
#include "engine/files.hpp"
#include "environment.hpp"
#include "host/frame.hpp"
#include "scratch_path.hpp"

namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

app::HistoryEntry entry(int n) {
  app::HistoryEntry e;
  e.game = "PlayScreen";
  e.time = "2026-12-25T00:00:00Z";
  e.main = {n, 2, 3, 4, 5, 6};
  e.bonus = {7, host::kMissingNumber};
  e.ticket = fair::Ticket{{1, 2, 3, 4, 5, 6}, {7, 8}};
  e.matches = fair::Matches{5, 1};
  e.secrets = "fresh";
  e.proof = "PlayScreen~0.2.0~" + std::string(64, 'a') + "~none~" + std::string(64, 'b');
  return e;
}

// A data home of this test's own under the tests' XDG_DATA_HOME, so that tests running at once
// never share a history; XDG_DATA_HOME names it for the commands the test runs, until the test
// ends.
struct OwnDataHome {
  fs::path home;
  ScopedEnv names_it;
  explicit OwnDataHome(const std::string& name)
      : home(base() / (name + "_" + std::to_string(::getpid()))),
        names_it("XDG_DATA_HOME", home.string()) {
    fs::remove_all(home);
    fs::create_directories(home);
  }
  static fs::path base() {
    const char* base = std::getenv("XDG_DATA_HOME");
    return base != nullptr ? base : "/nonexistent";
  }
};

struct Folder {
  fs::path dir;
  fs::path file;
  explicit Folder(const std::string& name) : dir(scratch_path(name)), file(dir / "history.json") {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Folder() {
    std::error_code ec;
    fs::permissions(dir, fs::perms::all, ec);
    fs::remove_all(dir, ec);
  }
  [[nodiscard]] app::History history() const { return app::History(dir.string()); }
  // The files moved aside, with their bytes.
  [[nodiscard]] std::vector<fs::path> aside() const {
    std::vector<fs::path> out;
    for (const auto& f : fs::directory_iterator(dir)) {
      if (f.path().filename().string().rfind("history.json.damaged-", 0) == 0) {
        out.push_back(f.path());
      }
    }
    return out;
  }
};

// The player's data folder from the two variables' values, as the base directory rules have it:
// an absolute XDG_DATA_HOME, else HOME's; a relative XDG_DATA_HOME counts for nothing.
TEST(History, ThePlayersFolderFollowsTheBaseDirectoryRules) {
  const struct {
    std::string_view xdg_data_home, home;
    std::optional<std::string> folder;
  } cases[] = {
      {"/data", "/home/ana", "/data/lotto"},
      {"", "/home/ana", "/home/ana/.local/share/lotto"},
      {"data", "/home/ana", "/home/ana/.local/share/lotto"},
      {"data", "", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::player_data_folder(c.xdg_data_home, c.home), c.folder)
        << "XDG_DATA_HOME=" << c.xdg_data_home << " HOME=" << c.home;
  }
  // The command line reads them; without HOME it takes the account's home.
  ScopedEnv xdg("XDG_DATA_HOME", "relative");
  ScopedEnv home("HOME", "");
  const passwd* account = ::getpwuid(::getuid());
  const auto folder = cli::player_data_folder();
  if (account == nullptr) {  // no account database, as under node: nowhere to keep draws
    ASSERT_FALSE(folder);
    EXPECT_EQ(folder.problem().code, engine::Code::NoHome);
    return;
  }
  ASSERT_TRUE(folder) << folder.problem().text();
  EXPECT_EQ(folder.value(), std::string(account->pw_dir) + "/.local/share/lotto");
}

// Draws are kept only inside a home that is there: the folder it lies in missing, or a file, is
// refused naming the variable it came from.
TEST(History, DrawsAreKeptOnlyWhereTheirHomeIsAFolder) {
  const auto file = scratch_path("lotto_home_file");
  std::ofstream(file) << "not a folder\n";
  const struct {
    std::optional<std::string> xdg, home;
    const char* place;
    std::string text;
  } cases[] = {
      {"/nonexistent-lotto/share", "/tmp", "XDG_DATA_HOME",
       "the folder XDG_DATA_HOME lies in, \"/nonexistent-lotto\", does not exist"},
      {std::nullopt, file.string(), "HOME",
       "the home folder \"" + file.string() + "\" is not a folder"},
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    const auto kept = cli::player_data_folder_to_keep();
    ASSERT_FALSE(kept) << c.place;
    EXPECT_EQ(kept.problem().code, engine::Code::DataHomeUnfit);
    EXPECT_EQ(kept.problem().place, c.place);
    EXPECT_EQ(kept.problem().text(), c.text);
  }
  std::filesystem::remove(file);
}

TEST(History, KeepsDrawsOldestFirstAndReadsBackWhatItWrote) {
  Folder f("lotto_history_keeps");
  std::string message;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(f.history().append(entry(n), message)) << message;
    EXPECT_EQ(message, "");
  }
  const auto loaded = f.history().load();
  ASSERT_EQ(loaded.entries.size(), 3u);
  EXPECT_EQ(loaded.entries[0].main[0], 1);
  EXPECT_EQ(loaded.entries[2].main[0], 3);
  EXPECT_EQ(app::to_json(loaded.entries[1]), app::to_json(entry(2)));
  EXPECT_TRUE(f.aside().empty());
}

// The cap: the latest kHistoryCap draws are kept, and the file says so.
TEST(History, KeepsTheLatestThousandAndSaysSo) {
  Folder f("lotto_history_cap");
  nlohmann::ordered_json root;
  root["draws"] = nlohmann::ordered_json::array();
  for (int n = 0; n < static_cast<int>(app::kHistoryCap); ++n) {
    root["draws"].push_back(app::to_json(entry(n)));
  }
  write(f.file, root.dump());
  std::string message;
  ASSERT_TRUE(f.history().append(entry(5000), message)) << message;
  ASSERT_TRUE(f.history().append(entry(5001), message)) << message;
  const auto loaded = f.history().load();
  ASSERT_EQ(loaded.entries.size(), app::kHistoryCap);
  EXPECT_EQ(loaded.entries.front().main[0], 2);
  EXPECT_EQ(loaded.entries.back().main[0], 5001);
  EXPECT_EQ(nlohmann::json::parse(read(f.file))["kept"], "the latest 1000 draws");
}

// Each file that cannot be a history is moved aside whole, the message says where, and the draw
// being saved starts a new history.
TEST(History, AFileThatDoesNotParseIsMovedAsideWithAMessage) {
  std::string valid;
  {
    Folder f("lotto_history_valid");
    std::string message;
    for (int n = 1; n <= 3; ++n) {
      ASSERT_TRUE(f.history().append(entry(n), message));
    }
    valid = read(f.file);
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"truncated", valid.substr(0, valid.size() / 2), "is not JSON (cut short or damaged)"},
      {"not JSON", "\x89PNG\r\n\x1a\n garbage", "is not JSON"},
      // The JSON parser takes a NUL for the end of its input: whole draws before one must not
      // pass for the history, its tail lost at the save.
      {"a NUL after whole draws", valid + std::string(1, '\0') + valid, "is not JSON (a NUL byte"},
      {"empty", "", "is not JSON"},
      {"another JSON", "[1, 2, 3]", "is not a history of draws"},
      {"only a damaged draw", R"({"draws": [{"game": "PlayScreen"}]})",
       "a damaged draw at draws[0]; 0 of 1 draws are kept"},
      {"huge", std::string((std::size_t{16} << 20) + 1, ' '), "is larger than 16 MiB"},
      {"nested deep", "{\"draws\": " + std::string(100, '[') + std::string(100, ']') + "}",
       "nests lists and objects more than 64 deep"},
      {"endless lists",
       [] {
         std::string many = "{\"draws\": [[";
         for (int i = 0; i < 250000; ++i) {
           many += "0,";
         }
         return many + "0]]}";
       }(),
       "holds more than 200000 values"},
  };
  for (const auto& c : cases) {
    Folder f("lotto_history_damaged");
    write(f.file, c.bytes);
    std::string message;
    EXPECT_TRUE(f.history().append(entry(9), message)) << c.what << ": " << message;
    EXPECT_NE(message.find(c.says), std::string::npos) << c.what << ": " << message;
    EXPECT_NE(message.find(" kept as "), std::string::npos) << c.what << ": " << message;
    const auto aside = f.aside();
    ASSERT_EQ(aside.size(), 1u) << c.what;
    EXPECT_EQ(read(aside[0]) == c.bytes, true) << c.what << ": the file moved aside is changed";
    const auto loaded = f.history().load();
    ASSERT_EQ(loaded.entries.size(), 1u) << c.what;
    EXPECT_EQ(loaded.entries[0].main[0], 9);
  }
}

// One damaged draw costs that draw alone: the others stay, the message says how many, and the
// file as it was is copied aside before the save writes the rest.
TEST(History, ADamagedDrawIsLeftOutAndTheOthersAreKept) {
  Folder f("lotto_history_one_bad");
  std::string message;
  for (int n = 1; n <= 60; ++n) {
    ASSERT_TRUE(f.history().append(entry(n), message)) << message;
  }
  auto root = nlohmann::json::parse(read(f.file));
  root["draws"][17]["main"] = "not numbers";
  root["draws"][40].erase("time");
  root["draws"][5]["matches"]["main"] = 2147483647;  // more than the ticket's six
  const std::string damaged = root.dump();
  write(f.file, damaged);

  // Only looking: nothing is moved or copied, and the message says what is left out.
  const auto looked = f.history().load();
  EXPECT_TRUE(looked.readable);
  EXPECT_EQ(looked.entries.size(), 57u);
  EXPECT_EQ(looked.dropped, 3u);
  EXPECT_NE(looked.message.find("a damaged draw at draws[5] and 2 more; 57 of 60 draws are kept"),
            std::string::npos)
      << looked.message;
  EXPECT_TRUE(f.aside().empty());

  ASSERT_TRUE(f.history().append(entry(61), message)) << message;
  EXPECT_NE(message.find("57 of 60 draws are kept; the file as it was is kept as"),
            std::string::npos)
      << message;
  const auto aside = f.aside();
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(read(aside[0]), damaged);
  const auto loaded = f.history().load();
  ASSERT_EQ(loaded.entries.size(), 58u);
  EXPECT_EQ(loaded.entries[5].main[0], 7);
  EXPECT_EQ(loaded.entries[16].main[0], 19);
  EXPECT_EQ(loaded.entries.back().main[0], 61);
  EXPECT_TRUE(loaded.message.empty()) << loaded.message;
}

// Files set aside within one second each get a name of their own: none replaces another.
TEST(History, CopiesSetAsideNeverReplaceOneAnother) {
  Folder f("lotto_history_asides");
  std::vector<std::string> bad;
  for (int i = 0; i < 5; ++i) {
    bad.push_back(i % 2 == 0
                      ? "damaged " + std::string(static_cast<std::size_t>(1000 * i), 'x')
                      : R"({"draws": [{"game": 1}, {"game": 2}], "n": )" + std::to_string(i) + "}");
    write(f.file, bad.back());
    std::string message;
    ASSERT_TRUE(f.history().append(entry(i), message)) << message;
  }
  std::vector<std::string> kept;
  for (const auto& p : f.aside()) {
    kept.push_back(read(p));
  }
  std::sort(kept.begin(), kept.end());
  std::sort(bad.begin(), bad.end());
  EXPECT_EQ(kept, bad);
}

// A save killed between making its temporary file and the rename leaves that file behind; the
// next save, holding the lock no other save can be writing under, removes it.
TEST(History, TheNextSaveRemovesWhatAKilledSaveLeft) {
  Folder f("lotto_history_stale");
  write(f.dir / ".history.json.Ab12Cd", "{\"draws\": [");
  write(f.dir / ".history.json.keep", "not one of ours");
  std::string message;
  ASSERT_TRUE(f.history().append(entry(1), message)) << message;
  EXPECT_FALSE(fs::exists(f.dir / ".history.json.Ab12Cd"));
  EXPECT_TRUE(fs::exists(f.dir / ".history.json.keep"));
}

// A history the player links elsewhere (a synced folder) is written through, the link kept.
TEST(History, ALinkedHistoryIsWrittenThrough) {
  Folder f("lotto_history_link");
  fs::create_directories(f.dir / "synced");
  std::string message;
  ASSERT_TRUE(app::History((f.dir / "synced").string()).append(entry(1), message));
  fs::create_symlink("synced/history.json", f.file);
  ASSERT_TRUE(f.history().append(entry(2), message)) << message;
  EXPECT_TRUE(fs::is_symlink(f.file));
  EXPECT_EQ(app::History((f.dir / "synced").string()).load().entries.size(), 2u);
}

// A history that is there but cannot be read is never saved over: the draws in it stay.
TEST(History, ADirectoryIsLeftAloneAndNothingIsSavedOverIt) {
  {
    Folder f("lotto_history_dir");
    fs::create_directories(f.file / "inside");
    std::string message;
    EXPECT_FALSE(f.history().append(entry(1), message));
    EXPECT_NE(message.find("is a directory; nothing is saved over it"), std::string::npos)
        << message;
    EXPECT_TRUE(fs::is_directory(f.file / "inside"));
    EXPECT_FALSE(f.history().load().readable);
  }
}

TEST(History, AnUnreadableFileIsLeftAloneAndNothingIsSavedOverIt) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root reads every file: the unreadable history cannot be staged";
  }
  Folder f("lotto_history_unreadable");
  std::string message;
  ASSERT_TRUE(f.history().append(entry(1), message));
  const std::string before = read(f.file);
  fs::permissions(f.file, fs::perms::none);
  EXPECT_FALSE(f.history().append(entry(2), message));
  EXPECT_NE(message.find("permission denied"), std::string::npos) << message;
  fs::permissions(f.file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(read(f.file), before);
}

#ifndef __EMSCRIPTEN__
// The same, staged where the permissions bind nobody (as root): the history's open is refused
// as a file the player may not read is, and the draws in it stay.
TEST(History, AFileWhoseOpenIsRefusedIsLeftAloneEvenForRoot) {
  Folder f("lotto_history_refused");
  std::string message;
  ASSERT_TRUE(f.history().append(entry(1), message));
  const std::string before = read(f.file);
  static std::string refused;
  refused = f.file.string();
  const engine::FileSystemCalls saved = engine::file_system_calls();
  engine::file_system_calls().open_for_reading = [](const char* path, int flags) {
    if (path == refused) {
      errno = EACCES;
      return -1;
    }
    return ::open(path, flags);
  };
  const bool appended = f.history().append(entry(2), message);
  const auto loaded = f.history().load();
  engine::file_system_calls() = saved;
  EXPECT_FALSE(appended);
  EXPECT_NE(message.find("permission denied; nothing is saved over it"), std::string::npos)
      << message;
  EXPECT_FALSE(loaded.readable);
  EXPECT_TRUE(loaded.entries.empty());
  EXPECT_EQ(read(f.file), before);
}
#endif

// A full disk while saving: the write fails part way, the message says so, and the file holds
// every draw it held before. The file size limit makes the system refuse the write as a full
// disk would.
TEST(History, AFailedWriteLeavesTheEarlierDrawsAsTheyWere) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "node's file layer has no file size limit to stage a full disk with";
#endif
  Folder f("lotto_history_full");
  std::string message;
  for (int n = 1; n <= 3; ++n) {
    ASSERT_TRUE(f.history().append(entry(n), message));
  }
  const std::string before = read(f.file);
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = before.size();  // the next history, one draw longer, does not fit
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool saved = f.history().append(entry(4), message);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(saved);
  EXPECT_NE(message.find("cannot save the draw"), std::string::npos) << message;
  EXPECT_NE(message.find("the draws saved before are kept"), std::string::npos) << message;
  EXPECT_EQ(read(f.file), before);
  for (const auto& e : fs::directory_iterator(f.dir)) {
    EXPECT_EQ(e.path().filename().string().find(".history.json."), std::string::npos)
        << "a temporary file was left: " << e.path();
  }
}

// Two windows saving at once: each save reads the file again under the lock, so none is lost.
TEST(History, WindowsSavingAtOnceLoseNoDraw) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build runs no threads, and the page keeps its history apart";
#endif
  Folder f("lotto_history_race");
  constexpr int kWindows = 4;
  constexpr int kDraws = 25;
  std::vector<std::thread> windows;
  std::vector<int> failures(kWindows, 0);
  for (int w = 0; w < kWindows; ++w) {
    windows.emplace_back([&, w] {
      for (int n = 0; n < kDraws; ++n) {
        std::string message;
        if (!app::History(f.dir.string()).append(entry(w * 100 + n), message)) {
          ++failures[static_cast<std::size_t>(w)];
        }
      }
    });
  }
  for (auto& t : windows) {
    t.join();
  }
  EXPECT_EQ(failures, std::vector<int>(kWindows, 0));
  const auto loaded = f.history().load();
  ASSERT_EQ(loaded.entries.size(), static_cast<std::size_t>(kWindows * kDraws));
  std::vector<int> seen;
  for (const auto& e : loaded.entries) {
    seen.push_back(e.main[0]);
  }
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}

// Saves killed at any moment, -9, while others save at once, as a power cut or a killed window
// would stop them: every draw a save said was kept is in the history, and the history is never
// found damaged.
TEST(History, SaversKilledAtAnyMomentLoseNoDrawTheySaidWasKept) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the web build makes no processes";
#else
  Folder f("lotto_history_kills");
  constexpr int kKills = 500;
  constexpr int kAtOnce = 4;
  int said[2];
  ASSERT_EQ(::pipe(said), 0);
  std::uint32_t next_id = 1;
  const auto start_saver = [&]() -> pid_t {
    const std::uint32_t first = next_id;
    next_id += 1000;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(said[0]);
      for (std::uint32_t id = first;; ++id) {
        std::string message;
        if (app::History(f.dir.string()).append(entry(static_cast<int>(id)), message)) {
          // Told only once the save returned: this draw must be there whatever happens next.
          if (::write(said[1], &id, sizeof id) != sizeof id) {
            ::_exit(3);
          }
        } else {
          ::_exit(2);
        }
      }
    }
    return pid;
  };
  std::vector<pid_t> savers;
  for (int i = 0; i < kAtOnce; ++i) {
    savers.push_back(start_saver());
  }
  int kills = 0;
  int failed = 0;
  std::uint32_t state = 12345;
  while (kills < kKills) {
    state = state * 1103515245u + 12345u;
    ::usleep((state >> 8) % 4000);  // anywhere inside a save, or between two
    const std::size_t which = (state >> 20) % savers.size();
    ::kill(savers[which], SIGKILL);
    int status = 0;
    ::waitpid(savers[which], &status, 0);
    if (!WIFSIGNALED(status)) {
      ++failed;  // it stopped by itself: a save failed
    }
    ++kills;
    savers[which] = start_saver();
  }
  for (const pid_t pid : savers) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
  }
  ::close(said[1]);
  std::vector<std::uint32_t> kept_said;
  for (std::uint32_t id = 0; ::read(said[0], &id, sizeof id) == sizeof id;) {
    kept_said.push_back(id);
  }
  ::close(said[0]);
  EXPECT_EQ(failed, 0) << "savers that stopped by themselves";
  EXPECT_TRUE(f.aside().empty()) << "a save found the history damaged";
  const auto loaded = f.history().load();
  ASSERT_TRUE(loaded.readable) << loaded.message;
  EXPECT_TRUE(loaded.message.empty()) << loaded.message;
  // Below the cap, so that every draw saved is still to be found.
  ASSERT_LT(loaded.entries.size(), app::kHistoryCap) << "too many saves to check each";
  std::vector<std::uint32_t> in_file;
  for (const auto& e : loaded.entries) {
    in_file.push_back(static_cast<std::uint32_t>(e.main[0]));
  }
  std::sort(in_file.begin(), in_file.end());
  std::size_t lost = 0;
  for (const std::uint32_t id : kept_said) {
    lost += std::binary_search(in_file.begin(), in_file.end(), id) ? 0 : 1;
  }
  EXPECT_EQ(lost, 0u) << "of " << kept_said.size() << " draws said kept, over " << kills
                      << " kills";
  RecordProperty("kills", kills);
  RecordProperty("draws_said_kept", static_cast<int>(kept_said.size()));
  // What the killed saves left behind goes at the next one.
  std::string message;
  ASSERT_TRUE(f.history().append(entry(0), message)) << message;
  for (const auto& e : fs::directory_iterator(f.dir)) {
    EXPECT_EQ(e.path().filename().string().rfind(".history.json.", 0), std::string::npos)
        << e.path();
  }
#endif
}

// `lotto history` shows what the file holds without letting it act on the terminal: a title
// that would retitle the window, a time with a carriage return, a proof with an escape.
TEST(History, LottoHistoryEscapesWhatTheFileHolds) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr) << "the tests keep their draws apart";
  const OwnDataHome data("history_escapes");
  auto e = entry(1);
  e.title =
      "Game\x1b]0;owned\x07 \xc2\x9b"
      "2J";
  e.time = "2026-12-25\rT00:00:00Z";
  e.proof = "PlayScreen~\x1b[2J";
  std::string message;
  ASSERT_TRUE(app::History((data.home / "lotto").string()).append(e, message)) << message;
  const auto shown = run_lotto({"history"});
  EXPECT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out.find('\x1b'), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find('\r'), std::string::npos) << shown.out;
  EXPECT_EQ(shown.out.find("\xc2\x9b"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("Game\\x1b]0;owned\\x07 \\u009b2J"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("lotto verify PlayScreen~\\x1b[2J"), std::string::npos) << shown.out;
}

// `lotto history` lists the latest draw first, as its header says, in text and in JSON.
TEST(History, LottoHistoryListsTheLatestFirst) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr) << "the tests keep their draws apart";
  const OwnDataHome data("history_order");
  std::string message;
  for (int n = 1; n <= 3; ++n) {
    auto e = entry(n);
    e.time = "2026-12-25T0" + std::to_string(n) + ":00:00Z";
    ASSERT_TRUE(app::History((data.home / "lotto").string()).append(e, message)) << message;
  }
  const auto shown = run_lotto({"history"});
  ASSERT_EQ(shown.code, 0) << shown.err;
  const auto at = [&](const char* time) { return shown.out.find(time); };
  EXPECT_NE(shown.out.find("latest first"), std::string::npos) << shown.out;
  EXPECT_LT(at("T03:00"), at("T02:00")) << shown.out;
  EXPECT_LT(at("T02:00"), at("T01:00")) << shown.out;
  EXPECT_NE(at("T01:00"), std::string::npos) << shown.out;
  const auto json = run_lotto({"history", "--json"});
  ASSERT_EQ(json.code, 0) << json.err;
  const auto draws = nlohmann::json::parse(json.out)["draws"];
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]["time"], "2026-12-25T03:00:00Z");
  EXPECT_EQ(draws[2]["time"], "2026-12-25T01:00:00Z");
}

// A run asked to keep its draws that could not keep one says so and fails, though the script
// itself ran to its end.
TEST(History, ARunWhoseDrawCannotBeKeptFails) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr) << "the tests keep their draws apart";
  const OwnDataHome data("run_unkept");
  fs::create_directories(data.home / "lotto" / "history.json" / "inside");
  const std::string script = "open PlayScreenOZlotto\npress DrawButton\nframes 400\n";
  const auto kept = run_lotto({"run", "--seed", "3", "--history"}, {}, script);
  EXPECT_EQ(kept.code, 1) << kept.err;
  EXPECT_NE(kept.err.find("nothing is saved over it"), std::string::npos) << kept.err;
  // Without --history the same run keeps nothing and asks nothing of the folder.
  EXPECT_EQ(run_lotto({"run", "--seed", "3"}, {}, script).code, 0);
}

// End to end: a run that keeps its draws in the player's data folder (the tests' own, through
// XDG_DATA_HOME), `lotto history` and its JSON; a damaged history costs the run nothing.
TEST(History, ARunKeepsItsDrawsAndLottoHistoryPrintsThem) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr) << "the tests keep their draws apart";
  const OwnDataHome data("run_keeps");
  const fs::path folder = data.home / "lotto";
  fs::remove_all(folder);
  fs::create_directories(folder);
  write(folder / "history.json", "{\"draws\": [");
  const std::string script =
      "ticket PlayScreenOZlotto 1,2,3,4,5,6,7+1,2\nopen PlayScreenOZlotto\npress DrawButton\n"
      "frames 400\ndump\nopen PlayScreen9dayso1\ninvoke Conquay1.clickDC\nframes 1500\n"
      "invoke Conquay1.clickLo\nframes 1500\n";
  const auto run = run_lotto({"run", "--seed", "3", "--history"}, {}, script);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("is not JSON (cut short or damaged); it is kept as"), std::string::npos)
      << run.err;
  const auto dumped = nlohmann::json::parse(run.out);
  const auto text = run_lotto({"history"});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.out.rfind("2 draws kept in " + (folder / "history.json").string() +
                               " (the latest 1000 are kept), latest first\n",
                           0),
            0u)
      << text.out;
  // The player reads the games' titles; the proofs name their screens.
  EXPECT_NE(
      text.out.find("Ruby 7/47  " + std::string(dumped["labels"]["Main1"].get<std::string>())),
      std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find(dumped["draw"]["matches"].get<std::string>()), std::string::npos);
  const auto json = run_lotto({"history", "--json"});
  ASSERT_EQ(json.code, 0);
  const auto j = nlohmann::json::parse(json.out);
  ASSERT_EQ(j["draws"].size(), 2u);
  EXPECT_EQ(j["draws"][0]["game"], "PlayScreen9dayso1");  // the latest first
  EXPECT_EQ(j["draws"][0]["title"], "Digit Walk 5/35");
  EXPECT_EQ(j["draws"][1]["title"], "Ruby 7/47");
  // The history screen shows them game by game by title, the latest draw's game first, and
  // the ticket played with what it matched.
  const auto screen = run_lotto({"run", "--history"}, {},
                                "press HistoryButton\nframes 1\ndump\npress NextGameButton\n"
                                "frames 1\ndump\n");
  ASSERT_EQ(screen.code, 0) << screen.err;
  std::istringstream dumps(screen.out);
  std::string walk_dump;
  std::string ruby_dump;
  std::getline(dumps, walk_dump);
  std::getline(dumps, ruby_dump);
  const auto walk = nlohmann::json::parse(walk_dump)["labels"];
  const auto ruby = nlohmann::json::parse(ruby_dump)["labels"];
  EXPECT_EQ(walk["Game"], "Digit Walk 5/35");
  EXPECT_EQ(walk["Ticket1"], "");
  EXPECT_EQ(ruby["Game"], "Ruby 7/47");
  // Its time, then its numbers as drawn.
  EXPECT_EQ(ruby["Row1"].get<std::string>().substr(16, 4),
            "  " + dumped["labels"]["Main1"].get<std::string>())
      << ruby["Row1"];
  EXPECT_EQ(ruby["Ticket1"],
            "Ticket 01 02 03 04 05 06 07 + 01 02: " + dumped["draw"]["matches"].get<std::string>());
  EXPECT_EQ(ruby["Best"], "Best result: " + dumped["draw"]["matches"].get<std::string>());
  EXPECT_EQ(j["draws"][1]["proof"], dumped["draw"]["proof"]);
  EXPECT_EQ(run_lotto({"verify", j["draws"][1]["proof"].get<std::string>()}).code, 0);
  // Without --history a run keeps nothing.
  EXPECT_EQ(run_lotto({"run", "--seed", "3"}, {}, script).code, 0);
  EXPECT_EQ(nlohmann::json::parse(run_lotto({"history", "--json"}).out)["draws"].size(), 2u);
  fs::remove_all(folder);
}

}  // namespace

namespace {

// The history screen, reached from home: a bar per number of the game, as high as how often the
// number came up over the kept draws against the most often, and the latest draws first.
// A time the history did not write itself (a file edited by hand) is shown cut between its
// characters, never inside one: the screen's dump stays UTF-8 and the run succeeds.
TEST(HistoryScreen, ATimeOfOtherCharactersIsCutBetweenThem) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr);
  const OwnDataHome data("history_screen_time");
  const app::History store((data.home / "lotto").string());
  std::string message;
  for (const char* time : {"\xe5\x8d\x81\xe4\xba\x8c\xe6\x9c\x88 2026 12 25 04:30:00 UTC",
                           "12\xc2\xb7"
                           "25 \xe5\x8d\x88\xe5\x89\x8d 04:30 \xe6\x97\xa5",
                           "2026"}) {
    auto e = entry(1);
    e.time = time;
    ASSERT_TRUE(store.append(e, message)) << message;
  }
  const auto r = run_lotto({"run", "--history"}, {}, "press HistoryButton\nframes 1\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  const auto labels = nlohmann::json::parse(r.out)["labels"];
  EXPECT_EQ(labels["Row1"].get<std::string>().rfind("2026  01 02", 0), 0u) << labels;
  EXPECT_EQ(labels["Row2"].get<std::string>().rfind(
                "12\xc2\xb7"
                "25 \xe5\x8d\x88\xe5\x89\x8d 04:30 \xe6\x97\xa5  01 02",
                0),
            0u)
      << labels;
  EXPECT_EQ(labels["Row3"].get<std::string>().rfind(
                "\xe5\x8d\x81\xe4\xba\x8c\xe6\x9c\x88 2026 12 25 0  01 02", 0),
            0u)
      << labels;
}

TEST(HistoryScreen, ShowsHowOftenEachNumberCameUpAndTheLatestDraws) {
  ASSERT_NE(std::getenv("XDG_DATA_HOME"), nullptr);
  const OwnDataHome data("history_screen");
  const fs::path folder = data.home / "lotto";
  fs::remove_all(folder);
  std::string message;
  const app::History store(folder.string());
  for (int n = 1; n <= 3; ++n) {
    auto e = entry(n);  // n, 2, 3, 4, 5, 6: 2 to 6 come up three times, 1 to 3 once more each
    e.time = "2026-12-2" + std::to_string(n) + "T10:0" + std::to_string(n) + ":00Z";
    ASSERT_TRUE(store.append(e, message)) << message;
  }
  const auto r =
      run_lotto({"run", "--history"}, {},
                "press HistoryButton\nframes 1\ndump\npress BackButton\nframes 1\ndump\n");
  ASSERT_EQ(r.code, 0) << r.err;
  std::istringstream lines(r.out);
  std::string first;
  std::string second;
  std::getline(lines, first);
  std::getline(lines, second);
  const auto d = nlohmann::json::parse(first);
  EXPECT_EQ(d["screen"], "History");
  const auto& labels = d["labels"];
  EXPECT_EQ(labels["Note"], "3 draws kept (the latest 1000 are kept)");
  EXPECT_EQ(labels["Bar1"], "1/4");
  EXPECT_EQ(labels["Bar2"], "4/4");
  EXPECT_EQ(labels["Bar3"], "4/4");
  EXPECT_EQ(labels["Bar6"], "3/4");
  EXPECT_EQ(labels["Bar7"], "0/4");
  EXPECT_EQ(labels["Game"], "PlayScreen");  // a draw kept without its title
  EXPECT_EQ(labels["Row1"], "2026-12-23 10:03  03 02 03 04 05 06 + 07 --");
  EXPECT_EQ(labels["Ticket1"], "Ticket 01 02 03 04 05 06 + 07 08: 5 of 6 + 1 bonus");
  EXPECT_EQ(labels["Row4"], "");
  EXPECT_EQ(nlohmann::json::parse(second)["screen"], "Home");
  // Without a history kept the screen says so.
  const auto none = run_lotto({"run"}, {}, "press HistoryButton\nframes 1\ndump\n");
  EXPECT_EQ(nlohmann::json::parse(none.out)["labels"]["Note"].get<std::string>().rfind(
                "This session keeps no history", 0),
            0u);
  fs::remove_all(folder);
}

}  // namespace
