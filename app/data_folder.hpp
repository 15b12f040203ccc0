#pragma once

// Where the app's data lives: the screens with their build list, the advertising settings and
// the example scripts, in one folder laid out as the source tree lays them out (screens/,
// config/ads.json, examples/). It is found when the app starts, not when it is built, so that
// an installed or a copied binary works without the checkout it was built from.

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the lookup consults, gathered apart from the lookup (the command line reads them from the
// environment and the build) so a test can set each one.
struct DataPlaces {
  std::optional<std::string> environment;  // the folder the environment names, when it does
  std::string executable;                  // the running program's own path, when known
  std::string installed_from_bin;          // the data folder relative to the binary's folder
  std::string configured_install;          // the data folder of the prefix it was built for
  std::string build_dir;                   // the tree this program was built in
  std::string source_dir;                  // and the source tree it was built from
};

struct DataFolder {
  std::string screens;     // the folder with build.json
  std::string ads_config;  // the advertising settings file
};

// Why a folder is no data folder.
enum class Unfit {
  NotAFolder,
  Unreadable,   // the system's reason is given beside it
  NoBuildList,  // it has no screens/build.json
};
struct UnfitFolder {
  std::string folder;
  Unfit why = Unfit::NotAFolder;
  std::string system_reason;  // for Unreadable
};

// What the lookup looked at when it found no data folder.
struct DataFolderMissing {
  // The folder the environment named, which alone was looked at, and why it is none.
  std::optional<UnfitFolder> environment;
  // Else every folder looked in, in order, and whether nothing was looked for beside the
  // program because its own path is unknown.
  std::vector<std::string> looked;
  bool executable_unknown = false;
};

// The first of: the environment's folder (which, once named, must be right), the installed data
// folder beside the binary's prefix, then the source tree for a program that still lies inside
// the build tree it was made in, or else the data folder of the prefix it was built for. On
// failure, `missing` says where it looked.
std::optional<DataFolder> find_data_folder(const DataPlaces& places, DataFolderMissing& missing);

}  // namespace app
