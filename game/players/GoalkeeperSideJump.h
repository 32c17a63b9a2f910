// One of the trigger volumes left and right of a goalkeeper (children of the goalkeeper,
// so they move with him). A ball entering it either makes the goalkeeper dive to that side
// or, for a pushing volume, knocks the ball outward. All four fields are scene values.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace engine {
class Animator;
class Collider;
}  // namespace engine

namespace game {

class PlayerController;

class GoalkeeperSideJump : public engine::ComponentOf<GoalkeeperSideJump> {
 public:
  bool isRightJump = false;  // dive trigger "goalkeeper-jump-right", else "-left"
  bool isAddForce = false;   // pushes the ball away instead of starting a dive
  engine::Animator* GoalkeeperAnimator = nullptr;
  PlayerController* GoalkeeperController = nullptr;

  static constexpr float kPushSpeed = 10.f;
  static constexpr float kDiveTime = 0.8f;

  void OnTriggerEnter(engine::Collider& other) override;
  void RemapReferences(const engine::CloneMap& map) override;
  engine::Sequence SideJumpSequence();
};

}  // namespace game
