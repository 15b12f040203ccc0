#pragma once

// The board table: the points of the board whose wake-up step ran last. It is the one piece of
// component state that outlives a screen, so the host keeps it, one table per app: two apps in
// one process (the page runs a script on an app of its own beside the game) never see each
// other's boards.

#include <cstdint>
#include <vector>

#include "host/object.hpp"

namespace host {

struct BoardTable {
  // Indexed by child index. Replaced by every board's wake-up step and never emptied; the
  // references are weak, so a point whose screen has closed is a missing point rather than a
  // dangling one.
  std::vector<ObjectRef> points;
  // Counts the wake-up steps that replaced `points`, so a reader that keeps plain pointers to
  // them knows when to take them again.
  std::uint64_t generation = 0;
};

}  // namespace host
