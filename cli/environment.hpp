#pragma once

// What the command line takes from outside its arguments: the environment's variables and where
// this program was built and is installed. Read here, at the edge, and handed down as values;
// the sentences about them are made here too.

#include <optional>
#include <string>
#include <vector>

#include "app/data_folder.hpp"
#include "engine/problem.hpp"

namespace cli {

// The variable that names the data folder, and the one that names the page a reveal's link and
// QR code point to.
inline constexpr const char* kDataFolderVariable = "LOTTO_DATA_DIR";
inline constexpr const char* kLinkBaseVariable = "LOTTO_VERIFY_URL";

// The places of this process and build: LOTTO_DATA_DIR when it is set, the program's own path,
// and the install and build trees this program was configured with.
app::DataPlaces this_program();

// What the command line says when there is no data folder.
std::string missing_data_folder(const app::DataFolderMissing& missing);

// The player's data folder, from XDG_DATA_HOME and HOME (without HOME, the account's home in the
// password database); the problem NoHome when none of them names one.
engine::Result<std::string> player_data_folder();

// The player's data folder where draws are to be kept: as player_data_folder(), and the problem
// DataHomeUnfit (at the variable it came from) when the folder it lies in is not there (the
// home, or the one XDG_DATA_HOME lies in), since making that would make folders outside any home.
engine::Result<std::string> player_data_folder_to_keep();

// The page a session's links point to: LOTTO_VERIFY_URL's address, or none when the variable is
// not set (the link is then the proof itself); the problem BadLinkBase (at the variable) when
// its value cannot start a link.
engine::Result<std::optional<std::string>> link_base_from_environment();

// The languages the player wants, most wanted first: the one chosen in the game (kept in
// XDG_CONFIG_HOME/lotto/language), then as gettext reads the system's: LANGUAGE's list (unless
// the locale is C or POSIX), then the first set of LC_ALL, LC_MESSAGES and LANG. The kept choice
// is the file's first line, given in `kept` too; a file that is there and cannot be read as one
// (a folder, too large, unreadable) is left out and said in `problem`.
std::vector<std::string> wanted_languages(std::string* kept = nullptr,
                                          std::string* problem = nullptr);
// The file the game's own choice of language is kept in, or empty when no folder names one.
std::string language_choice_file();

}  // namespace cli
