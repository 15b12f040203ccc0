#pragma once

// Plain value types shared by the host and the components. Positions, offsets and rotations are
// 32-bit floats throughout, as the game's numerics are defined in float.

namespace host {

struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// Unit quaternion (w, x, y, z). The identity is kept exact so that unrotated objects move by
// exactly the offset they are given.
struct Quat {
  float w = 1.0f;
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  [[nodiscard]] bool is_identity() const {
    return w == 1.0f && x == 0.0f && y == 0.0f && z == 0.0f;
  }
  friend bool operator==(const Quat&, const Quat&) = default;
};

Quat operator*(const Quat& a, const Quat& b);

// Turns v by q. Identity rotations return v unchanged, bit for bit.
Vec3 rotate(const Quat& q, const Vec3& v);

// Rotation from Euler angles in degrees, applied about z, then x, then y (the usual convention of
// scene editors, so authored rotations read as they do there).
Quat from_euler_degrees(float x, float y, float z);

}  // namespace host
