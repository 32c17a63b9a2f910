// Where a caster's shadow can land on flat ground: a convex polygon of fixed sides round
// the shadows of spheres (a figure's limbs as capsules are spheres at both ends), each an
// ellipse on the ground stretched along the sun's way by 1 / rise. Plain math for the 3D
// renderer's shadow pass, which draws the polygon instead of a bounding rectangle.
#pragma once
#include <array>

#include "engine/core/Math.h"

namespace engine {

class ShadowOutline {
 public:
  static constexpr int kSides = 8;

  // `across`: the sun's way along the ground, `side` square to it (both unit, level);
  // `rise`: how steeply the light comes down (minus its direction's y, above zero).
  ShadowOutline(Vec3 across, Vec3 side, float rise);

  // The shadow of a sphere of `radius` whose own shadow centre lies at `ground`
  // (offset from any fixed point on the ground, y ignored).
  void Add(Vec3 ground, float radius);
  bool empty() const { return empty_; }

  // The polygon's corners in order round it, offsets from the same point as Add's; all
  // at the origin when nothing was added.
  void Corners(std::array<Vec3, kSides>& out) const;

 private:
  Vec3 across_, side_;
  float rise_;
  bool empty_ = true;
  std::array<float, kSides> reach_{};  // how far the outline lies along each side's normal
};

}  // namespace engine
