// Surface response of a collider: bounce, sliding friction and rolling resistance, with the
// rule that mixes the values of the two surfaces in a contact. A plain value carried by each
// Collider (copied with it when a template is cloned).
#pragma once

namespace engine {

// How the two surfaces' values of a contact are combined. When the two colliders ask for
// different rules the later one in this list wins (Maximum over Multiply over Minimum over
// Average).
enum class PhysicCombine { Average, Minimum, Multiply, Maximum };

struct PhysicMaterial {
  // Coefficient of restitution 0..1: the share of the approach speed kept after a bounce.
  float bounciness = 0.f;
  // Coulomb friction coefficient while sliding (0 = ice).
  float dynamicFriction = 0.6f;
  // Rolling resistance as a lever arm in world units: a ball of radius r rolling on a
  // surface slows at about g * rollingFriction / r. 0 rolls for ever.
  float rollingFriction = 0.f;
  PhysicCombine bounceCombine = PhysicCombine::Average;
  PhysicCombine frictionCombine = PhysicCombine::Average;
};

// The combined value of one contact (also used by the world for every contact point).
float CombinePhysic(float a, PhysicCombine ra, float b, PhysicCombine rb);

}  // namespace engine
