/*
 * Moves and turns the referee during play and dresses his figure. Activation stores the start
 * point and builds the figure once; after that Update measures the offset from the root to an
 * anchor derived from the ball, picks a move from its length, and shifts the root. The root
 * carries the position while the animator's object below it carries the facing, so turning never
 * changes the axes he runs along.
 */
#include "game/match/RefereeController.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"

namespace game {

using engine::Vec3;

// The controllers are fetched first because BuildFigure takes its template and materials from
// gameController.
void RefereeController::OnEnable() {
  gameController = GameController::instance;
  matchController = MatchController::instance;
  initialPosition = transform->position();
  if (!characterGenerated) BuildFigure();
}

// Without this, a cloned referee would go on turning the animator of the figure it was copied
// from.
void RefereeController::RemapReferences(const engine::CloneMap& map) {
  refereeAnimator = map.Map(refereeAnimator);
}

void RefereeController::BuildFigure() {
  // Set before the template is looked up, so a missing template is logged once and not tried again
  // on the next activation.
  characterGenerated = true;
  engine::GameObject* figureTemplate = nullptr;
  if (gameController && int(gameController->CharacterTemplates.size()) > kTemplateReferee)
    figureTemplate = gameController->CharacterTemplates[kTemplateReferee];
  // Past this check gameController cannot be null, since the template could only come from it; the
  // material lists below rely on that.
  if (!figureTemplate) {
    engine::Log::Write("referee: no referee figure template (CharacterTemplates entry 6); the referee stays invisible");
    return;
  }
  engine::GameObject* figure = gameObject->scene()->Instantiate(*figureTemplate, gameObject);
  figure->transform.SetLocalPosition(Vec3(0.f, kFigureDrop, 0.f));
  figure->transform.SetLocalScale(Vec3(1.f));
  // Templates are kept hidden in the scene; the copy is the referee everyone sees.
  figure->SetActive(true);
  refereeAnimator = figure->GetComponentInChildren<engine::Animator>(true);
  if (refereeAnimator) refereeAnimator->SetTrigger("idle");

  // Each body part draws its own skin and eyes. Draws are made even when a list is short
  // so the random stream (and so the match) does not depend on the material lists.
  const auto& skins = gameController->PlayerBodyType0Materials;
  const auto& eyes = gameController->PlayerEyesMaterials;
  std::vector<engine::MeshRenderer*> renderers;
  figure->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
  for (engine::MeshRenderer* r : renderers) {
    if (r->gameObject->layer != kBodyLayer) continue;
    const int skin = engine::Random::Range(0, kSkinChoices - 1);
    const int eye = engine::Random::Range(0, kEyeChoices - 1);
    // Slots 0 and 1 are written below, so a shorter list is grown first.
    if (r->materials.size() < 2) r->materials.resize(2);
    // A draw beyond a short list falls on its last entry: with three skins, a draw of 5 uses index
    // 2.
    if (!skins.empty()) r->materials[0] = skins[size_t(std::min(skin, int(skins.size()) - 1))];
    if (!eyes.empty()) r->materials[1] = eyes[size_t(std::min(eye, int(eyes.size()) - 1))];
  }
}

Vec3 RefereeController::BallPosition() const {
  if (matchController && matchController->BallTransform) return matchController->BallTransform->position();
  return Vec3(0.f);
}

// Distances of exactly 7 or 15 count as standing. With the ball at x = 30 the anchor is at x = 20,
// so a root at the origin is 20 away and approaches.
RefereeController::Move RefereeController::ChooseMove(const Vec3& toAnchor) {
  const float f = glm::length(toAnchor);
  if (f > kFarDistance) return Move::Approach;
  if (f < kNearDistance) return Move::BackOff;
  return Move::Stand;
}

// Height stays out of the step, so the root keeps its level. For a level offset along x and dt of
// 0.02, Approach gives 0.16 in x.
Vec3 RefereeController::MoveDelta(const Vec3& toAnchor, float dt) {
  const Vec3 d = engine::SafeNormalize(toAnchor);
  switch (ChooseMove(toAnchor)) {
    case Move::Approach:
      return {d.x * kRunSpeed * dt, 0.f, d.z * kRunSpeed * dt};
    case Move::BackOff:
      return {-d.x * kRunSpeed * dt, 0.f, -d.z * kRunSpeed * dt};
    case Move::Stand:
      break;
  }
  return Vec3(0.f);
}

void RefereeController::FaceBall(float dt) {
  if (!refereeAnimator) return;
  const Vec3 look = BallPosition() - transform->position();
  // Standing exactly on the ball gives no direction: keep the facing he has.
  if (engine::IsZero(look)) return;
  engine::Transform& body = refereeAnimator->gameObject->transform;
  body.SetRotation(engine::TurnTowards(body.rotation(), engine::LookRotation(look), kTurnDegreesPerSecond, dt));
}

void RefereeController::Update() {
  if (!matchController || !matchController->PlayingMatch) return;
  const float dt = engine::Time::deltaTime;
  FaceBall(dt);
  const Vec3 toAnchor = AnchorFor(BallPosition()) - transform->position();
  const Move move = ChooseMove(toAnchor);
  if (move != Move::Stand) {
    // Along the root's own axes: the same as the pitch axes for the unrotated root the
    // stadium places.
    transform->SetPosition(transform->position() + transform->rotation() * MoveDelta(toAnchor, dt));
  }
  // Uses the same move that decided the step, so the animation matches what the root did this
  // frame.
  if (refereeAnimator) refereeAnimator->SetTrigger(move == Move::Stand ? "idle" : "run");
}

void RefereeController::ResetPosition() {
  if (refereeAnimator) {
    // Update may have left a run trigger pending, which could otherwise start him running after
    // the reset.
    refereeAnimator->ResetTrigger("run");
    refereeAnimator->SetTrigger("idle");
  }
  // The root is moved before FaceBall, which takes its direction from the root's current position.
  transform->SetPosition(initialPosition);
  FaceBall(engine::Time::deltaTime);
}

}  // namespace game
