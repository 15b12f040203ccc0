#include "digitwalk/waypoints.hpp"

namespace digitwalk {

std::vector<host::ObjectRef> Waypoints::points;
std::uint64_t Waypoints::generation = 0;

void Waypoints::awake(host::Context&) {
  const int n = object().child_count();
  points = std::vector<host::ObjectRef>(static_cast<std::size_t>(n));
  for (std::size_t i = 0; i < points.size(); ++i) {
    points[i] = object().child(static_cast<int>(i));
  }
  ++generation;
}

std::shared_ptr<host::Object> board_point(int digit) {
  if (digit < 0 || static_cast<std::size_t>(digit) >= Waypoints::points.size()) {
    return nullptr;
  }
  return Waypoints::points[static_cast<std::size_t>(digit)].lock();
}

bool has_board_point(int digit) {
  return digit >= 0 && static_cast<std::size_t>(digit) < Waypoints::points.size() &&
         !Waypoints::points[static_cast<std::size_t>(digit)].expired();
}

const host::TypeDecl& waypoints_type() {
  static const host::TypeDecl decl = host::Declare<Waypoints>("Waypoints").done();
  return decl;
}

}  // namespace digitwalk
