// Footballer start-up, ball-relation refreshes, reset, contact entry points, tackles and
// body contact. Movement is in PlayerControllerMovement.cpp, ball play in
// PlayerControllerBall.cpp, goalkeeping in PlayerControllerGoalkeeper.cpp.
#include "game/players/PlayerController.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/BallObject.h"

namespace game {

using engine::Vec3;

namespace {

// Physics layers of a footballer's children (their meaning is fixed by the code).
constexpr int kLayerBody = 20;
constexpr int kLayerBoots = 21;
constexpr int kLayerHairParent = 23;
constexpr int kLayerBallPoint = 24;
// Footballer contact volumes.
constexpr int kLayerContactHome = 8;
constexpr int kLayerContactAway = 9;

// Depth first, the object itself first, inactive children included (hair variants and
// trophies sit inactive under the model).
void StoreLayerChildren(engine::Transform& t, PlayerController& p) {
  switch (t.gameObject->layer) {
    case kLayerBody: p.BodyShapeObject = t.gameObject; break;
    case kLayerBoots: p.BootsShapeObject = t.gameObject; break;
    case kLayerHairParent: p.HairShapeObjectsParent = t.gameObject; break;
    case kLayerBallPoint: p.GoalkeeperBallParent = &t; break;
    default: break;
  }
  for (engine::Transform* c : t.children()) StoreLayerChildren(*c, p);
}

void CollectPoints(engine::Transform& t, std::vector<engine::Transform*>& out) {
  out.push_back(&t);
  for (engine::Transform* c : t.children()) CollectPoints(*c, out);
}

// The footballer a collider belongs to: on its object or the nearest ancestor.
PlayerController* OwnerPlayer(const engine::Collider& c) {
  for (engine::GameObject* o = c.gameObject; o; o = o->parent())
    if (auto* p = o->GetComponent<PlayerController>()) return p;
  return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Start-up: runs at each activation (the match intro activates the footballers).

void PlayerController::OnEnable() {
  matchController = MatchController::instance;
  gameController = GameController::instance;
  ballCollider = nullptr;
  ballRigidBody = nullptr;
  if (matchController && matchController->BallTransform) {
    engine::GameObject* ball = matchController->BallTransform->gameObject;
    ballCollider = ball->GetComponent<engine::Collider>();
  }
  // The live model's animator; an inactive one only when no model is live.
  playerAnimator = gameObject->GetComponentInChildren<engine::Animator>(false);
  if (!playerAnimator) playerAnimator = gameObject->GetComponentInChildren<engine::Animator>(true);
  body_ = playerAnimator ? &playerAnimator->gameObject->transform : nullptr;

  StoreLayerChildren(*transform, *this);
  if (HairShapeObjects.empty() && HairShapeObjectsParent)
    CollectPoints(HairShapeObjectsParent->transform, HairShapeObjects);

  if (IsGoalkeeper) StartSequence(GoalkeeperBallAttention(), kWatchName);

  PlayerName = gameObject->GetComponentInChildren<engine::TextMesh>(false);
  if (!PlayerName) PlayerName = gameObject->GetComponentInChildren<engine::TextMesh>(true);
  if (PlayerName) {
    if (PlayerName->characterSize > 0.f) labelSize_ = PlayerName->characterSize;
    PlayerName->characterSize = 0.f;
  }

  StartSequence(VarTimerUpdate10(), kVarTimerName);
  StartSequence(UpdateBallLagPosition(), kBallLagName);

  if (matchController && matchController->BallTransform)
    ballRigidBody = matchController->BallTransform->gameObject->GetComponent<engine::Rigidbody>();

  // No false run measured on the first frame after an activation.
  PlayerLastPosition = transform->position();
  ReportMissingSceneData();
}

// Missing scene references are authoring errors; say which once, then carry on with the
// guards that keep a footballer without them standing rather than crashing.
void PlayerController::ReportMissingSceneData() {
  if (reportedMissing_) return;
  std::string missing;
  auto need = [&](bool present, const char* what) {
    if (present) return;
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  need(matchController != nullptr, "match controller");
  need(ballRigidBody != nullptr && ballCollider != nullptr, "ball body and collider");
  need(playerAnimator != nullptr, "body model animator");
  need(InitialPosition && AttackPosition && DefensePosition, "position markers");
  bool highlights = true;
  for (engine::GameObject* o : ParticleHighlightObjects) highlights = highlights && o;
  need(highlights, "four highlight markers");
  need(!IsGoalkeeper || GoalkeeperBallParent, "ball point (layer 24)");
  if (missing.empty()) return;
  reportedMissing_ = true;
  engine::Log::Write("Footballer " + gameObject->name + " is missing scene data: " + missing);
}

void PlayerController::OnDisable() {
  ReleaseHeldBall();
  // Deactivating the object stops its sequences; its pending clears go with them.
  if (!gameObject->activeInHierarchy()) DropExpiries();
}

void PlayerController::ReleaseHeldBall() {
  if (!holding_) return;
  holding_ = false;
  StopSequences(kDefendName);
  if (!matchController) return;
  // The throw (or the flag reset after it) that would have ended the hold never comes.
  matchController->IsGoalkeeperBall = false;
  BallObject* ball = matchController->BallTransform
                         ? matchController->BallTransform->gameObject->GetComponent<BallObject>()
                         : nullptr;
  if (ball && ball->FollowParent && ball->ParentTransform == GoalkeeperBallParent)
    ball->FollowParent = false;
}

void PlayerController::RemapReferences(const engine::CloneMap& map) {
  InitialPosition = map.Map(InitialPosition);
  AttackPosition = map.Map(AttackPosition);
  DefensePosition = map.Map(DefensePosition);
  GoalkeeperBallParent = map.Map(GoalkeeperBallParent);
  for (auto*& o : ParticleHighlightObjects) o = map.Map(o);
  BodyShapeObject = map.Map(BodyShapeObject);
  BootsShapeObject = map.Map(BootsShapeObject);
  HairShapeObjectsParent = map.Map(HairShapeObjectsParent);
  for (auto*& t : HairShapeObjects) t = map.Map(t);
  for (auto*& o : TrophyShapeObjects) o = map.Map(o);
  PlayerName = map.Map(PlayerName);
  playerAnimator = map.Map(playerAnimator);
  body_ = nullptr;
}

// ---------------------------------------------------------------------------------------
// Ball relations.

engine::Sequence PlayerController::VarTimerUpdate10() {
  for (;;) {
    MatchController* mc = matchController;
    if (mc && mc->BallTransform) {
      if (mc->PlayingMatch || mc->IsPenaltyShooting) {
        Vec3 own = transform->position();
        own.y = kPlayerHeight;
        transform->SetPosition(own);
        Vec3 ball = mc->BallTransform->position();
        ballDistance = ball - own;
        BallDirection = Vec3(ball.x - own.x, 0.f, ball.z - own.z);
        ballDistanceLag = BallFuturePosition - own;
        closestPlayerFromBallTeam = mc->ClosestPlayerFromBall(HomePlayer, true);
        closestPlayerFromBallOpponent = mc->ClosestPlayerFromBall(!HomePlayer, true);
        secondClosestPlayerFromBall = mc->SecondClosestPlayerFromBall(HomePlayer);
      } else {
        // Faces the centre spot while play stands still.
        BallDirection = Vec3(0.f, 1.f, 0.f) - transform->position();
      }
    }
    co_await engine::Wait{kRefreshPeriod};
  }
}

engine::Sequence PlayerController::UpdateBallLagPosition() {
  for (;;) {
    co_await engine::Wait{kBallLagPeriod};
    if (!matchController || !matchController->BallTransform) continue;
    Vec3 ball = matchController->BallTransform->position();
    float d = engine::Distance(transform->position(), ball);
    Vec3 v = ballRigidBody ? ballRigidBody->velocity() : Vec3(0.f);
    // One twenty-fifth of a second of look-ahead per unit of distance.
    BallFuturePosition = ball + v * (d / kBallLagUnitsPerSecond);
  }
}

void PlayerController::ResetPlayer() {
  // A kick-off placement ends any hold: the ball is put on the spot, not left in his hands.
  if (IsGoalkeeper) ReleaseHeldBall();
  if (InitialPosition) transform->SetPosition(InitialPosition->position());
  Tackled = false;
  IsCelebrating = false;
  // A shoot-out kicker who never reached the ball must not run at it in the next kick
  // or the next match.
  IsShootingPenalty = false;
  SetTrigger("idle");
  Vec3 p = transform->position();
  FaceBody(Vec3(-p.x, 0.f, -p.z));
  PlayerLastPosition = p;  // a placement is not a run
}

// ---------------------------------------------------------------------------------------
// Contacts.

// A ball riding in a goalkeeper's hands is his alone: nobody else's volume plays it.
bool PlayerController::BallHeldByOther() const {
  const BallObject* ball = matchController ? matchController->ballObject() : nullptr;
  return ball && ball->FollowParent && ball->ParentTransform != GoalkeeperBallParent;
}

bool PlayerController::IsBall(const engine::Collider& c) const {
  if (ballCollider) return &c == ballCollider || c.gameObject == ballCollider->gameObject;
  return matchController && matchController->BallTransform &&
         c.gameObject == matchController->BallTransform->gameObject;
}

bool PlayerController::TouchContact(engine::Collider& other) {
  if (Tackled || !matchController || matchController->IsBallExit) return false;
  int layer = other.gameObject->layer;
  if (layer == kLayerContactHome || layer == kLayerContactAway) {
    PlayerController* b = OwnerPlayer(other);
    if (b && b != this) HandleBodyContact(*b);
  }
  return IsBall(other) && !BallHeldByOther();
}

void PlayerController::OnTriggerEnter(engine::Collider& other) {
  if (TouchContact(other)) {
    BallInPlayerCount = 0;
    BallCollide(other);
  }
}

void PlayerController::OnTriggerStay(engine::Collider& other) {
  if (TouchContact(other)) {
    if (++BallInPlayerCount >= kContactRepeatSteps) {
      BallInPlayerCount = 0;
      BallCollide(other);
    }
  }
}

// Footballers are triggers, not solids: each touch pushes both apart for up to 0.5 s.
void PlayerController::HandleBodyContact(PlayerController& b) {
  Vec3 pa = transform->position();
  Vec3 pb = b.transform->position();
  CollidingDirection = engine::SafeNormalize(pa - pb);
  b.CollidingDirection = engine::SafeNormalize(pb - pa);
  // Contacts arrive only while his object is active, as a started sequence would need.
  if (!gameObject->activeInHierarchy()) return;
  expiries_.self = ExpiryFromNow(this);
  expiries_.selfPending = true;
  if (expiries_.count < ContactExpiries::kCapacity) {
    const int slot = (expiries_.first + expiries_.count) % ContactExpiries::kCapacity;
    expiries_.others[static_cast<size_t>(slot)] = ExpiryFromNow(&b);
    ++expiries_.count;
  } else {
    StartSequence(CollidingSequence(&b), kCollidingOtherName);
  }
}

// The wake of `co_await Wait{kCollidingTime}` begun now.
PlayerController::ContactExpiry PlayerController::ExpiryFromNow(PlayerController* target) {
  return {engine::Time::time + kCollidingTime, engine::Time::frameCount + 1, target};
}

// Whether the scheduler would have resumed that wait by this frame's sequence phase.
bool PlayerController::Due(const ContactExpiry& e) {
  return !(engine::Time::time + 1e-9 < e.at) && engine::Time::frameCount >= e.frame;
}

void PlayerController::LateUpdate() {
  ContactExpiries& x = expiries_;
  if (x.selfPending && Due(x.self)) {
    x.selfPending = false;
    CollidingDirection = Vec3(0.f);
  }
  // Wakes are in time order: the first one not due ends the pass.
  while (x.count > 0) {
    const ContactExpiry& e = x.others[static_cast<size_t>(x.first)];
    if (!Due(e)) break;
    e.target->CollidingDirection = Vec3(0.f);
    x.first = (x.first + 1) % ContactExpiries::kCapacity;
    --x.count;
  }
}

void PlayerController::DropExpiries() {
  expiries_.selfPending = false;
  expiries_.first = expiries_.count = 0;
}

engine::Sequence PlayerController::CollidingSequence(PlayerController* target) {
  co_await engine::Wait{kCollidingTime};
  target->CollidingDirection = Vec3(0.f);
}

// ---------------------------------------------------------------------------------------
// Tackles.

void PlayerController::PerformTackle() {
  if (!matchController || matchController->IsBallExit || matchController->IsGoalkeeperBall)
    return;
  StartSequence(TackleSequence(), kTackleName);
}

engine::Sequence PlayerController::TackleSequence() {
  Tackling = true;
  SetTrigger("tackle");
  co_await engine::Wait{kTackleTime};
  Tackling = false;
}

engine::Sequence PlayerController::TackledSequence(PlayerController* victim) {
  victim->Tackled = true;
  victim->SetTrigger("tackled");
  co_await engine::Wait{kTackledTime};
  victim->Tackled = false;
}

void PlayerController::KnockDown(PlayerController* victim) {
  if (!victim) return;
  // One knock-down event per fall, however many copies of the sequence knock him down.
  if (!victim->Tackled && matchController)
    MatchEvents::Record(MatchEventType::KnockDown, victim->HomePlayer,
                        matchController->RosterIndex(victim));
  StartSequence(TackledSequence(victim), kTackledName);
}

// ---------------------------------------------------------------------------------------
// Helpers.

engine::Transform* PlayerController::BodyModel() const {
  if (body_) return body_;
  return playerAnimator ? &playerAnimator->gameObject->transform : nullptr;
}

void PlayerController::FaceBody(const Vec3& dir) {
  engine::Transform* b = BodyModel();
  if (!b || engine::IsZero(dir)) return;
  b->SetRotation(engine::LookRotation(dir));
}

void PlayerController::SetTrigger(std::string_view name) {
  if (playerAnimator) playerAnimator->SetTrigger(name);
}

void PlayerController::ResetTrigger(std::string_view name) {
  if (playerAnimator) playerAnimator->ResetTrigger(name);
}

void PlayerController::SetTrigger(engine::Animator::TriggerRef& trigger) {
  if (playerAnimator) playerAnimator->SetTrigger(trigger);
}

void PlayerController::ResetTrigger(engine::Animator::TriggerRef& trigger) {
  if (playerAnimator) playerAnimator->ResetTrigger(trigger);
}

std::string_view PlayerController::CurrentClip() const {
  return playerAnimator ? playerAnimator->CurrentClipName() : std::string_view{};
}

bool PlayerController::IsUserSide() const {
  return matchController && HomePlayer == matchController->IsPlayerHome;
}

bool PlayerController::OwnSideHasBall() const {
  return matchController && HomePlayer == matchController->IsHomeBall;
}

Vec3 PlayerController::Position() const { return transform->position(); }

}  // namespace game
