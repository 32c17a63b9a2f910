/*
 * A ball entering the volume either gets a new velocity at once or starts a timed dive, and the
 * keeper's own IsGoalkeeperJumping flag stops volumes that share him from overlapping dives.
 */
#include "game/players/GoalkeeperSideJump.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/PlayerController.h"

namespace game {

void GoalkeeperSideJump::OnTriggerEnter(engine::Collider& other) {
  MatchController* mc = MatchController::instance;
  if (!mc || !mc->BallTransform || !GoalkeeperController) return;
  // While IsGoalkeeperBall is set, a ball carried through the volume causes neither a push nor a
  // dive.
  if (other.gameObject != mc->BallTransform->gameObject || mc->IsGoalkeeperBall) return;
  if (isAddForce) {
    // Knock the ball outward, away from the goalkeeper's body.
    engine::Vec3 out = engine::SafeNormalize(transform->position() -
                                             GoalkeeperController->transform->position());
    // Replaces the velocity instead of adding to it, so the incoming speed is lost: an offset of
    // (2, 0, 0) from the keeper gives (10, 0, 0).
    if (auto* body = mc->BallTransform->gameObject->GetComponent<engine::Rigidbody>())
      body->SetVelocity(kPushSpeed * out);
    return;
  }
  if (!GoalkeeperController->IsGoalkeeperJumping) StartSequence(SideJumpSequence(), "SideJumpSequence");
}

engine::Sequence GoalkeeperSideJump::SideJumpSequence() {
  PlayerController* keeper = GoalkeeperController;
  keeper->IsGoalkeeperJumping = true;
  engine::Log::Note("Foi buscar no canto!");
  MatchEvents::Record(MatchEventType::Dive, keeper->HomePlayer, kGoalkeeperIndex);
  if (GoalkeeperAnimator) {
    GoalkeeperAnimator->SetTrigger(isRightJump ? "goalkeeper-jump-right" : "goalkeeper-jump-left");
    GoalkeeperAnimator->ResetTrigger("run");
  }
  co_await engine::Wait{kDiveTime};
  keeper->IsGoalkeeperJumping = false;
}

// Without this, a cloned volume would still check and animate the original goalkeeper.
void GoalkeeperSideJump::RemapReferences(const engine::CloneMap& map) {
  GoalkeeperAnimator = map.Map(GoalkeeperAnimator);
  GoalkeeperController = map.Map(GoalkeeperController);
}

}  // namespace game
