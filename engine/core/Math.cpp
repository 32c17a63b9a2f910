/*
 * Builds rotations from directions or angles, measures angles, and moves values towards a target
 * by a bounded step. No state is kept between calls. Inputs too short to give a direction are
 * caught early and give a fixed result, and dot products are limited before acos, so rounding
 * cannot produce NaN.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AngleDeg(const Vec3& a, const Vec3& b) {
  if (IsZero(a) || IsZero(b)) return 0.f;
  float d = glm::dot(SafeNormalize(a), SafeNormalize(b));
  d = std::clamp(d, -1.f, 1.f);
  return glm::degrees(std::acos(d));
}

Quat LookRotation(const Vec3& dir, const Vec3& up) {
  Vec3 f = SafeNormalize(dir);
  if (IsZero(f)) return Identity();
  Vec3 u = up;
  // The world up, nearly every caller's, is its own normal: the same bits without the divide.
  const Vec3 unitUp = up == Up() ? up : SafeNormalize(up);
  // Within about 0.8 degrees of parallel, the cross product below would be too short to give a
  // right axis. Looking straight up has f.y = 1, so Forward stands in for up.
  if (std::fabs(glm::dot(f, unitUp)) > 0.9999f) u = std::fabs(f.y) < 0.9f ? Up() : Forward();
  Vec3 r = SafeNormalize(glm::cross(u, f));
  Vec3 u2 = glm::cross(f, r);
  glm::mat3 m(r, u2, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat TurnTowards(const Quat& from, const Quat& to, float degreesPerSecond, float dt) {
  // q and -q are the same rotation, so the sign is dropped to measure the shorter arc. At 90
  // degrees per second, a dt of 0.1 and 45 degrees to go, t is 9 / 45 = 0.2.
  float dot = std::fabs(glm::dot(from, to));
  if (dot > 0.999999f) return to;
  float angle = glm::degrees(2.f * std::acos(std::min(dot, 1.f)));
  if (angle <= 0.f) return to;
  float t = std::min(1.f, degreesPerSecond * dt / angle);
  return glm::normalize(glm::slerp(from, to, t));
}

Quat EulerDeg(float x, float y, float z) {
  // Applied as z, then x, then y (yaw outermost), the usual order for game objects.
  Quat qy = glm::angleAxis(glm::radians(y), Up());
  Quat qx = glm::angleAxis(glm::radians(x), Right());
  Quat qz = glm::angleAxis(glm::radians(z), Forward());
  return glm::normalize(qy * qx * qz);
}

Vec3 ToEulerDeg(const Quat& q) {
  // Inverse of EulerDeg for the y-x-z order.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];
  sx = std::clamp(sx, -1.f, 1.f);
  float x = std::asin(sx);
  float y, z;
  // With x near 90 or -90, y and z turn about the same axis and cannot be told apart, so the other
  // branch gives the whole turn to y.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.f;
  }
  // asin and atan2 return negative angles too; -30 becomes 330.
  auto wrap = [](float d) { return d < 0.f ? d + 360.f : d; };
  return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // The zero test guards the division when maxDelta is negative.
  if (len <= maxDelta || len == 0.f) return target;
  return current + d / len * maxDelta;
}

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }

}  // namespace engine
