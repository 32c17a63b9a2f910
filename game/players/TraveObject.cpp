/*
 * Plays the post sound when the object that struck this one is the match's ball, and ignores the
 * contact while there is no match, game controller or ball transform.
 */
#include "game/players/TraveObject.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"

namespace game {

void TraveObject::OnCollisionEnter(const engine::Collision& c) {
  MatchController* mc = MatchController::instance;
  GameController* gc = GameController::instance;
  if (!mc || !gc || !mc->BallTransform) return;
  engine::GameObject* ball = mc->BallTransform->gameObject;
  // The collider's object stands in when the collision names none.
  engine::GameObject* hit = c.gameObject ? c.gameObject : (c.collider ? c.collider->gameObject : nullptr);
  if (hit == ball) gc->PlaySound(kSoundPost);
}

}  // namespace game
