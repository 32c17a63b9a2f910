// The match ball's behaviour: carries the ball along with a point while it is held (a
// goalkeeper's hands, a throw-in taker), and turns the ball's entry into the goal mouths
// and out-of-play zones into exactly one report to the match controller. Lives on the
// ball object (with its Rigidbody and SphereCollider) for the life of the scene.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace game {

class MatchController;

// Physics layers of the zones around the pitch, and the report each one makes.
inline constexpr int kLayerSideExit = 10;       // beyond a touchline: BallSideExit
inline constexpr int kLayerAwayScores = 11;     // goal mouth where the away side scores
inline constexpr int kLayerHomeScores = 12;     // goal mouth where the home side scores
inline constexpr int kLayerBottomExitHome = 13; // beyond an end line: BallBottomExit(true)
inline constexpr int kLayerBottomExitAway = 14; // beyond the other: BallBottomExit(false)

class BallObject : public engine::ComponentOf<BallObject> {
 public:
  MatchController* matchController = nullptr;
  // A goal or exit has been reported and the restart has not cleared it yet.
  bool JustCollide = false;
  // Held: the position is copied from ParentTransform every frame.
  bool FollowParent = false;
  engine::Transform* ParentTransform = nullptr;

  void Start() override;
  // Held-ball follow runs after every footballer has moved this frame.
  void LateUpdate() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Apply the follow now (also used right after a hold starts).
  void FollowNow();
};

}  // namespace game
