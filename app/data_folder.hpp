#pragma once

// Where the app's data lives: the screens with their build list, the advertising settings and
// the example scripts, in one folder laid out as the source tree lays them out (screens/,
// config/ads.json, examples/). It is found when the app starts, not when it is built, so that
// an installed or a copied binary works without the checkout it was built from.

#include <optional>
#include <string>
#include <vector>

namespace app {

// What the lookup consults, gathered apart from the lookup so a test can set each one.
struct DataPlaces {
  std::optional<std::string> environment;  // LOTTO_DATA_DIR, when set
  std::string executable;                  // the running program's own path, when known
  std::string installed_from_bin;          // the data folder relative to the binary's folder
  std::string configured_install;          // the data folder of the prefix it was built for
  std::string build_dir;                   // the tree this program was built in
  std::string source_dir;                  // and the source tree it was built from
};

// The places of this process and build.
DataPlaces this_program();

struct DataFolder {
  std::string screens;     // the folder with build.json
  std::string ads_config;  // the advertising settings file
};

// The first of: the environment variable (which, once set, must be right), the installed data
// folder beside the binary's prefix, then the source tree for a program that still lies inside
// the build tree it was made in, or else the data folder of the prefix it was built for. On
// failure, `error` says where it looked.
std::optional<DataFolder> find_data_folder(const DataPlaces& places, std::string& error);

}  // namespace app
