// Vector and rotation types shared by every layer, and the game's vector conventions
// (safe normalise, zero test, unsigned angle, turning at a fixed rate). Pure functions.
#pragma once
#include <cstdint>
#include <cstring>
#include <numbers>
#include <type_traits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// The one definition of the circle constant in float, for angles and generated shapes.
inline constexpr float kPi = std::numbers::pi_v<float>;
inline constexpr float kTwoPi = 2.f * kPi;

inline constexpr float kNormaliseEpsilon = 0.00001f;
inline constexpr float kZeroSquared = 1e-10f;

inline Vec3 Forward() { return {0.f, 0.f, 1.f}; }
inline Vec3 Up() { return {0.f, 1.f, 0.f}; }
inline Vec3 Right() { return {1.f, 0.f, 0.f}; }
inline Quat Identity() { return {1.f, 0.f, 0.f, 0.f}; }

// Divide by the length when it exceeds 0.00001, else the zero vector.
inline Vec3 SafeNormalize(const Vec3& v) {
  float len = glm::length(v);
  return len > kNormaliseEpsilon ? v / len : Vec3(0.f);
}
inline bool IsZero(const Vec3& v) { return glm::dot(v, v) < kZeroSquared; }

// Bit for bit equality of plain values made of four-byte members (vectors, quaternions,
// small records without padding): -0 and 0, or two NaNs with different payloads, differ.
// Caches compare with this so that what they skip is exactly what would have been computed.
template <class T>
inline bool SameBits(const T& a, const T& b) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % 4 == 0, "four-byte members only");
  const auto* pa = reinterpret_cast<const unsigned char*>(&a);
  const auto* pb = reinterpret_cast<const unsigned char*>(&b);
  uint64_t diff = 0;
  size_t i = 0;
  for (; i + 8 <= sizeof(T); i += 8) {
    uint64_t x, y;
    std::memcpy(&x, pa + i, 8);
    std::memcpy(&y, pb + i, 8);
    diff |= x ^ y;
  }
  if (i < sizeof(T)) {
    uint32_t x, y;
    std::memcpy(&x, pa + i, 4);
    std::memcpy(&y, pb + i, 4);
    diff |= x ^ y;
  }
  return diff == 0;
}

// Unsigned angle in degrees; 0 when either vector is (nearly) zero.
float AngleDeg(const Vec3& a, const Vec3& b);
// Planar distance helpers used all over the match code.
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

// Rotation whose forward (+z) looks along dir with the given up; identity for a zero dir.
Quat LookRotation(const Vec3& dir, const Vec3& up = Up());
// Turn from `from` towards `to` at `degreesPerSecond`: the angle is 2·acos(min(|dot|,1)),
// 0 when |dot| > 0.999999, and the slerp fraction is min(1, R·dt / angle).
Quat TurnTowards(const Quat& from, const Quat& to, float degreesPerSecond, float dt);
Quat EulerDeg(float x, float y, float z);
Vec3 ToEulerDeg(const Quat& q);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped to 0..1
float Clamp01(float v);

}  // namespace engine
