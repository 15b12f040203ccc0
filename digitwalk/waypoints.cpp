/*
 * Rebuilds the app's digit-to-point table from a board's children when that board wakes, and looks
 * points up by digit, giving null for a digit outside the table or a point no longer alive.
 */
#include "digitwalk/waypoints.hpp"

namespace digitwalk {

void Waypoints::awake(host::Context& context) {
  host::BoardTable& table = context.board_table();
  const int n = object().child_count();
  table.points = std::vector<host::ObjectRef>(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < table.points.size(); ++i) {
    table.points[i] = object().child(static_cast<int>(i));
  }
  // Marks points cached from the old table as stale even when the new one has the same size.
  ++table.generation;
}

std::shared_ptr<host::Object> board_point(const host::BoardTable& table, int digit) {
  if (digit < 0 || static_cast<std::size_t>(digit) >= table.points.size()) {
    return nullptr;
  }
  return table.points[static_cast<std::size_t>(digit)].lock();
}

const host::TypeDecl& waypoints_type() {
  static const host::TypeDecl decl = host::Declare<Waypoints>("Waypoints").done();
  return decl;
}

}  // namespace digitwalk
