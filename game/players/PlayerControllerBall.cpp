// Ball contact: every pass, shot, dribble touch, catch and parry happens here, at the
// moment the ball enters (or rests in) a footballer's volume. Each contact sets the ball's
// velocity directly and hands possession to the toucher's side.
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

constexpr int kGoalKickTargetIndex = 5;
constexpr int kRestartReceiverIndex = 1;      // user side's kick-off and restart pass
constexpr int kGoalkeeperHandOverIndex = 2;   // named last toucher after a keeper's contact
constexpr float kGoalKickBaseSpeed = 30.f;
constexpr float kGoalKickSpeedPerDistance = 20.f / 60.f;
constexpr float kGoalKickLift = 0.3f;
constexpr float kParryAlong = 0.75f / 3.f;
constexpr float kParryUp = 2.f * 0.75f;
constexpr float kPenaltySpeed = 40.f;
constexpr float kPenaltyRise = 4.f;
constexpr float kPenaltyFacingLift = 0.1f;
constexpr float kUserShotSpeed = 50.f;
constexpr float kUserShotLift = 0.23f;
constexpr float kDribbleTouch = 9.f;
constexpr float kSprintTouch = 12.f;
constexpr float kPassLift = 0.2f;
constexpr float kPassBaseSpeed = 30.f;
constexpr float kLeadAhead = 0.5f;
constexpr float kClearanceDistance = 75.f;
constexpr float kShotOnRunDistance = 30.f;
constexpr float kCloseRangeDistance = 25.f;
constexpr float kNearPostDistance = 12.f;
constexpr float kPressedOpponent = 5.f;
constexpr float kPitchProbeX = 60.f;
constexpr float kPitchProbeZ = 45.f;
constexpr float kDribbleProbe = 0.15f;
constexpr float kDribbleOpponentLead = 2.f;
constexpr float kDribbleFreeScore = 100.f;

// Turn c by `deg` about the vertical axis; positive turns +z towards +x.
Vec3 RotateY(const Vec3& c, float deg) {
  float r = glm::radians(deg);
  float cs = std::cos(r), sn = std::sin(r);
  return Vec3(c.x * cs + c.z * sn, c.y, -c.x * sn + c.z * cs);
}

Vec3 Flat(const Vec3& v) { return Vec3(v.x, 0.f, v.z); }

bool IsKickClip(std::string_view clip) { return clip == "Chute" || clip == "Passe"; }

}  // namespace

void PlayerController::SetBallVelocity(const Vec3& v) {
  if (ballRigidBody) ballRigidBody->SetVelocity(v);
}

void PlayerController::PlayKickSound() {
  if (gameController) gameController->PlaySound(kSoundKick);
}

// Rule P: a pass along (dx, dz) rising at 0.2 of its length; speed 30 + length/2.
void PlayerController::PassAlong(float dx, float dz) {
  Vec3 d(dx, kPassLift, dz);
  float lp = glm::length(d);
  SetBallVelocity(d / lp * (lp - 15.f * lp / 30.f + kPassBaseSpeed));
  FaceBody(d);
  PlayKickSound();
  MatchEvents::Record(MatchEventType::Pass, HomePlayer);
  matchController->Statistics.Pass(HomePlayer, this);
}

// Rule L: a pass half a unit ahead of the receiver's run.
void PlayerController::LeadPass(PlayerController* R) {
  Vec3 aim = R->Position() + engine::SafeNormalize(R->PlayerVelocity) * kLeadAhead;
  Vec3 d = aim - Position();
  PassAlong(d.x, d.z);
  BallTouches = 0;
  matchController->LastPlayerPosse = this;
}

// Rule S: a shot at an aim point.
void PlayerController::Shoot(const Vec3& aim, float power, float lift) {
  Vec3 u = engine::SafeNormalize(aim - Position());
  Vec3 w(u.x, lift, u.z);
  SetBallVelocity(power * w);
  FaceBody(w);
  PlayKickSound();
  BallTouches = 0;
  matchController->FirstShootOK = true;
  MatchEvents::Record(MatchEventType::Shot, HomePlayer);
  matchController->Statistics.Shot(HomePlayer);
}

