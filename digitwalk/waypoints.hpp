#pragma once

// The board of digit points. A board is an object carrying Waypoints; its children, in child
// order, are the points of digits 0, 1, 2 ...

#include <cstdint>
#include <memory>
#include <vector>

#include "host/component.hpp"

namespace digitwalk {

class Waypoints final : public host::Component {
 public:
  // The one board table of the whole app: replaced by every board's wake-up step and never
  // emptied. Its references are weak, so a point whose screen has closed is a missing point rather
  // than a dangling one.
  static std::vector<host::ObjectRef> points;
  // Counts the wake-up steps that replaced the table, so a controller that keeps plain pointers
  // to its points knows when to take them again.
  static std::uint64_t generation;

  void awake(host::Context& context) override;
};

// The point of digit d, or empty when the table has no live point for it.
std::shared_ptr<host::Object> board_point(int digit);
// Whether board_point(digit) would give a point, without taking a reference to it.
bool has_board_point(int digit);

const host::TypeDecl& waypoints_type();

}  // namespace digitwalk
