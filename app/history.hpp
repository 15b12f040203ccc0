#pragma once

// The player's history of finished draws, kept in the player's data folder
// ($XDG_DATA_HOME/lotto, else ~/.local/share/lotto) as one JSON file. A save takes a lock, reads
// the file again so that another window's draws stay, adds the draw, keeps the latest
// kHistoryCap and writes the whole through a temporary file that is synced and renamed into
// place: a failed save leaves the file as it was. A file that does not parse is moved aside and
// named in a message, never dropped; a damaged draw is left out and said, the file as it was
// copied aside before a save writes the rest; one that cannot be read is left alone and nothing
// is saved over it. Set-aside names never replace one another.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "fair/proof.hpp"

namespace app {

inline constexpr std::size_t kHistoryCap = 1000;
// The most JSON values a history file is read with: a draw takes about forty.
inline constexpr std::size_t kHistoryValues = 200000;

struct HistoryEntry {
  std::string game;   // the screen's name, as the proof has it
  std::string title;  // as the player knows the game; empty in draws kept before titles were
  std::string time;   // UTC, "2026-12-25T04:30:00Z"
  std::vector<std::int32_t> main;   // in draw order; host::kMissingNumber for "--"
  std::vector<std::int32_t> bonus;  // in draw order
  std::optional<fair::Ticket> ticket;
  std::optional<fair::Matches> matches;
  std::string secrets;  // to_string(Secrets): how its secret was made
  std::string proof;    // the proof token; empty for a scripted draw, which has none
  [[nodiscard]] const std::string& shown_game() const { return title.empty() ? game : title; }
};

// Now, in the form HistoryEntry::time keeps.
std::string utc_now();

nlohmann::ordered_json to_json(const HistoryEntry& entry);
std::optional<HistoryEntry> from_json(nlohmann::json&& j);

// The player's data folder, from the values of XDG_DATA_HOME and HOME (empty when unset):
// $XDG_DATA_HOME/lotto, else $HOME/.local/share/lotto; none when neither can name one.
std::optional<std::string> player_data_folder(std::string_view xdg_data_home,
                                              std::string_view home);

class History {
 public:
  explicit History(std::string folder);
  [[nodiscard]] const std::string& file() const { return file_; }

  struct Loaded {
    std::vector<HistoryEntry> entries;  // oldest first
    bool readable = true;               // false: the file is there but cannot be read
    std::string message;                // what happened to a file that could not be used
    std::size_t dropped = 0;            // damaged draws left out, the others kept
  };
  // The kept draws. A file that does not parse is moved aside, and the message names where; a
  // damaged draw is left out, the others kept, and the message says so.
  Loaded load() const;
  // Adds a draw. False, with why in `message`, when it could not be saved; the file then holds
  // what it held before. A message may come with success too (a damaged file moved aside).
  bool append(const HistoryEntry& entry, std::string& message) const;

 private:
  // As load(); `saving`: a save is to write the draws over the file, so a file with a damaged
  // draw is first copied aside, whole.
  Loaded load(bool saving) const;
  std::string folder_;
  std::string file_;
};

}  // namespace app
