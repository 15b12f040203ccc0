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
  // one bit short of speed * (frame * 0.8) and of (speed * 0.8) * frame, both 0x1.e2e598p-6.
  const struct {
    float frame;
    float step;
  } cases[] = {{1.0f / 60.0f, 0x1.31d5aep-7f}, {1.0f / 19.0f, 0x1.e2e596p-6f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    const host::Vec3 v =
        digitwalk::steering_offset({1.0f, 1.0f, 0.0f}, {1.0f, 9.0f, 0.0f}, 0.7f, c.frame);
    EXPECT_EQ(v.y, c.step);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.z, 0.0f);
  }
  // A diagonal step has a unit direction before scaling, so it covers the same distance.
  const host::Vec3 d =
      digitwalk::steering_offset({1.0f, 1.0f, 0.0f}, {4.0f, 5.0f, 0.0f}, 1.0f, 0.5f);
  EXPECT_NEAR(d.x, 0.24f, 1e-6f);
  EXPECT_NEAR(d.y, 0.32f, 1e-6f);
}

// Off the axes every coordinate and the length have bits to lose. Each offset here is the one
// the rule gives with every operation rounded to float in turn (the differences, the squares,
// their sum, the root, the divisions, the three scalings); the length worked out in double and
// rounded once gives another last bit in the second and third, the scalings taken in another
// order in the first and third.
TEST(SteeringStep, AStepOffTheAxesIsExactToTheLastBit) {
  const StepCase cases[] = {
      {"up the dial, 20 frames a second",
       {5.0f, 5.0f, 0.0f},
       {4.5f, 8.45f, 0.0f},
       0.7f,
       0.05f,
       {-0x1.07318cp-8f, 0x1.c6023ep-6f, 0.0f}},
      {"down and out of the plane, 60 frames a second",
       {6.592f, 6.93f, 0.0f},
       {3.2077f, 4.4f, 0.3f},
       0.7f,
       1.0f / 60.0f,
       {-0x1.e8ad2p-8f, -0x1.6d51cep-8f, 0x1.5a8c58p-11f}},
      {"far along x and back into the plane, 7 frames a second",
       {0.01f, 0.7f, -0.2f},
       {7.1f, 0.333f, 0.0f},
       0.7f,
       1.0f / 7.0f,
       {0x1.471cb2p-4f, -0x1.0eeac6p-8f, 0x1.27470ap-9f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const host::Vec3 v = digitwalk::steering_offset(c.token, c.target, c.speed, c.frame);
    EXPECT_EQ(v.x, c.offset.x);
    EXPECT_EQ(v.y, c.offset.y);
    EXPECT_EQ(v.z, c.offset.z);
    fake::Object token(c.token);
    const fake::Object target(c.target);
    digitwalk::steer(token, target, c.speed, c.frame);
    EXPECT_EQ(token.position.x, c.token.x + c.offset.x);
    EXPECT_EQ(token.position.y, c.token.y + c.offset.y);
    EXPECT_EQ(token.position.z, c.token.z + c.offset.z);
  }
}

// Over a walk the token keeps its pace to the end: 0.56 world units a second at the speed of
// 0.7, however far the target; it can pass the target by up to a step, and the next step points
// back.
TEST(SteeringWalk, KeepsItsPaceAndTurnsBackPastTheTarget) {
  fake::Object token({0.0f, 2.0f, 0.0f});
  const fake::Object far({3.0f, 2.0f, 0.0f});
  for (int i = 0; i < 60; ++i) {
    digitwalk::steer(token, far, 0.7f, 1.0f / 60.0f);
  }
  EXPECT_NEAR(token.position.x, 0.56f, 1e-6f);
  EXPECT_EQ(token.position.y, 2.0f);

  // Steps of 0.4 toward a target one unit away: past it to 1.2, back to 0.8 (a bit over, as the
  // float sums fall), and on; neither is within the tolerance, so it never arrives.
  fake::Object walker({0.0f, 2.0f, 0.0f});
  const fake::Object target({1.0f, 2.0f, 0.0f});
  const float expected[] = {0.4f, 0.8f, 1.2f, 0x1.99999cp-1f, 1.2f};
  for (const float x : expected) {
    digitwalk::steer(walker, target, 1.0f, 0.5f);
    EXPECT_EQ(walker.position.x, x);
    EXPECT_FALSE(digitwalk::arrived(target, walker, kKc));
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
