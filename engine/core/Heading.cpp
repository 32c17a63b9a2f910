#include "engine/core/Heading.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kUprightTolerance = 1e-4f;

// (a, b) scaled to unit length, false when it is (nearly) zero.
bool UnitPair(float a, float b, Heading& out) {
  const float len = std::sqrt(a * a + b * b);
  if (!(len > kNormaliseEpsilon)) return false;
  out.w = a / len;
  out.y = b / len;
  return true;
}

}  // namespace

bool Heading::Along(const Vec3& dir, Heading& out) {
  // With c = cos(yaw) and s = sin(yaw) of the flat direction, (1 + c, s) and (s, 1 - c) both
  // point along (cos(yaw/2), sin(yaw/2)) (up to sign, which names the same turn); the first
  // is the well-conditioned one facing forwards, the second facing backwards.
  const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (!(len > kNormaliseEpsilon) || !std::isfinite(len)) return false;
  const float s = dir.x / len, c = dir.z / len;
  return c >= 0.f ? UnitPair(1.f + c, s, out) : UnitPair(s, 1.f - c, out);
}

bool Heading::Of(const Quat& q, Heading& out) {
  if (!(std::fabs(q.x) <= kUprightTolerance && std::fabs(q.z) <= kUprightTolerance)) return false;
  return UnitPair(q.w, q.y, out);
}

float Heading::DegreesTo(const Heading& to) const {
  return glm::degrees(2.f * std::acos(std::min(CosHalfAngleTo(to), 1.f)));
}

void Heading::Step::For(float degreesPerSecond, float dt) {
  if (degreesPerSecond == rate_ && dt == dt_) return;
  rate_ = degreesPerSecond;
  dt_ = dt;
  degrees_ = degreesPerSecond * dt;
  if (!(degrees_ > 0.f) || !std::isfinite(degrees_)) {
    degrees_ = 0.f, cos_ = 1.f, sin_ = 0.f;
    return;
  }
  // Half of at most a half turn: two headings are never further apart than that.
  const float half = 0.5f * glm::radians(std::min(degrees_, 180.f));
  cos_ = std::cos(half);
  sin_ = std::sin(half);
}

bool Heading::TurnTowards(const Heading& to, const Step& step) {
  if (!(step.degrees() > 0.f)) return false;
  // q and -q are the same turn: go towards the one on this side.
  const float dot = w * to.w + y * to.y;
  const Heading z = dot < 0.f ? Heading{-to.w, -to.y} : to;
  if (std::fabs(dot) >= step.cosHalf()) {
    *this = z;
    return true;
  }
  // Turning by an angle adds half of it to the pair's angle; which way is the side z lies on.
  const float sign = w * z.y - y * z.w >= 0.f ? 1.f : -1.f;
  const float s = sign * step.sinHalf(), c = step.cosHalf();
  const Heading turned{w * c - y * s, y * c + w * s};
  if (!UnitPair(turned.w, turned.y, *this)) *this = z;
  return false;
}

}  // namespace engine
