#include "app/history.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "engine/limits.hpp"
#include "host/draw_result.hpp"

namespace app {

namespace {

// The missing marker is written as null, so {7, host::kMissingNumber} becomes [7,null];
// read_numbers turns it back.
nlohmann::json numbers_json(const std::vector<std::int32_t>& values) {
  auto a = nlohmann::json::array();
  for (const std::int32_t v : values) {
    a.push_back(v == host::kMissingNumber ? nlohmann::json(nullptr) : nlohmann::json(v));
  }
  return a;
}

// Adds to `into` as it goes, so after false it may hold part of the list; from_json then gives up
// the whole entry.
bool read_numbers(const nlohmann::json& j, std::vector<std::int32_t>& into) {
  if (!j.is_array() || j.size() > host::Numbers::kMost) {
    return false;
  }
  for (const auto& v : j) {
    if (v.is_null()) {
      into.push_back(host::kMissingNumber);
    } else if (v.is_number_integer() && v.get<std::int64_t>() >= INT32_MIN &&
               v.get<std::int64_t>() <= INT32_MAX) {
      into.push_back(v.get<std::int32_t>());
    } else {
      return false;
    }
  }
  return true;
}

// Holds the history's lock file locked while it lives; two windows saving at once take turns.
class Lock {
 public:
  explicit Lock(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~Lock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
  [[nodiscard]] bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A name beside `file` for a copy set aside, never one in use: "history.json.damaged-TIME",
// then "-2", "-3"... for copies made within the same second.
std::string aside_name(const std::string& file, int n) {
  return file + ".damaged-" + utc_now() + (n < 2 ? "" : "-" + std::to_string(n));
}

// Moves `file` to a new aside name without ever replacing a file there: a hard link made (which
// fails on a name in use) and the old name removed; where the file system has no hard links,
// a rename to a name seen free. Empty with `error` set when it cannot be moved.
std::string move_aside_whole(const std::string& file, std::error_code& error) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = aside_name(file, n);
    if (::link(file.c_str(), aside.c_str()) == 0) {
      ::unlink(file.c_str());
      return aside;
    }
    if (errno == EEXIST) {
      continue;
    }
    struct stat info {};
    if (::lstat(aside.c_str(), &info) == 0) {
      continue;
    }
    std::filesystem::rename(file, aside, error);
    return error ? std::string() : aside;
  }
  error = std::make_error_code(std::errc::file_exists);
  return {};
}

// Writes `bytes` to a new aside name beside `file` (never over a file there), synced. Empty with
// `error` set when it cannot.
std::string copy_aside(const std::string& file, const std::string& bytes, std::error_code& error) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = aside_name(file, n);
    const int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) {
      continue;
    }
    if (fd < 0) {
      error = std::error_code(errno, std::generic_category());
      return {};
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (w < 0 && errno == EINTR) {
        continue;
      }
      if (w < 0) {
        break;
      }
      done += static_cast<std::size_t>(w);
    }
    const bool whole = done == bytes.size() && ::fsync(fd) == 0;
    const int why = errno;
    if (::close(fd) != 0 || !whole) {
      error = std::error_code(whole ? errno : why, std::generic_category());
      ::unlink(aside.c_str());
      return {};
    }
    return aside;
  }
  error = std::make_error_code(std::errc::file_exists);
  return {};
}

// Removes what a save killed between making its temporary file and renaming it left behind:
// ".history.json.XXXXXX" beside the history. Called with the lock held, when no other save can
// be writing one.
void remove_stale_temporaries(const std::string& folder) {
  const std::string prefix = ".history.json.";
  std::error_code ec;
  for (const auto& f : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = f.path().filename().string();
    if (name.size() == prefix.size() + 6 && name.rfind(prefix, 0) == 0 && f.is_regular_file(ec)) {
      std::filesystem::remove(f.path(), ec);
    }
  }
}

}  // namespace

std::string utc_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm parts{};
  gmtime_r(&now, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
  return text;
}

// Optional parts are left out rather than written as null, which from_json relies on: a "ticket"
// or "matches" key that is present must hold an object.
nlohmann::ordered_json to_json(const HistoryEntry& e) {
  nlohmann::ordered_json j;
  j["game"] = e.game;
  if (!e.title.empty()) {
    j["title"] = e.title;
  }
  j["time"] = e.time;
  j["main"] = numbers_json(e.main);
  j["bonus"] = numbers_json(e.bonus);
  if (e.ticket) {
    j["ticket"] = {{"main", e.ticket->main}, {"bonus", e.ticket->bonus}};
  }
  // The line is worked out from the ticket, so matches without one are not written. from_json
  // ignores the line and reads back the two counts.
  if (e.matches && e.ticket) {
    j["matches"] = {{"main", e.matches->main},
                    {"bonus", e.matches->bonus},
                    {"line", fair::matches_line(*e.ticket, *e.matches)}};
  }
  j["secrets"] = e.secrets;
  if (!e.proof.empty()) {
    j["proof"] = e.proof;
  }
  return j;
}

