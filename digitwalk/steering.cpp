#include "digitwalk/steering.hpp"

#include <cmath>

namespace digitwalk {

bool arrived(const host::Vec3& target, const host::Vec3& token, float kc) {
  if (!(std::fabs(std::fabs(target.x) - std::fabs(token.x)) <= kc)) {
    return false;
  }
  return std::fabs(std::fabs(target.y) - std::fabs(token.y)) <= kc;
}

bool arrived(const host::Object& target, const host::Object& token, float kc) {
  if (!(std::fabs(std::fabs(target.world_position().x) - std::fabs(token.world_position().x)) <=
        kc)) {
    return false;
  }
  // The y test reads both positions again, as the rule states it.
  return std::fabs(std::fabs(target.world_position().y) - std::fabs(token.world_position().y)) <=
         kc;
}

host::Vec3 steering_offset(const host::Vec3& token, const host::Vec3& target, float speed,
                           float frame_duration) {
  const host::Vec3 d{target.x - token.x, target.y - token.y, target.z - token.z};
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  host::Vec3 v{};
  if (length > kStillDistance) {
    v = host::Vec3{d.x / length, d.y / length, d.z / length};
  }
  v = host::Vec3{v.x * speed, v.y * speed, v.z * speed};
  v = host::Vec3{v.x * frame_duration, v.y * frame_duration, v.z * frame_duration};
  v = host::Vec3{v.x * kSteeringMultiplier, v.y * kSteeringMultiplier, v.z * kSteeringMultiplier};
  return v;
}

void steer(host::Object& token, const host::Object& target, float speed, float frame_duration) {
  token.translate(
      steering_offset(token.world_position(), target.world_position(), speed, frame_duration));
}

}  // namespace digitwalk
