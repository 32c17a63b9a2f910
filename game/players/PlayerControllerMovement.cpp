// The footballer's per-frame update: measured velocity, facing of the body model and the
// run/idle triggers, highlight markers and name label, and the movement decision list.
// Everything here reads cached ball relations, flags and the ball: constant cost per
// footballer per frame, no allocation.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Joystick.h"
#include "game/difficulty/Difficulty.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

constexpr float kGoalkeeperBallTurnRate = 360.f;  // facing the centre while play restarts
constexpr float kGoalkeeperTurnRate = 90.f;
constexpr float kSelectedTurnRate = 720.f;
constexpr float kOutfieldTurnRate = 180.f;
constexpr float kStandingSpeed = 1.f;         // below (or at) this a footballer stands
constexpr float kPenaltyRunDivisor = 1.5f;
constexpr float kSideJumpSpeedFactor = 3.5f;
constexpr float kTackleSpeedFactor = 2.5f;
constexpr float kSprintBoost = 0.3f;
constexpr float kWithBallRange = 3.f;
constexpr float kAutoTackleBallRange = 1.f;
constexpr float kAutoTackleOpponentRange = 5.f;
constexpr float kPressNearRange = 5.f;
constexpr float kPressLookAhead = 0.1f;
constexpr float kSecondChaserRange = 40.f;
constexpr float kMarkerBallPull = 0.2f;
constexpr float kGoalkeeperRushRange = 8.f;
constexpr float kGoalkeeperLabelRange = 10.f;

// Angle between two orientations, as the turning rule measures it.
float OrientationAngleDeg(const engine::Quat& a, const engine::Quat& b) {
  float d = std::fabs(glm::dot(a, b));
  if (d > 0.999999f) return 0.f;
  return glm::degrees(2.f * std::acos(std::fmin(d, 1.f)));
}

bool IsKickClip(std::string_view clip) { return clip == "Chute" || clip == "Passe"; }
bool IsSideDiveClip(std::string_view clip) {
  return clip == "Pulo Direita" || clip == "Pulo Esquerda";
}