void PlayerController::BallCollide(engine::Collider& /*ball*/) {
  MatchController& mc = *matchController;
  const Vec3 V = ballRigidBody ? ballRigidBody->velocity() : Vec3(0.f);
  const float s = glm::length(V);
  BallInPlayerCount = 0;
  PlayerController* F1 = mc.FreestPlayerFromOpponents(HomePlayer, this, false);
  PlayerController* F2 = mc.FreestPlayerFromOpponents(HomePlayer, this, true);

  if (IsShootingPenalty) {
    // Checked before the goalkeeper's rules: a goalkeeper taking his shoot-out kick shoots
    // rather than catching his own penalty.
    IsShootingPenalty = false;
    int i = IsUserSide() ? mc.PenaltyPlayerTargetID : mc.PenaltyCPUTargetID;
    Vec3 target = (i >= 0 && static_cast<size_t>(i) < mc.HomeGoalTransform.size() &&
                   mc.HomeGoalTransform[static_cast<size_t>(i)])
                      ? mc.HomeGoalTransform[static_cast<size_t>(i)]->position()
                      : Position();
    Vec3 u = engine::SafeNormalize(target - Position());
    SetBallVelocity(Vec3(kPenaltySpeed * u.x, kPenaltyRise, kPenaltySpeed * u.z));
    FaceBody(Vec3(u.x, kPenaltyFacingLift, u.z));
    ResetTrigger("idle");
    ResetTrigger("run");
    SetTrigger("shoot");
    PlayKickSound();
  } else if (IsGoalkeeper && !mc.IsBallExit && !mc.IsGoalScored) {
    if (!mc.IsGoalkeeperBall && !IsGoalkeeperJumping) mc.Statistics.Touch(HomePlayer, true, this);
    GoalkeeperContact(V, s);
  } else {
    const bool ownSideTouchedLast = mc.LastPlayerTouch && mc.LastPlayerTouch->HomePlayer == HomePlayer;
    const bool playable = !IsKickClip(CurrentClip()) &&
                          ((s < kControlSpeed && ownSideTouchedLast) || s < kCatchSpeed);
    if (playable) {
      mc.Statistics.Touch(HomePlayer, false, this);
      PlayerController* last = mc.LastPlayerTouch;
      if (last && last->HomePlayer != HomePlayer) {
        if (Tackling)
          MatchEvents::Record(MatchEventType::Tackle, HomePlayer, mc.RosterIndex(this));
        // A steal at close range knocks the previous holder down.
        if (engine::Distance(last->Position(), Position()) <= kStealRange) KnockDown(last);
      }
      if (IsUserSide())
        UserContact(F1, F2);
      else
        ComputerContact(F1, F2);
    }
  }
  Tackling = false;
}

void PlayerController::GoalkeeperContact(const Vec3& V, float s) {
  MatchController& mc = *matchController;
  const Roster& own = mc.TeamPlayers(HomePlayer);
  if (PassOnFirstTouch) {
    // Goal kick to roster element 5, harder the further he stands.
    PlayerController* R = own[kGoalKickTargetIndex];
    Vec3 D = R ? R->Position() - Position() : transform->forward();
    float d = glm::length(D);
    Vec3 u = engine::SafeNormalize(D);
    float k = d * kGoalKickSpeedPerDistance + kGoalKickBaseSpeed;
    SetBallVelocity(Vec3(k * u.x, k * kGoalKickLift, k * u.z));
    FaceBody(Vec3(u.x, kGoalKickLift, u.z));
    SetTrigger("pass");
    PlayKickSound();
    MatchEvents::Record(MatchEventType::Pass, HomePlayer);
    mc.Statistics.Pass(HomePlayer, this);
    PassOnFirstTouch = false;
    BallTouches = 0;
  } else if (!mc.IsGoalkeeperBall && !IsGoalkeeperJumping) {
    if (s < kCatchSpeed) {
      mc.IsGoalkeeperBall = true;
      MatchEvents::Record(MatchEventType::Catch, HomePlayer, kGoalkeeperIndex);
      StopSequences(kDefendName);
      holding_ = false;
      StartSequence(GoalkeeperDefendSequence(), kDefendName);
    } else {
      IsGoalkeeperJumping = true;
      MatchEvents::Record(MatchEventType::Parry, HomePlayer, kGoalkeeperIndex);
      StartSequence(GoalkeeperFlattenSequence(), kFlattenName);
      if (!IsGoalkeeperSideJumping && !IsGoalkeeperUpJumping) {
        SetTrigger("goalkeeper-flatten");
        ResetTrigger("run");
      }
      // Along-pitch reversed and quartered, across quartered, vertical × 1.5.
      SetBallVelocity(Vec3(-V.x * kParryAlong, V.y * kParryUp, V.z * kParryAlong));
    }
  }
  // The flag names the side opposite the goalkeeper; his team-mate 2 counts as last toucher.
  mc.IsHomeBall = !HomePlayer;
  mc.LastPlayerTouch = own[kGoalkeeperHandOverIndex];
  mc.UpdateTextCommandButtons();
}