std::optional<HistoryEntry> from_json(nlohmann::json&& j) {
  if (!j.is_object()) {
    return std::nullopt;
  }
  HistoryEntry e;
  // The texts are moved out of the draw, which is the caller's to let go.
  const auto text = [&](const char* key, std::string& into, bool needed) {
    const auto it = j.find(key);
    if (it == j.end()) {
      return !needed;
    }
    if (!it->is_string() || it->get_ref<const std::string&>().size() > 1024) {
      return false;
    }
    into = std::move(it->get_ref<std::string&>());
    return true;
  };
  if (!text("game", e.game, true) || !text("title", e.title, false) ||
      !text("time", e.time, true) || !text("secrets", e.secrets, true) ||
      !text("proof", e.proof, false) || !j.contains("main") || !read_numbers(j["main"], e.main) ||
      !j.contains("bonus") || !read_numbers(j["bonus"], e.bonus)) {
    return std::nullopt;
  }
  if (j.contains("ticket")) {
    const auto& t = j["ticket"];
    fair::Ticket ticket;
    if (!t.is_object() || !t.contains("main") || !read_numbers(t["main"], ticket.main) ||
        !t.contains("bonus") || !read_numbers(t["bonus"], ticket.bonus)) {
      return std::nullopt;
    }
    e.ticket = ticket;
  }
  if (j.contains("matches")) {
    const auto& m = j["matches"];
    // As many of the ticket's numbers as it has, at most: a count past them is no count.
    const auto count = [&m](const char* key, std::size_t most) {
      return m.contains(key) && m[key].is_number_integer() && m[key].get<std::int64_t>() >= 0 &&
             m[key].get<std::int64_t>() <= static_cast<std::int64_t>(most);
    };
    if (!e.ticket || !m.is_object() || !count("main", e.ticket->main.size()) ||
        !count("bonus", e.ticket->bonus.size())) {
      return std::nullopt;
    }
    e.matches = fair::Matches{m["main"].get<int>(), m["bonus"].get<int>()};
  }
  return e;
}

std::optional<std::string> player_data_folder(std::string_view xdg_data_home,
                                              std::string_view home) {
  // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
  if (!xdg_data_home.empty() && xdg_data_home[0] == '/') {
    return std::string(xdg_data_home) + "/lotto";
  }
  if (!home.empty()) {
    return std::string(home) + "/.local/share/lotto";
  }
  return std::nullopt;
}

History::History(std::string folder)
    : folder_(std::move(folder)), file_(folder_ + "/history.json") {}

History::Loaded History::load() const { return load(false); }