void ShowMarker(engine::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void PlayerController::Update() {
  if (!matchController) return;
  const float dt = engine::Time::deltaTime;
  const Vec3 P = transform->position();
  const Vec3 L = PlayerLastPosition;
  PlayerLastPosition = P;
  // Paused (dt 0): the velocity of the last running frame stands.
  if (dt > 0.f) PlayerVelocity = Vec3((P.x - L.x) / dt, 0.f, (P.z - L.z) / dt);
  const float v = glm::length(PlayerVelocity);
  const std::string_view clip = CurrentClip();

  float m = UpdateFacing(P, L, v, clip, dt);
  UpdateMovement(P, m, clip, dt);
}

float PlayerController::TurnBodyTowards(const Vec3& facing, float degreesPerSecond, float dt,
                                        bool measureRemaining) {
  engine::Transform* b = BodyModel();
  if (!b || engine::IsZero(facing)) return 0.f;
  if (!facingKnown_ || std::memcmp(&facing, &facingAsked_, sizeof facing) != 0) {
    facingAsked_ = facing;
    // Footballers turn about the vertical alone: a facing straight up or down has no heading.
    facingKnown_ = engine::Heading::Along(facing, facingHeading_);
  }
  if (!facingKnown_) return 0.f;
  const engine::Heading& target = facingHeading_;
  // The root never turns (only the body model does), so the body's own rotation is its world
  // rotation, and the turn reads and writes that alone.
  const engine::Transform* root = b->parent();
  const bool local = !root || engine::SameBits(root->rotation(), engine::Identity());
  const engine::Quat current = local ? b->localRotation() : b->rotation();
  if (!bodyHeadingKnown_ || !engine::SameBits(current, bodyWritten_)) {
    if (!engine::Heading::Of(current, bodyHeading_)) {
      bodyHeadingKnown_ = false;
      return TurnLeaningBody(*b, target, degreesPerSecond, dt, measureRemaining);
    }
    bodyHeadingKnown_ = true;
    bodyWritten_ = current;
  }
  // Within a sixth of a degree counts as facing it, as engine::TurnTowards has it.
  constexpr float kFacingCos = 0.999999f;
  if (bodyHeading_.CosHalfAngleTo(target) > kFacingCos) return 0.f;
  turnStep_.For(degreesPerSecond, dt);
  if (!(turnStep_.degrees() > 0.f)) return measureRemaining ? bodyHeading_.DegreesTo(target) : 0.f;
  const bool reached = bodyHeading_.TurnTowards(target, turnStep_);
  if (local)
    b->SetLocalRotation(bodyHeading_.rotation());
  else
    b->SetRotation(bodyHeading_.rotation());
  bodyWritten_ = local ? b->localRotation() : b->rotation();
  if (!measureRemaining || reached || bodyHeading_.CosHalfAngleTo(target) > kFacingCos) return 0.f;
  return bodyHeading_.DegreesTo(target);
}

float PlayerController::TurnLeaningBody(engine::Transform& body, const engine::Heading& target,
                                        float degreesPerSecond, float dt, bool measureRemaining) {
  const engine::Quat goal = target.rotation();
  const engine::Quat turned = engine::TurnTowards(body.rotation(), goal, degreesPerSecond, dt);
  body.SetRotation(turned);
  return measureRemaining ? OrientationAngleDeg(turned, goal) : 0.f;
}

Vec3 PlayerController::OwnBench() const {
  engine::Transform* t =
      HomePlayer ? matchController->HomeBanchTransform : matchController->AwayBanchTransform;
  return t ? t->position() : transform->position();
}

Vec3 PlayerController::JoystickDirection() const {
  engine::Joystick* j = engine::Joystick::Find(*gameObject->scene());
  if (!j) return Vec3(0.f);
  return engine::SafeNormalize(Vec3(j->Horizontal(), 0.f, j->Vertical()));
}

Vec3 PlayerController::PredictedBall(float lookAhead) const {
  Vec3 p = matchController->BallTransform->position();
  Vec3 v = ballRigidBody ? ballRigidBody->velocity() : Vec3(0.f);
  return p + v * (glm::length(v) * lookAhead);
}

void PlayerController::Move(const Vec3& perSecond, float dt) {
  transform->Translate(perSecond * dt);
}

// Turns the body model, fires the run/idle triggers and returns the speed factor m.
float PlayerController::UpdateFacing(const Vec3& P, const Vec3& L, float v,
                                     std::string_view clip, float dt) {
  const MatchController& mc = *matchController;
  const bool walkingOff = mc.GoToExit || mc.GoToBanch;
  const Vec3 centreFacing = Vec3(0.f, 1.f, 0.f) - P;
  const Vec3 standFacing = engine::IsZero(BallDirection) ? centreFacing : BallDirection;

  if (IsGoalkeeper) {
    if (IsGoalkeeperJumping || IsGoalkeeperSideJumping || IsGoalkeeperUpJumping ||
        IsCelebrating || mc.IsGoalScored)
      return 1.f;
    if ((mc.IsGoalkeeperBall || mc.IsBallExit) && !walkingOff) {
      TurnBodyTowards(Vec3(0.f) - P, kGoalkeeperBallTurnRate, dt);
      return 1.f;
    }
    if (v < kStandingSpeed && !walkingOff) {
      if (!IsSideDiveClip(clip)) SetTrigger(keeperIdleTrigger_);
      TurnBodyTowards(standFacing, kGoalkeeperTurnRate, dt);
      return 1.f;
    }
    if (v < kStandingSpeed) return 1.f;
    if (!IsSideDiveClip(clip)) {
      ResetTrigger(idleTrigger_);
      SetTrigger(runTrigger_);
    }
    Vec3 facing = standFacing;
    if (mc.GoToBanch)
      facing = OwnBench() - P;
    else if (mc.GoToExit && mc.ExitTransform)
      facing = mc.ExitTransform->position() - P;
    TurnBodyTowards(facing, kGoalkeeperTurnRate, dt);
    return 1.f;
  }

  if (Tackled || mc.IsGoalScored || IsSideExitPlayer || IsCelebrating) return 1.f;
  if (v > kStandingSpeed) {
    ResetTrigger(idleTrigger_);
    SetTrigger(runTrigger_);
    const Vec3 run(P.x - L.x, 0.f, P.z - L.z);
    if (SelectedPlayer) {
      TurnBodyTowards(run, kSelectedTurnRate, dt);
      return 1.f;
    }
    // A footballer facing away from his run stands until he has turned within 90°.
    const float remaining = TurnBodyTowards(run, kOutfieldTurnRate, dt, true);
    return std::fmax(0.f, 1.f - remaining / 90.f);
  }
  if (!IsKickClip(clip)) SetTrigger(idleTrigger_);
  TurnBodyTowards(standFacing, kOutfieldTurnRate, dt);
  return 1.f;
}

void PlayerController::UpdateHighlights() {
  const MatchController& mc = *matchController;
  if (SelectedPlayer && mc.PlayingMatch) {
    if (IsCelebrating) return;  // left as they are
    int shown = 0;
    if (mc.IsShootPending)
      shown = 1;
    else if (mc.IsPassPending)
      shown = 3;
    else if (mc.IsDribbling || mc.PressureLevel >= 1)
      shown = 2;
    for (int i = 0; i < 4; ++i) ShowMarker(ParticleHighlightObjects[static_cast<size_t>(i)], i == shown);
    return;
  }
  for (engine::GameObject* o : ParticleHighlightObjects) ShowMarker(o, false);
}

void PlayerController::UpdateNameLabel() {
  if (!PlayerName) return;
  const bool shown = PlayerName->characterSize > 0.f;
  bool want = shown;
  if (IsGoalkeeper) {
    float d = glm::length(ballDistance);
    if (!shown && d < kGoalkeeperLabelRange) want = true;
    if (shown && d > kGoalkeeperLabelRange) want = false;
  } else {
    want = closestPlayerFromBallTeam == this;
  }
  if (want != shown) PlayerName->characterSize = want ? labelSize_ : 0.f;
}

void PlayerController::UpdateMovement(const Vec3& P, float m, std::string_view clip, float dt) {
  MatchController& mc = *matchController;
  const Vec3 CD = CollidingDirection;
  const float S = PlayerSpeed * Skills.speed;

  // 1. Penalty taker runs at the ball.
  if (IsShootingPenalty) {
    Vec3 n = engine::SafeNormalize(ballDistance);
    Move(Vec3(n.x * S / kPenaltyRunDivisor, 0.f, n.z * S / kPenaltyRunDivisor), dt);
    return;
  }
  // 2. Celebrating or in a kick: still.
  if (IsCelebrating || IsKickClip(clip)) return;
  // 3. Walking off to the bench or the exit, whether or not play runs.
  if (mc.GoToBanch || (mc.GoToExit && mc.ExitTransform)) {
    Vec3 target = mc.GoToBanch ? OwnBench() : mc.ExitTransform->position();
    Vec3 n = engine::SafeNormalize(target - P);
    Move(Vec3((n.x + CD.x) * m * S, 0.f, (n.z + CD.z) * m * S), dt);
    return;
  }
  // 4. Goalkeeper moving to his hit point, horizontally, stopping on it.
  if (IsGoalkeeperSideJumping) {
    Vec3 D(DefenseHitPoint.x - P.x, 0.f, DefenseHitPoint.z - P.z);
    float d = glm::length(D);
    float step = S * kSideJumpSpeedFactor * Skills.keeperReach * dt;
    if (d < step)
      transform->Translate(D);
    else
      transform->Translate(engine::SafeNormalize(D) * step);
    return;
  }
  // 5. Highlight markers (then go on).
  UpdateHighlights();
  // 6. Not playing, or knocked down: only the contact push.
  if (!mc.PlayingMatch || Tackled) {
    Move(Vec3(CD.x * S, 0.f, CD.z * S), dt);
    return;
  }
  // 7. Frozen by a goal, a throw-in, a dive or a restart pass waiting for the ball.
  if (mc.IsGoalScored || IsSideExitPlayer || IsGoalkeeperJumping ||
      (PassOnFirstTouch && mc.IsBallExit))
    return;
  // 8. Held at footballer height.
  {
    Vec3 p = transform->position();
    if (p.y != kPlayerHeight) transform->SetPosition(Vec3(p.x, kPlayerHeight, p.z));
  }
  const Vec3 pos = transform->position();
  // 9. Name label.
  UpdateNameLabel();
  // 10. Tackle lunge straight at the ball.
  if (Tackling) {
    Vec3 n = engine::SafeNormalize(ballDistance);
    Move(Vec3((n.x + CD.x) * S * kTackleSpeedFactor, 0.f, (n.z + CD.z) * S * kTackleSpeedFactor),
         dt);
    return;
  }
  const float ballDist = glm::length(ballDistance);
  const Vec3 ballPos = mc.BallTransform->position();
  // 11. The computer's side tackles a nearby ball by itself (then go on).
  if (closestPlayerFromBallOpponent && ballDist < kAutoTackleBallRange && !IsGoalkeeper &&
      mc.LastPlayerTouch && HomePlayer != mc.IsPlayerHome && mc.LastPlayerTouch != this &&
      engine::Distance(ballPos, closestPlayerFromBallOpponent->Position()) <=
          kAutoTackleOpponentRange)
    PerformTackle();

  // 12. Choose the target.
  const bool openPlay = !mc.IsBallExit && !mc.IsGoalkeeperBall;
  const bool userSide = HomePlayer == mc.IsPlayerHome;
  const bool ownBall = HomePlayer == mc.IsHomeBall;
  auto boost = [&] {
    if ((mc.IsDribbling && userSide) || mc.PressureLevel >= 1) m += kSprintBoost;
  };
  // At Normal and Hard the computer sprints to the ball and with it.
  const float computerSprint = userSide ? 0.f : Difficulty::Rules().computerSprint;
  Vec3 T(0.f);
  if (ballDist < kWithBallRange && mc.LastPlayerTouch == this && openPlay) {
    T = ballDistance;
    if (mc.IsDribbling && userSide) m += kSprintBoost;
    m += computerSprint;
  } else if (closestPlayerFromBallTeam == this && openPlay) {
    T = ballDistanceLag;
    if (SelectedPlayer) boost();
    m += computerSprint;
  } else if (SelectedPlayer && openPlay) {
    if (mc.PressureLevel < 1) {
      T = JoystickDirection() * S;
    } else if (ballDist > kPressNearRange) {
      T = PredictedBall(kPressLookAhead) - pos;
    } else {
      T = ballDistance;
    }
    boost();
  } else if (secondClosestPlayerFromBall == this && openPlay && ballDist < kSecondChaserRange &&
             !ownBall) {
    T = ballDist > kPressNearRange ? PredictedBall(kPressLookAhead) - pos : ballDistanceLag;
  } else {
    engine::Transform* marker = nullptr;
    if (ownBall) {
      if (mc.IsBallExit && !mc.IsCorner) {
        const bool ownHalf = HomePlayer ? ballPos.x < 0.f : ballPos.x > 0.f;
        if (ownHalf) {
          marker = DefensePosition;
          m = GoToDefenseSpeed;
        } else {
          marker = AttackPosition;
          m = GoToAttackSpeed;
        }
      } else if (mc.IsGoalkeeperBall) {
        marker = DefensePosition;
      } else {
        marker = AttackPosition;
        m = GoToAttackSpeed;
      }
    } else {
      marker = DefensePosition;
      m = GoToDefenseSpeed;
    }
    Vec3 M = marker ? marker->position() : pos;
    // At Normal and Hard the computer spreads out wide in attack.
    if (!userSide && marker == AttackPosition) M.z *= Difficulty::Rules().attackWidth;
    T = (M - pos) + ballDistance * kMarkerBallPull;
  }
  // 13. The goalkeeper rushes a near ball the other side has.
  if (IsGoalkeeper && ballDist < kGoalkeeperRushRange && openPlay && !ownBall) T = ballDistance;
  // 14. Full speed beyond the last unit of distance, slowing down over it.
  if (glm::length(T) > 1.f) T = engine::SafeNormalize(T) * (m * S);
  // 15. Run plus push.
  Move(Vec3(T.x + CD.x, CD.y, T.z + CD.z), dt);
}

}  // namespace game