void PlayerController::UserContact(PlayerController* F1, PlayerController* F2) {
  MatchController& mc = *matchController;
  const Vec3 j = JoystickDirection();
  const Roster& own = mc.TeamPlayers(HomePlayer);
  if (PassOnFirstTouch) {
    SetTrigger("pass");
    PlayerController* R = own[kRestartReceiverIndex];
    // The corner taker is the usual receiver himself: he then plays to the freest
    // team-mate instead of kicking the ball straight up.
    if (R == this) R = (F1 && F1 != this) ? F1 : F2;
    Vec3 u = (R && R != this) ? engine::SafeNormalize(R->Position() - Position())
                              : engine::SafeNormalize(Flat(BodyModel() ? BodyModel()->forward()
                                                                       : transform->forward()));
    PassAlong(u.x, u.z);
    PassOnFirstTouch = false;
    BallTouches = 0;
  } else if (mc.IsShootPending) {
    SetTrigger("shoot");
    Vec3 A = mc.MinorAngleGoalTarget(HomePlayer, j, Position());
    Vec3 u = engine::SafeNormalize(A - Position());
    float a = kUserShotSpread[static_cast<size_t>(engine::Random::Range(0, 5))];
    Vec3 w = RotateY(Vec3(u.x, kUserShotLift, u.z), a);
    SetBallVelocity(kUserShotSpeed * w);
    PlayKickSound();
    FaceBody(w);
    mc.IsShootPending = false;
    mc.FirstShootOK = true;
    MatchEvents::Record(MatchEventType::Shot, HomePlayer);
    mc.Statistics.Shot(HomePlayer);
  } else if (mc.IsPassPending) {
    SetTrigger("pass");
    PlayerController* R = mc.MinorAnglePlayer(HomePlayer, j, Position());
    Vec3 d(0.f);
    if (R && R != this) {
      d = R->Position() - Position();
    } else if (!engine::IsZero(j)) {
      d = j;
    } else {
      if (F1 && F1 != this)
        d = F1->Position() - Position();
      else if (F2 && F2 != this)
        d = F2->Position() - Position();
      else
        d = BodyModel() ? BodyModel()->forward() : transform->forward();
    }
    PassAlong(d.x, d.z);
    mc.LastPlayerPosse = this;
    mc.IsPassPending = false;
    BallTouches = 0;
  } else {
    // Dribble touch along the joystick; at rest the ball stops at his feet.
    float k = mc.IsDribbling ? kSprintTouch : kDribbleTouch;
    SetBallVelocity(k * j);
    if (!engine::IsZero(j)) FaceBody(j);
  }
  mc.LastPlayerTouch = this;
  mc.IsHomeBall = HomePlayer;
  mc.UpdateSelectedPlayer(false);
  mc.UpdateTextCommandButtons();
}

