/*
 * Turns environment variables, the password database and build-time constants into plain values
 * and ready-made sentences for the command line. Every variable goes through variable(), so one
 * set to nothing counts as unset throughout. The paths to the player's data and to the language
 * choice rest on home(), which prefers HOME to the account's entry. Nothing is cached: each call
 * reads the environment again, and player_data_folder_to_keep() reads it a second time to find
 * which variable its answer came from.
 */
#include "cli/environment.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/app.hpp"
#include "app/history.hpp"
#include "engine/echo.hpp"
#include "engine/files.hpp"
#include "fair/proof.hpp"

namespace cli {

namespace {

// A variable's value, empty when it is not set: an empty variable is one not set.
std::string_view variable(const char* name) {
  // The view points into the environment itself, so it holds only until that variable is changed;
  // callers that keep the value copy it into a string.
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

// The home the password database gives this process's account, or an empty text.
std::string account_home() {
  // sysconf gives -1 when the system states no limit, hence the fallback size.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
  passwd entry{};
  passwd* found = nullptr;
  // A zero return with a null `found` means the account has no entry, which is no error to
  // getpwuid_r, so both are tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  // pw_dir points into `buffer`; the returned string copies it before the buffer goes.
  return found->pw_dir;
}

std::string home() {
  const auto set = variable("HOME");
  return set.empty() ? account_home() : std::string(set);
}

}  // namespace

app::DataPlaces this_program() {
  app::DataPlaces places;
  if (const auto env = variable(kDataFolderVariable); !env.empty()) {
    places.environment = std::string(env);
  }
  // With an error_code the read does not throw: where /proc is not there, `executable` is just
  // left unset.
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    places.executable = self.string();
  }
  places.installed_from_bin = LOTTO_DATA_FROM_BIN;
  places.configured_install = LOTTO_INSTALLED_DATA;
  places.build_dir = LOTTO_BUILD_DIR;
  places.source_dir = LOTTO_SOURCE_DIR;
  return places;
}

// A folder named by the variable is the sole subject when it was unfit; the list of places
// searched is told only when the variable named none.
std::string missing_data_folder(const app::DataFolderMissing& missing) {
  if (const auto& env = missing.environment) {
    std::string problem;
    switch (env->why) {
      case app::Unfit::NotAFolder:
        problem = "is not a folder";
        break;
      case app::Unfit::Unreadable:
        problem = "cannot be read (" + env->system_reason + ")";
        break;
      case app::Unfit::NoBuildList:
        problem = "has no screens/build.json";
        break;
    }
    return std::string("the data folder ") + kDataFolderVariable + "=" +
           engine::path_in_quotes(env->folder) + " " + problem;
  }
  std::string looked;
  for (const auto& folder : missing.looked) {
    looked += (looked.empty() ? "" : ", ") + engine::path_in_quotes(folder);
  }
  if (missing.executable_unknown) {
    looked += looked.empty() ? "" : ", but ";
    looked += "not beside the program, whose own path is unknown,";
  }
  return std::string("no data folder (screens/build.json): looked in ") + looked + "; set " +
         kDataFolderVariable + " or name the files with --screens DIR and --ads-config FILE";
}

engine::Result<std::string> player_data_folder() {
  auto folder = app::player_data_folder(variable("XDG_DATA_HOME"), home());
  if (!folder) {
    return engine::Problem::of(engine::Code::NoHome);
  }
  return std::move(*folder);
}

engine::Result<std::string> player_data_folder_to_keep() {
  auto folder = player_data_folder();
  if (!folder) {
    return folder;
  }
  // This must choose between XDG_DATA_HOME and the home as the path above was chosen, or the wrong
  // variable would be blamed. A relative value does not count.
  const auto xdg = variable("XDG_DATA_HOME");
  const bool from_xdg = !xdg.empty() && xdg[0] == '/';
  // For /home/a/.local/share the folder that must exist is /home/a/.local; share itself may still
  // be missing. Without XDG_DATA_HOME it is the home.
  const std::filesystem::path base =
      from_xdg ? std::filesystem::path(xdg).lexically_normal().parent_path()
               : std::filesystem::path(home());
  std::error_code ec;
  // A failed look, such as one denied permission, also counts as no directory here.
  if (!std::filesystem::is_directory(base, ec)) {
    engine::Problem unfit = engine::Problem::of(engine::Code::DataHomeUnfit);
    unfit.place = from_xdg ? "XDG_DATA_HOME" : "HOME";
    return std::move(unfit)
        .with("folder", base.string())
        .with("found", std::filesystem::exists(base, ec) ? "no folder" : "nothing");
  }
  return folder;
}

engine::Result<std::optional<std::string>> link_base_from_environment() {
  const std::string_view set = variable(kLinkBaseVariable);
  if (set.empty()) {  // an empty variable is one not set, as LOTTO_DATA_DIR
    // A success that holds no address, which callers must tell apart from a problem.
    return std::optional<std::string>();
  }
  if (const auto check = fair::check_link_base(set); !check) {
    return app::link_base_problem(kLinkBaseVariable, set, check);
  }
  return std::optional<std::string>(std::string(set));
}

}  // namespace cli

namespace cli {

std::string language_choice_file() {
  const std::string_view xdg = variable("XDG_CONFIG_HOME");
  if (!xdg.empty() && xdg.front() == '/') {
    return std::string(xdg) + "/lotto/language";
  }
  const std::string h = home();
  return h.empty() ? std::string() : h + "/.config/lotto/language";
}

std::vector<std::string> wanted_languages(std::string* kept, std::string* problem) {
  std::vector<std::string> wanted;
  if (const std::string file = language_choice_file(); !file.empty()) {
    // One short line: anything larger is not a choice this game wrote.
    constexpr std::size_t kChoiceCap = 256;
    const auto text = engine::read_file(file, kChoiceCap);
    if (text) {
      std::string_view chosen(*text);
      // Without a newline find gives npos, and substr then keeps the whole text.
      chosen = chosen.substr(0, chosen.find('\n'));
      while (!chosen.empty() && (chosen.back() == '\r' || chosen.back() == ' ')) {
        chosen.remove_suffix(1);
      }
      if (!chosen.empty()) {
        wanted.emplace_back(chosen);
        if (kept != nullptr) {
          *kept = std::string(chosen);
        }
      }
    } else if (text.problem().code != engine::Code::FileMissing && problem != nullptr) {
      *problem = "the language choice " + engine::path_in_quotes(file) + " " +
                 text.problem().text() + "; the system's language is spoken";
    }
  }
  std::string_view locale;
  // The first variable with a value wins and the later ones are not looked at; with none set,
  // `locale` ends empty.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (locale = variable(name); !locale.empty()) {
      break;
    }
  }
  // The two-letter test catches forms such as C.UTF-8. An empty locale passes, so LANGUAGE is
  // still read then.
  if (locale != "C" && locale != "POSIX" && locale.substr(0, 2) != "C.") {
    std::string_view list = variable("LANGUAGE");
    // Takes one name a turn: "de::fr" gives de, then an empty piece that is skipped, then fr.
    // Names are not compared, so a language may stand in the list twice.
    while (!list.empty()) {
      const std::size_t colon = list.find(':');
      if (const std::string_view one = list.substr(0, colon); !one.empty()) {
        wanted.emplace_back(one);
      }
      list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
    }
    if (!locale.empty()) {
      wanted.emplace_back(locale);
    }
  }
  return wanted;
}

}  // namespace cli
