#include "app/data_folder.hpp"

#include <filesystem>
#include <system_error>
#include <vector>

namespace app {

namespace fs = std::filesystem;

namespace {

// Nothing when the folder holds the build list, else what is wrong with it. A data folder has
// at least the build list; the rest is checked when it is loaded.
std::optional<UnfitFolder> unfit(const fs::path& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    return ec && ec != std::errc::no_such_file_or_directory
               ? UnfitFolder{folder.string(), Unfit::Unreadable, ec.message()}
               : UnfitFolder{folder.string(), Unfit::NotAFolder, {}};
  }
  const auto status = fs::status(folder / "screens" / "build.json", ec);
  if (fs::is_regular_file(status)) {
    return std::nullopt;
  }
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return UnfitFolder{folder.string(), Unfit::Unreadable, ec.message()};
  }
  return UnfitFolder{folder.string(), Unfit::NoBuildList, {}};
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

std::optional<DataFolder> find_data_folder(const DataPlaces& places, DataFolderMissing& missing) {
  missing = {};
  if (places.environment) {
    auto problem = unfit(*places.environment);
    if (!problem) {
      return folder_of(*places.environment);
    }
    problem->folder = *places.environment;
    missing.environment = std::move(problem);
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
  if (!places.executable.empty() && !places.build_dir.empty() &&
      inside(places.executable, places.build_dir)) {
    candidates.emplace_back(places.source_dir);
  } else if (!places.configured_install.empty()) {
    candidates.emplace_back(places.configured_install);
  }
  for (const auto& folder : candidates) {
    if (!unfit(folder)) {
      return folder_of(folder);
    }
    missing.looked.push_back(folder.string());
  }
  missing.executable_unknown = places.executable.empty();
  return std::nullopt;
}

}  // namespace app
