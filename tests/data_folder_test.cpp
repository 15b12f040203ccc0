// The data folder's lookup: which place wins, and what a failure looked at; and how the command
// line words each failure.

#include "app/data_folder.hpp"
#include "cli/environment.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Builds a throwaway tree of data folders, then runs the lookup once per case. A case that expects
// a folder checks the paths returned, and one that expects none checks what the lookup wrote into
// the failure record.
TEST(DataFolder, TheFirstPlaceThatHoldsTheBuildListWinsAndAFailureSaysWhereItLooked) {
  // The process id in the name keeps test runs going on at the same time out of each other's tree.
  const fs::path root =
      fs::temp_directory_path() / ("lotto_data_folder_" + std::to_string(getpid()));
  // A failed ASSERT leaves the test before the cleanup at its end, so a tree from an earlier run
  // with the same process id may still be here, and its files could change which place wins.
  fs::remove_all(root);
  // Makes a folder the lookup accepts and returns its path. The stream is a temporary, so the file
  // is closed by the end of its statement, before any lookup runs.
  const auto with_data = [&](const std::string& folder) {
    fs::create_directories(root / folder / "screens");
    std::ofstream(root / folder / "screens" / "build.json") << "{}";
    return (root / folder).string();
  };
  const std::string env = with_data("env");
  const std::string installed = with_data("prefix/share/lotto");
  const std::string source = with_data("source");
  const std::string configured = with_data("usr/share/lotto");
  // Has a screens folder but no build.json, which sets the NoBuildList case apart from the
  // NotAFolder one.
  fs::create_directories(root / "empty/screens");
  // Neither this build folder nor any of the executables below is created: they are only paths,
  // and the cases turn on how they relate to the data folders.
  const std::string build = (root / "source/build").string();
  const std::string installed_exe = (root / "prefix/bin/lotto").string();
  const std::string bare_exe = (root / "bare/bin/lotto").string();
  const std::string built_exe = build + "/lotto";

  const std::string nowhere = (root / "nowhere").string();

  // What the lookup finds, or what it looked at: the environment's unfit folder and why, else
  // every folder looked in.
  struct Case {
    const char* what;
    // No value stands for a variable that is not set, which lets the lookup go on to the other
    // places.
    std::optional<std::string> environment;
    std::string executable;
    std::string configured;  // the data folder of the prefix it was built for
    std::string found;       // the data folder, or "" for none
    std::optional<app::Unfit> environment_unfit;
    // Compared in order, and only when no folder is expected. It stays empty when the
    // environment's folder is refused, because the lookup then stops there.
    std::vector<std::string> looked;
    bool executable_unknown = false;
  };
  const std::string empty = (root / "empty").string();
  const Case cases[] = {
      {"the environment first", env, installed_exe, configured, env, {}, {}},
      {"a wrong environment is an error",
       empty,
       installed_exe,
       configured,
       "",
       app::Unfit::NoBuildList,
       {}},
      {"a missing environment folder",
       nowhere,
       installed_exe,
       configured,
       "",
       app::Unfit::NotAFolder,
       {}},
      {"then beside the binary", std::nullopt, installed_exe, configured, installed, {}, {}},
      {"the source tree for a binary in its build tree, before any prefix",
       std::nullopt,
       built_exe,
       configured,
       source,
       {},
       {}},
      {"a copy outside it finds the prefix it was built for",
       std::nullopt,
       bare_exe,
       configured,
       configured,
       {},
       {}},
      {"but never the source tree",
       std::nullopt,
       bare_exe,
       nowhere,
       "",
       {},
       {(root / "bare/share/lotto").string(), nowhere}},
      {"a binary whose path is unknown", std::nullopt, "", nowhere, "", {}, {nowhere}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The relative path starts from the executable's folder: prefix/bin/lotto with ../share/lotto
    // gives prefix/share/lotto. Build and source are the same in every case, so only the
    // executable's place decides whether the source tree counts.
    app::DataPlaces places{c.environment, c.executable, "../share/lotto",
                           c.configured,  build,        source};
    // Fresh for each case, so places noted by one lookup cannot show up in the next.
    app::DataFolderMissing missing;
    const auto found = app::find_data_folder(places, missing);
    if (c.found.empty()) {
      ASSERT_FALSE(found);
      EXPECT_EQ(missing.environment.has_value(), c.environment_unfit.has_value());
      // The EXPECT above does not stop the test on a mismatch, so both values are checked before
      // they are read.
      if (missing.environment && c.environment_unfit) {
        EXPECT_EQ(missing.environment->folder, *c.environment);
        EXPECT_EQ(missing.environment->why, *c.environment_unfit);
      }
      EXPECT_EQ(missing.looked, c.looked);
      EXPECT_EQ(missing.executable_unknown, c.executable_unknown);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(fs::path(found->screens), fs::path(c.found) / "screens");
    // No case creates ads.json, so the lookup has to give its path without requiring the file to
    // exist.
    EXPECT_EQ(fs::path(found->ads_config), fs::path(c.found) / "config" / "ads.json");
  }
  fs::remove_all(root);
}

// Fills the failure records by hand, with no lookup and no disk. A refused environment folder gets
// a message about that folder alone; otherwise the message lists the places looked in and the ways
// to name the data.
TEST(DataFolder, TheCommandLineSaysWhereItLookedAndWhatToDo) {
  const struct {
    const char* what;
    app::DataFolderMissing missing;
    std::string said;
  } cases[] = {
      {"an environment folder that is none",
       {app::UnfitFolder{"/srv/none", app::Unfit::NotAFolder, {}}, {}, false},
       "the data folder LOTTO_DATA_DIR=\"/srv/none\" is not a folder"},
      {"one that cannot be read",
       {app::UnfitFolder{"/srv/locked", app::Unfit::Unreadable, "Permission denied"}, {}, false},
       "the data folder LOTTO_DATA_DIR=\"/srv/locked\" cannot be read (Permission denied)"},
      {"one without the build list",
       {app::UnfitFolder{"/srv/bare", app::Unfit::NoBuildList, {}}, {}, false},
       "the data folder LOTTO_DATA_DIR=\"/srv/bare\" has no screens/build.json"},
      {"the places looked in",
       {std::nullopt, {"/opt/lotto/share/lotto", "/usr/local/share/lotto"}, false},
       "no data folder (screens/build.json): looked in \"/opt/lotto/share/lotto\", "
       "\"/usr/local/share/lotto\"; set LOTTO_DATA_DIR or name the files with --screens DIR and "
       "--ads-config FILE"},
      {"a program that does not know its own path",
       {std::nullopt, {"/usr/local/share/lotto"}, true},
       "no data folder (screens/build.json): looked in \"/usr/local/share/lotto\", but not "
       "beside the program, whose own path is unknown,; set LOTTO_DATA_DIR or name the files "
       "with --screens DIR and --ads-config FILE"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cli::missing_data_folder(c.missing), c.said) << c.what;
  }
}

}  // namespace
