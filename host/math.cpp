/*
 * Builds rotations from angles, composes them and applies them to vectors without normalising
 * anything, so rotate relies on receiving a unit quaternion.
 */
#include "host/math.hpp"

#include <cmath>
#include <numbers>

namespace host {

Quat operator*(const Quat& a, const Quat& b) {
  return Quat{
      a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
      a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

Vec3 rotate(const Quat& q, const Vec3& v) {
  if (q.is_identity()) {
    return v;
  }
  // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part of q.
  const float tx = 2.0f * (q.y * v.z - q.z * v.y);
  const float ty = 2.0f * (q.z * v.x - q.x * v.z);
  const float tz = 2.0f * (q.x * v.y - q.y * v.x);
  return Vec3{v.x + q.w * tx + (q.y * tz - q.z * ty), v.y + q.w * ty + (q.z * tx - q.x * tz),
              v.z + q.w * tz + (q.x * ty - q.y * tx)};
}

namespace {
Quat axis_angle(float ax, float ay, float az, float degrees) {
  if (degrees == 0.0f) {
    return Quat{};
  }
  // A quaternion holds half the angle, hence 360 rather than 180: 90 degrees gives pi/4 and w of
  // about 0.707.
  const double half = static_cast<double>(degrees) * std::numbers::pi / 360.0;
  const auto s = static_cast<float>(std::sin(half));
  return Quat{static_cast<float>(std::cos(half)), ax * s, ay * s, az * s};
}
}  // namespace

Quat from_euler_degrees(float x, float y, float z) {
  // The rightmost factor turns the vector first, and the product does not commute, so reordering
  // these changes every rotation about more than one axis.
  return axis_angle(0, 1, 0, y) * axis_angle(1, 0, 0, x) * axis_angle(0, 0, 1, z);
}

}  // namespace host
