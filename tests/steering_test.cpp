// The token's arrival test and steering step, on plain positions and on scene objects.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "digitwalk/steering.hpp"
#include "fake_host.hpp"

namespace {

constexpr float kKc = 0.08f;  // the tolerance every controller's creation step sets
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct ArrivalCase {
  const char* name;
  host::Vec3 target;
  host::Vec3 token;
  bool arrives;
};

TEST(SteeringArrival, ComparesAbsoluteXThenYWithinTolerance) {
  const ArrivalCase cases[] = {
      // As 32-bit floats |0 - 0.08f| is exactly kc, and the comparison is "at most".
      {"x difference of exactly kc", {0.0f, 3.0f, 0.0f}, {0.08f, 3.0f, 0.0f}, true},
      {"y difference of exactly kc", {2.0f, 0.0f, 0.0f}, {2.0f, 0.08f, 0.0f}, true},
      {"x just over kc", {0.0f, 3.0f, 0.0f}, {std::nextafter(0.08f, 1.0f), 3.0f, 0.0f}, false},
      {"y just over kc", {2.0f, 0.0f, 0.0f}, {2.0f, std::nextafter(0.08f, 1.0f), 0.0f}, false},
      // Absolute coordinates are compared, so mirror images across an axis arrive.
      {"opposite sides of the y axis", {2.0f, 3.0f, 0.0f}, {-2.0f, 3.0f, 0.0f}, true},
      {"opposite sides of the x axis", {2.0f, 3.0f, 0.0f}, {2.0f, -3.0f, 0.0f}, true},
      {"z never compared", {2.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 5.0f}, true},
      {"x test fails, y equal", {2.0f, 3.0f, 0.0f}, {2.5f, 3.0f, 0.0f}, false},
      {"x passes, y test fails", {2.0f, 3.0f, 0.0f}, {2.0f, 3.5f, 0.0f}, false},
      {"x not a number", {2.0f, 3.0f, 0.0f}, {kNaN, 3.0f, 0.0f}, false},
      {"y not a number", {2.0f, kNaN, 0.0f}, {2.0f, 3.0f, 0.0f}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(digitwalk::arrived(c.target, c.token, kKc), c.arrives);
    // The object form reads world positions and must agree with the plain one.
    const fake::Object target(c.target);
    const fake::Object token(c.token);
    EXPECT_EQ(digitwalk::arrived(target, token, kKc), c.arrives);
  }
}

struct StepCase {
  const char* name;
  host::Vec3 token;
  host::Vec3 target;
  float speed;
  float frame;
  host::Vec3 offset;  // expected exactly, in the token's own axes
};

TEST(SteeringStep, MovesAFixedDistanceTowardTheTarget) {
  const float tiny = 0.000005f;  // well inside the 0.00001 still distance
  const StepCase cases[] = {
      // 1 * 0.5 * 0.8 in float is 0.4f exactly.
      {"one unit left of the target",
       {0.0f, 2.0f, 0.0f},
       {1.0f, 2.0f, 0.0f},
       1.0f,
       0.5f,
       {0.4f, 0.0f, 0.0f}},
      {"one unit right of the target",
       {2.0f, 2.0f, 0.0f},
       {1.0f, 2.0f, 0.0f},
       1.0f,
       0.5f,
       {-0.4f, 0.0f, 0.0f}},
      // The distance does not scale the step: far or near, the same 0.4.
      {"far below the target",
       {3.0f, 1.0f, 0.0f},
       {3.0f, 41.0f, 0.0f},
       1.0f,
       0.5f,
       {0.0f, 0.4f, 0.0f}},
      {"exactly at the target", {2.0f, 3.0f, 0.0f}, {2.0f, 3.0f, 0.0f}, 1.0f, 0.5f, {}},
      {"within the still distance", {1.0f, 1.0f, 0.0f}, {1.0f + tiny, 1.0f, 0.0f}, 1.0f, 0.5f, {}},
      {"frame duration 0", {0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, 1.0f, 0.0f, {}},
      {"speed 0", {0.0f, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, 0.0f, 0.5f, {}},
      {"distance not a number", {kNaN, 2.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, 1.0f, 0.5f, {}},
      // z counts for the direction although the arrival test ignores it.
      {"z only, target behind",
       {2.0f, 3.0f, 5.0f},
       {2.0f, 3.0f, 0.0f},
       1.0f,
       0.5f,
       {0.0f, 0.0f, -0.4f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const host::Vec3 v = digitwalk::steering_offset(c.token, c.target, c.speed, c.frame);
    EXPECT_EQ(v.x, c.offset.x);
    EXPECT_EQ(v.y, c.offset.y);
    EXPECT_EQ(v.z, c.offset.z);
    if (std::isnan(c.token.x)) {
      continue;  // a NaN position cannot be compared after the move
    }
    fake::Object token(c.token);
    const fake::Object target(c.target);
    digitwalk::steer(token, target, c.speed, c.frame);
    EXPECT_EQ(token.position.x, c.token.x + c.offset.x);
    EXPECT_EQ(token.position.y, c.token.y + c.offset.y);
    EXPECT_EQ(token.position.z, c.token.z + c.offset.z);
  }
}

TEST(SteeringStep, ScalesBySpeedThenFrameThenPointEight) {
  // Float products depend on their order; at 19 frames a second the stated order gives a step
  // that differs in the last bit from speed * (frame * 0.8) and from (speed * 0.8) * frame.
  for (const float dt : {1.0f / 60.0f, 1.0f / 19.0f}) {
    SCOPED_TRACE(dt);
    const host::Vec3 v =
        digitwalk::steering_offset({1.0f, 1.0f, 0.0f}, {1.0f, 9.0f, 0.0f}, 0.7f, dt);
    float expected = 1.0f * 0.7f;
    expected = expected * dt;
    expected = expected * 0.8f;
    EXPECT_EQ(v.y, expected);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
  // A diagonal step has a unit direction before scaling, so it covers the same distance.
  const host::Vec3 d =
      digitwalk::steering_offset({1.0f, 1.0f, 0.0f}, {4.0f, 5.0f, 0.0f}, 1.0f, 0.5f);
  EXPECT_NEAR(d.x, 0.24f, 1e-6f);
  EXPECT_NEAR(d.y, 0.32f, 1e-6f);
}

// The step as the rule states it, one 32-bit float operation at a time: the squares, their sum
// and its root are each rounded to float, as are the three scalings.
host::Vec3 rule_step(const host::Vec3& token, const host::Vec3& target, float speed, float dt) {
  const float dx = target.x - token.x;
  const float dy = target.y - token.y;
  const float dz = target.z - token.z;
  const float xx = dx * dx;
  const float yy = dy * dy;
  const float zz = dz * dz;
  const float sum = (xx + yy) + zz;
  const float length = std::sqrt(sum);
  float vx = 0.0f;
  float vy = 0.0f;
  float vz = 0.0f;
  if (length > 0.00001f) {
    vx = dx / length;
    vy = dy / length;
    vz = dz / length;
  }
  for (const float factor : {speed, dt, 0.8f}) {
    vx = vx * factor;
    vy = vy * factor;
    vz = vz * factor;
  }
  return {vx, vy, vz};
}

// Walks off the axes, where every coordinate and the length have bits to lose: each step equals
// the rule's to the last bit, over whole walks from a point to a point of the dial and on, so a
// length worked out in double and rounded once, or a product taken in another order, shows.
TEST(SteeringStep, AWalkOffTheAxesFollowsTheRuleBitForBit) {
  const host::Vec3 stops[] = {{4.5f, 8.45f, 0.0f},   {5.793f, 8.03f, 0.0f}, {6.592f, 6.93f, 0.0f},
                              {3.2077f, 4.4f, 0.3f}, {0.01f, 0.7f, -0.2f},  {7.1f, 0.333f, 0.0f}};
  int steps = 0;
  for (const float dt : {1.0f / 60.0f, 0.05f, 1.0f / 7.0f}) {
    SCOPED_TRACE(dt);
    fake::Object token({5.0f, 5.0f, 0.0f});
    for (const auto& stop : stops) {
      const fake::Object target(stop);
      for (int i = 0; i < 2000 && !digitwalk::arrived(target, token, kKc); ++i) {
        const host::Vec3 from = token.position;
        const host::Vec3 v = rule_step(from, stop, 0.7f, dt);
        digitwalk::steer(token, target, 0.7f, dt);
        const host::Vec3 want{from.x + v.x, from.y + v.y, from.z + v.z};
        ASSERT_TRUE(token.position == want)
            << "step " << steps << " from (" << from.x << ", " << from.y << ", " << from.z << ")";
        ++steps;
      }
      ASSERT_TRUE(digitwalk::arrived(target, token, kKc)) << "the walk never reached a stop";
    }
  }
}

TEST(SteeringStep, RotatedTokenMovesAlongItsOwnAxes) {
  // The offset is worked out in world axes and then applied in the token's own axes, so a token
  // turned 90 degrees about z moves a quarter turn away from the target's direction.
  fake::Object token({0.0f, 0.0f, 0.0f}, host::from_euler_degrees(0.0f, 0.0f, 90.0f));
  const fake::Object target({1.0f, 0.0f, 0.0f});
  digitwalk::steer(token, target, 1.0f, 0.5f);
  EXPECT_NEAR(token.position.x, 0.0f, 1e-6f);
  EXPECT_NEAR(token.position.y, 0.4f, 1e-6f);
  EXPECT_NEAR(token.position.z, 0.0f, 1e-6f);
  EXPECT_EQ(token.moves, 1);
}

}  // namespace
