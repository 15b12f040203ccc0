#include "cli/environment.hpp"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/history.hpp"
#include "engine/echo.hpp"
#include "fair/proof.hpp"

namespace cli {

namespace {

// A variable's value, empty when it is not set: an empty variable is one not set.
std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string_view(value) : std::string_view();
}

}  // namespace

app::DataPlaces this_program() {
  app::DataPlaces places;
  if (const auto env = variable(kDataFolderVariable); !env.empty()) {
    places.environment = std::string(env);
  }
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

std::optional<std::string> player_data_folder(std::string& why) {
  auto folder = app::player_data_folder(variable("XDG_DATA_HOME"), variable("HOME"));
  if (!folder) {
    why = "neither XDG_DATA_HOME nor HOME is set";
  }
  return folder;
}

std::optional<std::string> link_base_from_environment(std::string& why) {
  const std::string_view base = variable(kLinkBaseVariable);
  if (base.empty()) {  // an empty variable is one not set, as LOTTO_DATA_DIR
    return std::string(fair::kDefaultLinkBase);
  }
  if (!fair::check_link_base(base, why)) {
    why = std::string(kLinkBaseVariable) + " " + engine::in_quotes(base) + ": " + why;
    return std::nullopt;
  }
  return std::string(base);
}

}  // namespace cli
