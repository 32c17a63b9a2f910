// A moving body for the colliders on its object. Dynamic bodies fall, bounce and roll under
// the world's simulation and write their pose back to the transform after each step; the
// game moves them only by setting velocities or teleporting the transform (picked up on the
// next step). Kinematic bodies follow their transform and push dynamic ones out of the way;
// their velocity() is measured from how far the transform moved over the last step. A body
// is simulated through the first solid collider on its own object; without one it only
// measures its transform's movement.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"

namespace engine {

class Rigidbody : public ComponentOf<Rigidbody> {
 public:
  float mass = 1.f;
  // Linear and angular damping per second: each step divides the velocity by (1 + drag·dt).
  float drag = 0.f;
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  // Swept tests so a fast small body (a struck ball) does not pass through thin solids.
  bool continuousCollision = false;

  // Dynamic: the simulated velocity (set it to kick). Kinematic: the transform's movement
  // over the last physics step; setting it does not move the body and is overwritten.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);

  // Simulated by the world right now (a live, non-kinematic body with a solid collider).
  bool isSimulated() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Rigidbody() override;

 private:
  friend class PhysicsWorld;
  physics_detail::WorldLink link_;      // slot of the collider body this drives, when simulated
  physics_detail::WorldLink registry_;  // in the world's list of live bodies
  Vec3 lastPosition_{0.f};
  Quat lastRotation_ = Identity();
  Vec3 velocity_{0.f};
  Vec3 angularVelocity_{0.f};
  // angularVelocity_ holds the turn measured from lastRotation_ to itself over a step of
  // stillDt_ (an unturned body): the next such step need not measure it again.
  bool stillMeasured_ = false;
  float stillDt_ = 0.f;
};

}  // namespace engine
