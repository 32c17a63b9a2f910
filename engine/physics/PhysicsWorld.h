// The physics simulation of one scene (a SceneSystem: scene.System<PhysicsWorld>()), on
// Bullet. Each fixed step: moved transforms and changed colliders are synced into the
// world, the world advances one step of dt, dynamic bodies write their poses back, then the
// step's contact events are dispatched to the live components of both objects. Events are
// collected first, so handlers may move, enable, disable or destroy objects and start
// sequences; a collider that leaves the world drops its pairs without further events.
//
// Triggers: OnTriggerEnter on the first step after which two volumes overlap (judged on the
// poses the step leaves), OnTriggerStay on every later step they still do, OnTriggerExit on
// the first step they no longer do. A trigger
// sees dynamic and kinematic bodies and other triggers, not static solids. Solids:
// OnCollisionEnter on the step a dynamic body first touches another solid. Both objects of a
// pair are told, the one whose collider joined the world first before the other; pairs are
// delivered in a fixed order, so a seeded match replays exactly.
#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
  Collider* collider = nullptr;
  GameObject* gameObject = nullptr;
  int layer = 0;
  float distance = 0.f;
  Vec3 point{0.f};
  Vec3 normal{0.f};
};

class PhysicsWorld : public SceneSystem {
 public:
  static constexpr int kLayerCount = 32;
  // Ray casts longer than this are clamped (an "unlimited" ray passes an infinite length).
  static constexpr float kMaxRayLength = 10000.f;

  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  void FixedStep(float dt) override;

  // First collider along the ray from origin in direction dir (normalised here) within
  // maxDistance, on a layer whose bit is set in layerMask. Trigger volumes are skipped unless
  // hitTriggers; a collider that contains the origin is not hit. False and hit untouched when
  // nothing is hit. Colliders are where the last step put them (ones added since, as they
  // are now): a transform moved after the step is seen at its new place from the next step.
  bool RayCast(Vec3 origin, Vec3 dir, float maxDistance, uint32_t layerMask, RaycastHit& hit,
               bool hitTriggers = false) const;

  // The 32x32 layer matrix (symmetric; everything collides with everything at first). Also
  // filters trigger reports. Out-of-range layers are logged and ignored.
  void SetLayerCollision(int a, int b, bool collide);
  bool GetLayerCollision(int a, int b) const;

  void SetGravity(const Vec3& g);
  Vec3 gravity() const;

  // Colliders currently in the world.
  int colliderCount() const;
  // Physics steps taken since the world was made.
  long stepCount() const;

  // Called by the components; not for game code.
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void AddRigidbody(Rigidbody& rb);
  void RemoveRigidbody(Rigidbody& rb);
  void PushVelocity(Rigidbody& rb);
  void ColliderBounds(const Collider& c, Vec3& min, Vec3& max) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