void PlayerController::ComputerContact(PlayerController* F1, PlayerController* F2) {
  MatchController& mc = *matchController;
  if (mc.PressureLevel > 0 || (ClosestOpponent < kPressedOpponent && !OwnSideHasBall()))
    Tackling = true;

  float lift = engine::Random::Range(0.2f, 0.28f);
  float power = engine::Random::Range(40.f, 60.f);
  int own = gameController ? (HomePlayer ? gameController->HomeScore : gameController->AwayScore) : 0;
  int other = gameController ? (HomePlayer ? gameController->AwayScore : gameController->HomeScore) : 0;
  if (own > other) {
    // Leading: softer, flatter shots.
    lift = engine::Random::Range(0.15f, 0.2f);
    power = 40.f;
  }
  const auto& G = mc.AttackedGoal(HomePlayer);
  auto aimPoint = [&](int hi) -> Vec3 {
    int i = engine::Random::Range(0, hi);
    if (static_cast<size_t>(i) >= G.size() || !G[static_cast<size_t>(i)])
      return G.empty() || !G[0] ? Position() : G[0]->position();
    return G[static_cast<size_t>(i)]->position();
  };

  bool passOrDribble = false;
  if (BallTouches >= 3 && DistanceFromGoal > kClearanceDistance &&
      ClosestOpponent < kPressedOpponent) {
    // Clearance towards the goal.
    Vec3 u = engine::SafeNormalize(aimPoint(1) - Position());
    Vec3 w(u.x, lift, u.z);
    SetBallVelocity(power * w);
    FaceBody(w);
    ResetTrigger("idle");
    ResetTrigger("run");
    SetTrigger("shoot");
    PlayKickSound();
    BallTouches = 0;
  } else if (BallTouches >= 1 && DistanceFromGoal < kShotOnRunDistance && !PassOnFirstTouch &&
             !Tackling) {
    SetTrigger("shoot");
    Shoot(aimPoint(5), power, lift);
  } else if (DistanceFromGoal < kCloseRangeDistance || PassOnFirstTouch) {
    if (PassOnFirstTouch) {
      SetTrigger("pass");
      PlayerController* R = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(engine::Random::Range(5, 7))];
      Vec3 d = R && R != this ? R->Position() - Position()
                              : (BodyModel() ? BodyModel()->forward() : transform->forward());
      PassAlong(d.x, d.z);
      PassOnFirstTouch = false;
      BallTouches = 0;
      mc.LastPlayerPosse = this;
    } else if (Tackling) {
      passOrDribble = true;
    } else {
      SetTrigger("shoot");
      Shoot(DistanceFromGoal < kNearPostDistance ? aimPoint(1) : aimPoint(5), power, lift);
    }
  } else {
    passOrDribble = true;
  }

  if (passOrDribble) {
    const bool f1Other = F1 && F1 != this;
    const bool f2Other = F2 && F2 != this;
    if (BallTouches >= 2 && f1Other && F1 != mc.LastPlayerPosse) {
      SetTrigger("pass");
      LeadPass(F1);
    } else if (mc.IsPassPending && (f1Other || f2Other)) {
      SetTrigger("pass");
      LeadPass(f1Other ? F1 : F2);
    } else if (BallTouches >= 4 && (f1Other || f2Other)) {
      SetTrigger("pass");
      LeadPass(f1Other ? F1 : F2);
    } else {
      Dribble();
    }
  }
  mc.LastPlayerTouch = this;
  mc.IsHomeBall = HomePlayer;
  mc.UpdateTextCommandButtons();
}

// Rule D: a touch in the dribble direction that stays furthest from every opponent's next
// position, never the same direction twice in a row.
void PlayerController::Dribble() {
  MatchController& mc = *matchController;
  PlayerController* last = mc.LastPlayerTouch;
  if (Tackling && last && last->HomePlayer != HomePlayer &&
      engine::Distance(last->Position(), Position()) <= kStealRange)
    KnockDown(last);

  const auto& G = mc.AttackedGoal(HomePlayer);
  const Vec3 own = Position();
  const Vec3 g = engine::SafeNormalize((G.empty() || !G[0] ? own : G[0]->position()) - own);
  const int n = DistanceFromGoal > 60.f ? 7 : (DistanceFromGoal < 35.f ? 9 : 17);
  const Roster& opponents = mc.TeamPlayers(!HomePlayer);

  int best = 0;
  float bestScore = 0.f;
  for (int i = 0; i < n; ++i) {
    Vec3 c = RotateY(g, kDribbleAngles[static_cast<size_t>(i)]);
    Vec3 probe = own + kDribbleProbe * c;
    if (probe.z > kPitchProbeZ || probe.z < -kPitchProbeZ || probe.x > kPitchProbeX ||
        probe.x < -kPitchProbeX || i == LastDribbleIndex)
      continue;
    float score = kDribbleFreeScore;
    for (PlayerController* o : opponents) {
      if (!o) continue;
      // The footballer's measured run stands in for his body's velocity: footballers are
      // moved by translation, so a physics body would report zero.
      Vec3 next = o->Position() + kDribbleOpponentLead * o->PlayerVelocity;
      score = std::fmin(score, engine::Distance(probe, next));
    }
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  LastDribbleIndex = best;
  Vec3 c = RotateY(g, kDribbleAngles[static_cast<size_t>(best)]);
  SetBallVelocity(kDribbleTouch * engine::SafeNormalize(c));
  FaceBody(c);
  StartSequence(BallTouched(), kBallTouchedName);
}

engine::Sequence PlayerController::BallTouched() {
  ++BallTouches;
  co_await engine::Wait{kBallTouchedMemory};
  if (matchController && matchController->LastPlayerTouch != this) BallTouches = 0;
}

}  // namespace game
