// The data folder's lookup: which place wins, and what a failure says.

#include "app/data_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Every case runs the lookup against one small tree of folders under the temp directory, and the
// rows differ in the environment value, the executable's path and the configured folder. A row
// expects either a winning folder or a failure whose text holds certain fragments.
TEST(DataFolder, TheFirstPlaceThatHoldsTheBuildListWinsAndAFailureSaysWhereItLooked) {
  const fs::path root =
      fs::temp_directory_path() / ("lotto_data_folder_" + std::to_string(getpid()));
  // The ASSERT in the loop returns before the final cleanup, so a tree left by an earlier process
  // with the same id is cleared first.
  fs::remove_all(root);
  // Makes a folder that counts as a data folder, which takes no more than a screens/build.json.
  // The temporary stream closes at the end of its statement, so the file is on disk before any
  // lookup.
  const auto with_data = [&](const std::string& folder) {
    fs::create_directories(root / folder / "screens");
    std::ofstream(root / folder / "screens" / "build.json") << "{}";
    return (root / folder).string();
  };
  const std::string env = with_data("env");
  const std::string installed = with_data("prefix/share/lotto");
  const std::string source = with_data("source");
  const std::string configured = with_data("usr/share/lotto");
  // Has a screens folder but no build list, which separates "no screens/build.json" from "is not a
  // folder".
  fs::create_directories(root / "empty/screens");
  // The build folder and the executables are never created; the lookup gets them as path text
  // alone.
  const std::string build = (root / "source/build").string();
  const std::string installed_exe = (root / "prefix/bin/lotto").string();
  const std::string bare_exe = (root / "bare/bin/lotto").string();
  const std::string built_exe = build + "/lotto";

  const std::string nowhere = (root / "nowhere").string();

  struct Case {
    const char* what;
    std::optional<std::string> environment;
    std::string executable;
    std::string configured;         // the data folder of the prefix it was built for
    std::string found;              // the data folder, or "" for none
    std::vector<std::string> said;  // in the error
  };
  const Case cases[] = {
      {"the environment first", env, installed_exe, configured, env, {}},
      {"a wrong environment is an error",
       (root / "empty").string(),
       installed_exe,
       configured,
       "",
       {"LOTTO_DATA_DIR=\"" + (root / "empty").string() + "\"", "no screens/build.json"}},
      {"a missing environment folder", nowhere, installed_exe, configured, "", {"is not a folder"}},
      {"then beside the binary", std::nullopt, installed_exe, configured, installed, {}},
      {"the source tree for a binary in its build tree, before any prefix",
       std::nullopt,
       built_exe,
       configured,
       source,
       {}},
      {"a copy outside it finds the prefix it was built for",
       std::nullopt,
       bare_exe,
       configured,
       configured,
       {}},
      {"but never the source tree",
       std::nullopt,
       bare_exe,
       nowhere,
       "",
       {(root / "bare/share/lotto").string(), nowhere, "LOTTO_DATA_DIR", "--screens DIR"}},
      {"a binary whose path is unknown", std::nullopt, "", nowhere, "", {"path is unknown"}},
  };
  for (const auto& c : cases) {
    // The relative part is taken from the executable's folder: prefix/bin/lotto leads to
    // prefix/share/lotto, which exists, and bare/bin/lotto to bare/share/lotto, which doesn't.
    app::DataPlaces places{c.environment, c.executable, "../share/lotto",
                           c.configured,  build,        source};
    std::string error;
    const auto found = app::find_data_folder(places, error);
    if (c.found.empty()) {
      EXPECT_FALSE(found) << c.what;
      for (const auto& s : c.said) {
        EXPECT_NE(error.find(s), std::string::npos) << c.what << ": " << error;
      }
      // The closing quote limits the match to the source folder itself, not a longer path beneath
      // it.
      EXPECT_EQ(error.find(source + "\""), std::string::npos) << c.what << ": " << error;
      continue;
    }
    ASSERT_TRUE(found) << c.what << ": " << error;
    EXPECT_EQ(fs::path(found->screens), fs::path(c.found) / "screens") << c.what;
    // No case writes config/ads.json, so its path must be reported even when the file is absent.
    EXPECT_EQ(fs::path(found->ads_config), fs::path(c.found) / "config" / "ads.json") << c.what;
  }
  fs::remove_all(root);
}

}  // namespace
