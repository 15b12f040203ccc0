#pragma once

// The token's arrival test and steering step, in 32-bit float and in the order the game's rules
// give them.

#include <cmath>

#include "host/math.hpp"
#include "host/object.hpp"

namespace digitwalk {

inline constexpr float kSteeringMultiplier = 0.8f;
inline constexpr float kStillDistance = 0.00001f;

// | |T.x| - |P.x| | <= kc, then the same for y; z is never compared. The absolute values of the
// coordinates are compared, not the coordinates, so (-2, 3) arrives at (2, 3). NaN fails.
// Inline, as a walking frame step is little more than this test and the steering offset.
inline bool arrived(const host::Vec3& target, const host::Vec3& token, float kc) {
  if (!(std::fabs(std::fabs(target.x) - std::fabs(token.x)) <= kc)) {
    return false;
  }
  return std::fabs(std::fabs(target.y) - std::fabs(token.y)) <= kc;
}
bool arrived(const host::Object& target, const host::Object& token, float kc);

// The offset, in the token's own axes, of one steering step: the unit direction toward the
// target (zero within 0.00001, or when the distance is not a number), times speed, times the
// frame duration, times 0.8.
inline host::Vec3 steering_offset(const host::Vec3& token, const host::Vec3& target, float speed,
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

// One steering step of token toward target.
void steer(host::Object& token, const host::Object& target, float speed, float frame_duration);

}  // namespace digitwalk
