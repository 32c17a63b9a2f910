// Heading is the footballers' upright facing: its turn must agree with the general turning
// rule (engine::TurnTowards between the LookRotation orientations) for every pair of
// horizontal directions, land exactly on its target, and refuse what has no heading.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/core/Heading.h"

using namespace engine;

namespace {
// How far apart two orientations point (the chord between their forward and up vectors):
// about the angle in radians, without acos's coarseness near zero.
float Apart(const Quat& a, const Quat& b) {
  return glm::length(a * Forward() - b * Forward()) + glm::length(a * Up() - b * Up());
}
}  // namespace

TEST(Heading, TurnsAsTheGeneralRuleDoesBetweenUprightFacings) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.f, 1.f);
  for (int i = 0; i < 20000; ++i) {
    const Vec3 a(u(rng), 0.f, u(rng)), b(u(rng), 0.f, u(rng));
    const float rate = i % 2 ? 180.f : 720.f, dt = 1.f / 60.f;
    Heading from, to;
    ASSERT_TRUE(Heading::Along(a, from));
    ASSERT_TRUE(Heading::Along(b + Vec3(0.f, u(rng), 0.f), to));  // the vertical part is ignored
    ASSERT_LT(Apart(from.rotation(), LookRotation(a)), 1e-5f) << i;
    Heading::Step step;
    step.For(rate, dt);
    Heading turned = from;
    const bool landed = turned.TurnTowards(to, step);
    const Quat expected = TurnTowards(LookRotation(a), LookRotation(b), rate, dt);
    ASSERT_LT(Apart(turned.rotation(), expected), 1e-4f) << i;  // slerp measures by acos
    if (from.DegreesTo(to) < rate * dt - 0.01f) {
      EXPECT_TRUE(landed) << i;
    }
    if (landed) {
      EXPECT_EQ(std::fabs(turned.w), std::fabs(to.w)) << i;
      EXPECT_EQ(std::fabs(turned.y), std::fabs(to.y)) << i;
    }
    EXPECT_NEAR(turned.w * turned.w + turned.y * turned.y, 1.f, 1e-6f) << i;
  }
}

TEST(Heading, NoHeadingForVerticalDirectionsOrLeaningRotations) {
  Heading h;
  EXPECT_FALSE(Heading::Along(Vec3(0.f, 1.f, 0.f), h));
  EXPECT_FALSE(Heading::Along(Vec3(0.f), h));
  EXPECT_FALSE(Heading::Along(Vec3(NAN, 0.f, 1.f), h));
  EXPECT_FALSE(Heading::Of(LookRotation(Vec3(1.f, 0.3f, 0.f)), h));
  ASSERT_TRUE(Heading::Of(-LookRotation(Vec3(1.f, 0.f, 0.f)), h));
  const Vec3 f = h.rotation() * Forward();
  EXPECT_NEAR(f.x, 1.f, 1e-6f);
  EXPECT_NEAR(f.z, 0.f, 1e-6f);
  // No step (a paused frame) leaves it where it is.
  Heading::Step none;
  none.For(180.f, 0.f);
  Heading to;
  ASSERT_TRUE(Heading::Along(Vec3(0.f, 0.f, -1.f), to));
  const Heading before = h;
  EXPECT_FALSE(h.TurnTowards(to, none));
  EXPECT_EQ(h.w, before.w);
  EXPECT_EQ(h.y, before.y);
}
