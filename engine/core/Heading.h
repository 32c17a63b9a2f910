// A facing about the vertical axis alone, for figures that stand upright (footballers): kept
// as the (w, y) pair of its yaw quaternion, so turning one towards another at a fixed rate is
// a rotation of that pair, with no LookRotation, acos or slerp. Value type of engine/core.
#pragma once
#include "engine/core/Math.h"

namespace engine {

struct Heading {
  float w = 1.f;  // cos of half the yaw (+z turned about +y by the yaw)
  float y = 0.f;  // sin of half the yaw

  Quat rotation() const { return Quat(w, 0.f, y, 0.f); }

  // The heading looking along the horizontal part of dir; false when it has none.
  static bool Along(const Vec3& dir, Heading& out);
  // The heading of an upright rotation (turned about the vertical alone, to within 1e-4 in
  // its x and z parts); false for a leaning one.
  static bool Of(const Quat& q, Heading& out);

  // |cos| of half the angle between the two headings: 1 when they face the same way.
  float CosHalfAngleTo(const Heading& to) const { return std::fabs(w * to.w + y * to.y); }
  // Angle in degrees between the two headings (2·acos of the above).
  float DegreesTo(const Heading& to) const;

  // The cos and sin of half a turn of degreesPerSecond × dt, worked out again only when the
  // rate or the step changes: a figure turns at one rate in frames of one length for long
  // spells.
  class Step {
   public:
    void For(float degreesPerSecond, float dt);
    float degrees() const { return degrees_; }
    float cosHalf() const { return cos_; }
    float sinHalf() const { return sin_; }

   private:
    float rate_ = 0.f, dt_ = 0.f;
    float degrees_ = 0.f, cos_ = 1.f, sin_ = 0.f;
  };

  // Turns towards `to` by at most the step, the short way round, landing exactly on `to`
  // when it is within reach (true then). A step of no angle leaves it as it is.
  bool TurnTowards(const Heading& to, const Step& step);
};

}  // namespace engine
