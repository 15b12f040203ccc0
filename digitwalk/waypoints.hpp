#pragma once

// The board of digit points. A board is an object carrying Waypoints; its children, in child
// order, are the points of digits 0, 1, 2 ...

#include <memory>

#include "host/board_table.hpp"
#include "host/component.hpp"

namespace digitwalk {

class Waypoints final : public host::Component {
 public:
  // Replaces the app's board table (host::Context::board_table) with this board's children.
  void awake(host::Context& context) override;
};

// The point of digit d, or empty when the table has no live point for it.
std::shared_ptr<host::Object> board_point(const host::BoardTable& table, int digit);

const host::TypeDecl& waypoints_type();

}  // namespace digitwalk
