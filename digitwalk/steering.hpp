#pragma once

// The token's arrival test and steering step, in 32-bit float and in the order the game's rules
// give them.

#include "host/math.hpp"
#include "host/object.hpp"

namespace digitwalk {

inline constexpr float kSteeringMultiplier = 0.8f;
inline constexpr float kStillDistance = 0.00001f;

// | |T.x| - |P.x| | <= kc, then the same for y; z is never compared. The absolute values of the
// coordinates are compared, not the coordinates, so (-2, 3) arrives at (2, 3). NaN fails.
bool arrived(const host::Vec3& target, const host::Vec3& token, float kc);
bool arrived(const host::Object& target, const host::Object& token, float kc);

// The offset, in the token's own axes, of one steering step: the unit direction toward the
// target (zero within 0.00001, or when the distance is not a number), times speed, times the
// frame duration, times 0.8.
host::Vec3 steering_offset(const host::Vec3& token, const host::Vec3& target, float speed,
                           float frame_duration);

// One steering step of token toward target.
void steer(host::Object& token, const host::Object& target, float speed, float frame_duration);

}  // namespace digitwalk
