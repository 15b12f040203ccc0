#include "digitwalk/steering.hpp"

namespace digitwalk {

bool arrived(const host::Object& target, const host::Object& token, float kc) {
  if (!(std::fabs(std::fabs(target.world_position().x) - std::fabs(token.world_position().x)) <=
        kc)) {
    return false;
  }
  // The y test reads both positions again, as the rule states it.
  return std::fabs(std::fabs(target.world_position().y) - std::fabs(token.world_position().y)) <=
         kc;
}

void steer(host::Object& token, const host::Object& target, float speed, float frame_duration) {
  token.translate(
      steering_offset(token.world_position(), target.world_position(), speed, frame_duration));
}

}  // namespace digitwalk
