// Whether two collision volumes overlap, worked out directly for the shapes trigger volumes
// use most (spheres, capsules, a sphere in a box) and through Bullet's GJK for the rest.
// The physics world judges every trigger pair with it after each step, so trigger volumes
// never pass through Bullet's pair finding. Owned by the physics world.
#pragma once
#include <LinearMath/btTransform.h>

#include "engine/core/Math.h"

class btCollisionShape;

namespace engine {

enum class ColliderShape;

struct ShapeVolume {
  ColliderShape type{};
  btTransform pose = btTransform::getIdentity();  // the Bullet pose of the shape: its centre and axes
  Vec3 dims{0.f};    // sphere: r; box: half sizes; capsule/cylinder: r, half height
  int axis = 1;      // capsule/cylinder: the local axis it stands along
  const btCollisionShape* shape = nullptr;  // the Bullet shape of the same values
  btVector3 lo{0, 0, 0}, hi{0, 0, 0};  // world bounds (Bounds fills them)
};

// Half the size of the volume's world bounds about its centre (depends on its axes alone).
btVector3 Extent(const ShapeVolume& v);
// Fills v.lo and v.hi: the centre less and plus the extent, a little wider on every side.
void Bounds(ShapeVolume& v, const btVector3& extent);
// True when the volumes interpenetrate (touching surfaces do not count).
bool Overlap(const ShapeVolume& a, const ShapeVolume& b);
// The same question always put to Bullet's GJK (planes by their support point).
bool OverlapByGjk(const ShapeVolume& a, const ShapeVolume& b);
// The gap between two convex volumes as Bullet's GJK measures it (negative: their depth).
btScalar GjkDistance(const ShapeVolume& a, const ShapeVolume& b);

}  // namespace engine
