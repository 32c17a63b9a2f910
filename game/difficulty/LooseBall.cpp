#include "game/difficulty/LooseBall.h"

#include <cmath>

#include "engine/core/Random.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kPokeSpeedMin = 26.f;
constexpr float kPokeSpeedMax = 34.f;
constexpr float kPokeAlong = 0.6f;     // largest share of the poke up or down the pitch
constexpr float kPokeRiseMax = 5.f;
constexpr float kBehindReach = 20.f;   // a block this near his own goal line can go behind
constexpr float kAwayShare = 0.3f;     // ...unless more of its run than this heads away from it
constexpr float kMiddle = 0.5f;        // nearer the middle than this, either side of the goal
constexpr float kWideAlongMin = 0.5f;
constexpr float kWideAlongMax = 1.f;
constexpr float kWideAcrossMin = 0.6f;
constexpr float kWideAcrossMax = 1.2f;
constexpr float kWideKeepMin = 0.35f;  // share of the speed it keeps
constexpr float kWideKeepMax = 0.6f;
constexpr float kWideRiseMin = 1.f;
constexpr float kWideRiseMax = 5.f;
constexpr float kTipNearLine = 1.f;     // nearer his line than this, the tip goes out sideways
constexpr float kTipWideMin = 1.5f;     // ...and this far outside the post
constexpr float kTipWideMax = 4.f;
constexpr float kTipSpeedBase = 12.f;   // flat speed, and this much more a unit of distance
constexpr float kTipSpeedPerUnit = 0.8f;
constexpr float kTipRiseMin = 2.f;
constexpr float kTipRiseMax = 4.f;

float SideOf(float z) {
  if (z > kMiddle) return 1.f;
  if (z < -kMiddle) return -1.f;
  return engine::Random::Value() < 0.5f ? -1.f : 1.f;
}

}  // namespace

Vec3 LooseBall::Poked(const Vec3& at) {
  const float side = SideOf(at.z);
  const Vec3 d = engine::SafeNormalize(Vec3(engine::Random::Range(-kPokeAlong, kPokeAlong), 0.f, side));
  const float speed = engine::Random::Range(kPokeSpeedMin, kPokeSpeedMax);
  return Vec3(d.x * speed, engine::Random::Range(0.f, kPokeRiseMax), d.z * speed);
}

bool LooseBall::GoesBehind(const Vec3& V, float fromOwnGoal, float ownGoalX) {
  const float flat = std::sqrt(V.x * V.x + V.z * V.z);
  if (fromOwnGoal >= kBehindReach || flat <= 0.f) return false;
  const float towardsLine = (ownGoalX >= 0.f ? V.x : -V.x) / flat;
  return towardsLine > -kAwayShare;
}

Vec3 LooseBall::DeflectedWide(const Vec3& at, float ownGoalX, float speed) {
  const float along = ownGoalX >= 0.f ? 1.f : -1.f;
  const float side = SideOf(at.z);
  const Vec3 d = engine::SafeNormalize(Vec3(along * engine::Random::Range(kWideAlongMin, kWideAlongMax), 0.f,
                                            side * engine::Random::Range(kWideAcrossMin, kWideAcrossMax)));
  const float keep = speed * engine::Random::Range(kWideKeepMin, kWideKeepMax);
  return Vec3(d.x * keep, engine::Random::Range(kWideRiseMin, kWideRiseMax), d.z * keep);
}

Vec3 LooseBall::TippedRound(const Vec3& at, float ballSideZ, float goalLineX, float postZ) {
  const float side = SideOf(ballSideZ);
  const float behind = goalLineX >= 0.f ? 1.f : -1.f;
  // Through a point of the goal line outside the post, so it never crosses inside the goal;
  // from on or behind the line, out sideways and on behind.
  const float wide = side * (postZ + engine::Random::Range(kTipWideMin, kTipWideMax));
  const float toLine = std::fmax((goalLineX - at.x) * behind, kTipNearLine);
  Vec3 d(behind * toLine, 0.f, wide - at.z);
  if (d.z * side < kTipNearLine) d.z = side * kTipNearLine;
  const float distance = glm::length(d);
  d = engine::SafeNormalize(d);
  const float speed = kTipSpeedBase + kTipSpeedPerUnit * distance;
  return Vec3(d.x * speed, engine::Random::Range(kTipRiseMin, kTipRiseMax), d.z * speed);
}

}  // namespace game
