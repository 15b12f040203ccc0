#include "app/data_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/echo.hpp"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* kEnvironment = "LOTTO_DATA_DIR";

// Nothing when the folder holds the build list, else what is wrong with it. A data folder has
// at least the build list; the rest is checked when it is loaded.
std::optional<std::string> unfit(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return ec && ec != std::errc::no_such_file_or_directory
               ? "cannot be read (" + ec.message() + ")"
               : std::string("is not a folder");
  }
  const auto status = fs::status(folder / "screens" / "build.json", ec);
  if (fs::is_regular_file(status)) {
    return std::nullopt;
  }
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return "cannot be read (" + ec.message() + ")";
  }
  return std::string("has no screens/build.json");
}

DataFolder folder_of(const fs::path& folder) {
  return {(folder / "screens").string(), (folder / "config" / "ads.json").string()};
}

bool inside(const fs::path& file, const fs::path& folder) {
  std::error_code ec;
  const fs::path relative =
      fs::weakly_canonical(file, ec).lexically_relative(fs::weakly_canonical(folder, ec));
  return !ec && !relative.empty() && *relative.begin() != "..";
}

}  // namespace

DataPlaces this_program() {
  DataPlaces places;
  if (const char* env = std::getenv(kEnvironment); env != nullptr && *env != '\0') {
    places.environment = env;
  }
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    places.executable = self.string();
  }
  places.installed_from_bin = LOTTO_DATA_FROM_BIN;
  places.configured_install = LOTTO_INSTALLED_DATA;
  places.build_dir = LOTTO_BUILD_DIR;
  places.source_dir = LOTTO_SOURCE_DIR;
  return places;
}

std::optional<DataFolder> find_data_folder(const DataPlaces& places, std::string& error) {
  if (places.environment) {
    const auto problem = unfit(*places.environment);
    if (!problem) {
      return folder_of(*places.environment);
    }
    error = std::string("the data folder ") + kEnvironment + "=" +
            engine::path_in_quotes(*places.environment) + " " + *problem;
    return std::nullopt;
  }
  std::vector<fs::path> candidates;
  if (!places.executable.empty()) {
    candidates.push_back(
        (fs::path(places.executable).parent_path() / places.installed_from_bin).lexically_normal());
  }
  // A program still in its build tree is a developer's: the source tree is the data it goes
  // with, whatever an older install left in the configured prefix. Any other program may have
  // been copied out of an install there.
  if (!places.executable.empty() && inside(places.executable, places.build_dir)) {
    candidates.emplace_back(places.source_dir);
  } else if (!places.configured_install.empty()) {
    candidates.emplace_back(places.configured_install);
  }
  std::string looked;
  for (const auto& folder : candidates) {
    if (!unfit(folder)) {
      return folder_of(folder);
    }
    looked += (looked.empty() ? "" : ", ") + engine::path_in_quotes(folder.string());
  }
  if (places.executable.empty()) {
    looked += looked.empty() ? "" : ", but ";
    looked += "not beside the program, whose own path is unknown,";
  }
  error = std::string("no data folder (screens/build.json): looked in ") + looked + "; set " +
          kEnvironment + " or name the files with --screens DIR and --ads-config FILE";
  return std::nullopt;
}

}  // namespace app
