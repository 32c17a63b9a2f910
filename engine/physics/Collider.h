// Collision shapes on a GameObject: sphere, box, capsule, cylinder and infinite plane. A
// solid collider on the same object as a live Rigidbody moves with that body (colliders on
// child objects do not); any other collider is a static solid (or, with isTrigger, a trigger
// volume) that follows its object's transform each physics step. A collider is in its scene's PhysicsWorld while it is live (enabled and
// its object active in the hierarchy); shape values may be changed at any time and are
// picked up on the next step.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicMaterial.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
// The world's handle of a registered component. Copies start unregistered, so a cloned
// template registers in its own right when it comes to life.
struct WorldLink {
  PhysicsWorld* world = nullptr;
  int slot = -1;
  WorldLink() = default;
  WorldLink(const WorldLink&) {}
  WorldLink& operator=(const WorldLink&) = delete;
  void Reset() {
    world = nullptr;
    slot = -1;
  }
};
}  // namespace physics_detail

enum class ColliderShape { Sphere, Box, Capsule, Cylinder, Plane };

class Collider : public Component {
 public:
  // Trigger volumes report overlaps (OnTriggerEnter/Stay/Exit) and never push anything.
  bool isTrigger = false;
  PhysicMaterial material;
  // Local offset of the shape from the object's origin (scaled with the object).
  Vec3 center{0.f};

  virtual ColliderShape shape() const = 0;
  // The live Rigidbody on the same object, if any.
  Rigidbody* attachedRigidbody() const;
  // Registered in a physics world right now.
  bool inWorld() const { return link_.world != nullptr; }
  // World-space bounds of the shape as the world last saw it (zero box when not in a world;
  // an infinite plane reports a very large box).
  void GetBounds(Vec3& min, Vec3& max) const;

  void OnEnable() override;
  void OnDisable() override;
  ~Collider() override;

 private:
  friend class PhysicsWorld;
  physics_detail::WorldLink link_;
  // The object's Rigidbody, looked up again only when its component list changes: the
  // world asks for it every step.
  struct BodyCache {
    Rigidbody* body = nullptr;
    size_t components = 0;  // 0: not looked up (an attached collider makes it at least 1)
    BodyCache() = default;
    BodyCache(const BodyCache&) {}  // a clone looks up its own body
    BodyCache& operator=(const BodyCache&) {
      body = nullptr;
      components = 0;
      return *this;
    }
  };
  mutable BodyCache bodyCache_;
};

// Collider subclasses derive from ColliderOf<T> to get cloning by copy.
template <class Derived>
class ColliderOf : public Collider {
 public:
  std::unique_ptr<Component> Clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
};

class SphereCollider : public ColliderOf<SphereCollider> {
 public:
  float radius = 0.5f;  // scaled by the largest axis of the object's scale
  ColliderShape shape() const override { return ColliderShape::Sphere; }
};

class BoxCollider : public ColliderOf<BoxCollider> {
 public:
  Vec3 size{1.f};  // full edge lengths, scaled per axis
  ColliderShape shape() const override { return ColliderShape::Box; }
};

// Capsule and cylinder share the axis convention: direction 0 = x, 1 = y, 2 = z (local).
class CapsuleCollider : public ColliderOf<CapsuleCollider> {
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included; never shorter than 2 * radius
  int direction = 1;
  ColliderShape shape() const override { return ColliderShape::Capsule; }
};

class CylinderCollider : public ColliderOf<CylinderCollider> {
 public:
  float radius = 0.5f;
  float height = 2.f;
  int direction = 1;
  ColliderShape shape() const override { return ColliderShape::Cylinder; }
};

// An infinite plane through the object's position (plus center) facing the object's up.
// Always static: a Rigidbody on its object is ignored.
class PlaneCollider : public ColliderOf<PlaneCollider> {
 public:
  ColliderShape shape() const override { return ColliderShape::Plane; }
};

}  // namespace engine