History::Loaded History::load(bool saving) const {
  Loaded loaded;
  struct stat info {};
  if (::stat(file_.c_str(), &info) != 0 && errno == ENOENT) {
    return loaded;  // no draw kept yet
  }
  const auto text = engine::read_file(file_);
  const auto move_aside = [&](const std::string& what) {
    std::error_code ec;
    const std::string aside = move_aside_whole(file_, ec);
    if (ec) {
      loaded.readable = false;
      loaded.message = "the history " + engine::path_in_quotes(file_) + " " + what +
                       " and cannot be moved aside (" + ec.message() +
                       "); nothing is saved over it";
    } else {
      loaded.message = "the history " + engine::path_in_quotes(file_) + " " + what +
                       "; it is kept as " + engine::path_in_quotes(aside) +
                       " and a new history begins";
    }
  };
  if (!text) {
    if (S_ISREG(info.st_mode) && text.problem().code == engine::Code::FileTooLarge) {
      move_aside(text.problem().text());
    } else {
      loaded.readable = false;
      loaded.message = "the history " + engine::path_in_quotes(file_) + " " +
                       text.problem().text() + "; nothing is saved over it";
    }
    return loaded;
  }
  // A NUL is never JSON, but the parser takes one for the end of its input: the draws before it
  // would pass for the whole history, and whatever follows be lost at the next save.
  if (const std::size_t nul = text->find('\0'); nul != std::string::npos) {
    move_aside("is not JSON (a NUL byte at byte " + std::to_string(nul) + ")");
    return loaded;
  }
  // Read under bounds, refused before a tree past them is built: nesting as deep as any JSON
  // file the program reads, and far more values than the latest kHistoryCap draws hold, so
  // that a file of nested or endless lists under the size cap costs little memory.
  struct PastBounds {
    std::string what;
  };
  std::size_t values = 0;
  const auto bounded = [&values](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
    if (static_cast<std::size_t>(depth) > engine::limits::kJsonDepth) {
      throw PastBounds{"nests lists and objects more than " +
                       std::to_string(engine::limits::kJsonDepth) + " deep"};
    }
    using Event = nlohmann::json::parse_event_t;
    if ((event == Event::value || event == Event::array_end || event == Event::object_end) &&
        ++values > kHistoryValues) {
      throw PastBounds{"holds more than " + std::to_string(kHistoryValues) + " values"};
    }
    return true;
  };
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(*text, bounded);
  } catch (const nlohmann::json::exception&) {
    move_aside("is not JSON (cut short or damaged)");
    return loaded;
  } catch (const PastBounds& past) {
    move_aside(past.what);
    return loaded;
  }
  if (!root.is_object() || !root.contains("draws") || !root["draws"].is_array()) {
    move_aside("is not a history of draws");
    return loaded;
  }
  // A damaged draw costs that draw only: the others are kept, and before a save writes them
  // without it, the file as it was is copied aside.
  std::vector<std::size_t> damaged;
  const std::size_t count = root["draws"].size();
  for (std::size_t i = 0; i < count; ++i) {
    auto e = from_json(std::move(root["draws"][i]));
    if (!e) {
      damaged.push_back(i);
      continue;
    }
    loaded.entries.push_back(std::move(*e));
  }
  if (damaged.empty()) {
    return loaded;
  }
  loaded.dropped = damaged.size();
  std::string where = "draws[" + std::to_string(damaged[0]) + "]";
  if (damaged.size() > 1) {
    where += " and " + std::to_string(damaged.size() - 1) + " more";
  }
  loaded.message = "the history " + engine::path_in_quotes(file_) + " has a damaged draw at " +
                   where + "; " + std::to_string(loaded.entries.size()) + " of " +
                   std::to_string(count) + " draws are kept";
  if (saving) {
    std::error_code ec;
    const std::string aside = copy_aside(file_, *text, ec);
    if (ec) {
      loaded.readable = false;
      loaded.message += ", but the file as it was cannot be copied aside (" + ec.message() +
                        "); nothing is saved over it";
    } else {
      loaded.message += "; the file as it was is kept as " + engine::path_in_quotes(aside);
    }
  }
  return loaded;
}

bool History::append(const HistoryEntry& entry, std::string& message) const {
  // The player's own data: the folders made for it and the folder itself are the player's alone.
  std::error_code ec;
  std::vector<std::filesystem::path> missing;
  for (std::filesystem::path p = folder_; !p.empty() && !std::filesystem::exists(p, ec);
       p = p.parent_path()) {
    missing.push_back(p);
    if (p == p.parent_path()) {
      break;
    }
  }
  std::filesystem::create_directories(folder_, ec);
  for (const auto& made : missing) {
    if (!ec) {
      std::filesystem::permissions(made, std::filesystem::perms::owner_all, ec);
    }
  }
  if (!ec) {
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
  }
  if (ec) {
    message = "cannot save the draw: the folder " + engine::path_in_quotes(folder_) +
              " cannot be made (" + ec.message() + ")";
    return false;
  }
  const Lock lock(file_ + ".lock");
  if (!lock.held()) {
    message = "cannot save the draw: " + engine::path_in_quotes(file_ + ".lock") +
              " cannot be opened (" + std::strerror(errno) + ")";
    return false;
  }
  remove_stale_temporaries(folder_);
  Loaded loaded = load(true);
  message = loaded.message;
  if (!loaded.readable) {
    return false;
  }
  loaded.entries.push_back(entry);
  const std::size_t drop =
      loaded.entries.size() > kHistoryCap ? loaded.entries.size() - kHistoryCap : 0;
  nlohmann::ordered_json root;
  root["kept"] = "the latest " + std::to_string(kHistoryCap) + " draws";
  root["draws"] = nlohmann::ordered_json::array();
  for (std::size_t i = drop; i < loaded.entries.size(); ++i) {
    root["draws"].push_back(to_json(loaded.entries[i]));
  }
  if (const auto written = engine::write_file(file_, root.dump(1) + "\n", engine::Readers::Owner);
      !written) {
    message = (message.empty() ? "" : message + "; ") + "cannot save the draw to " +
              engine::path_in_quotes(file_) + ": " + written.problem().text() +
              "; the draws saved before are kept";
    return false;
  }
  return true;
}

}  // namespace app
