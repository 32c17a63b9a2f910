#include "game/players/BallObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/match/MatchController.h"

namespace game {

void BallObject::Start() { matchController = MatchController::instance; }

void BallObject::LateUpdate() {
  if (FollowParent) FollowNow();
}

void BallObject::FollowNow() {
  if (ParentTransform) transform->SetPosition(ParentTransform->position());
}

void BallObject::OnTriggerEnter(engine::Collider& other) {
  if (JustCollide) return;
  if (!matchController) matchController = MatchController::instance;
  if (!matchController) return;
  // Once the whistle has ended a half (its added time run out, the ball anywhere), what
  // the ball does is neither a goal nor a restart: the frame's last physics step, or a
  // footballer walking off, must not change the result or start a throw-in at half time.
  if (!matchController->PlayingMatch && !matchController->IsPenaltyShooting) return;
  const engine::Vec3 pos = transform->position();
  // JustCollide goes up before the report, so a report that moves the ball into another
  // zone cannot report again.
  switch (other.gameObject->layer) {
    case kLayerSideExit:
      JustCollide = true;
      matchController->BallSideExit(pos);
      break;
    case kLayerAwayScores:
      JustCollide = true;
      matchController->GoalScored(false);
      break;
    case kLayerHomeScores:
      JustCollide = true;
      matchController->GoalScored(true);
      break;
    case kLayerBottomExitHome:
      JustCollide = true;
      matchController->BallBottomExit(true, pos);
      break;
    case kLayerBottomExitAway:
      JustCollide = true;
      matchController->BallBottomExit(false, pos);
      break;
    default:
      break;  // footballers, goalkeeper side volumes
  }
}

void BallObject::RemapReferences(const engine::CloneMap& map) {
  ParentTransform = map.Map(ParentTransform);
}

}  // namespace game
