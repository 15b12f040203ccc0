#pragma once

// The page's history of finished draws, kept in the browser's storage (localStorage) under one
// key. The app's history code (app/history.hpp) does the work as it does natively, on a copy of
// the stored value in the page's memory files: the cap, the checks, the damaged value set
// aside. Before each save the copy is taken again from the storage, so that another tab's draws
// stay; after it the whole goes back. The storage holds one value per key and sets it whole, so
// a save is as atomic there as the rename makes it natively.

#include <string>

#include "app/fairness.hpp"

namespace web {

inline constexpr const char* kHistoryKey = "lotto-history";

class PageHistory {
 public:
  // The folder of the memory files that holds the copy.
  explicit PageHistory(std::string folder) : folder_(std::move(folder)) {}
  [[nodiscard]] const std::string& folder() const { return folder_; }
  // Takes the stored value into the copy. A value that does not parse, or holds a damaged draw,
  // is set aside whole under a key of its own and named in `message`; the history then goes on
  // with what could be read. False when such a value could not be set aside (a full storage):
  // it then stays where it is, and nothing may be saved over it.
  bool bring_in(std::string& message) const;
  // Keeps a finished draw; false with why when it could not be kept, the draws before staying.
  bool save(const app::Draw& draw, std::string& message) const;

 private:
  std::string folder_;
};

}  // namespace web
