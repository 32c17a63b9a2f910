// Ball contact: every pass, shot, dribble touch, catch and parry happens here, at the
// moment the ball enters (or rests in) a footballer's volume. Each contact sets the ball's
// velocity directly and hands possession to the toucher's side.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/difficulty/Difficulty.h"
#include "game/difficulty/LooseBall.h"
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
// The computer at Normal and Hard.
constexpr float kFreestMinDistance = 6.f;
constexpr float kFreestMaxDistance = 38.f;
constexpr float kPassLaneWidth = 1.6f;
constexpr float kShotLaneWidth = 0.7f;
constexpr float kFreeEnough = 15.f;
constexpr float kProgressWeight = 0.6f;
constexpr float kSmartShotSpread = 3.f;   // degrees, times the finishing factor
constexpr float kSmartShotPowerMin = 44.f;
constexpr float kSmartShotPowerMax = 54.f;
constexpr float kSmartShotLiftMin = 0.1f;
constexpr float kSmartShotLiftMax = 0.2f;
constexpr float kClearFromOwnGoal = 40.f;
constexpr float kShootAnywayDistance = 30.f;  // this near he shoots through a crowd too
constexpr float kTrueShotDistance = 20.f;     // beyond this the spread grows by itself
constexpr float kSpreadGrowth = 10.f;         // every this far
constexpr float kClearanceAlong = 1.f;
constexpr float kClearanceAcross = 1.3f;
constexpr float kClearanceLift = 0.35f;
constexpr float kClearancePower = 42.f;
// Crosses, long balls and blocks.
constexpr float kCrossWidth = 14.f;        // this far from the middle he is out wide
constexpr float kBoxDepth = 17.f;          // the team-mates a cross looks for: in the box
constexpr float kBoxHalfWidth = 13.f;
constexpr float kCrossSpotNear = 6.f;      // with nobody there, between these distances
constexpr float kCrossSpotFar = 12.f;      // in front of the goal
constexpr float kCrossSpotWidth = 5.f;
constexpr float kBehindMinSpeed = 40.f;    // a slow ball turned behind is struck at least this hard
constexpr float kThroughMin = 10.f;
constexpr float kThroughMax = 45.f;
constexpr float kThroughGain = 10.f;       // the receiver is at least this much nearer the goal
constexpr float kThroughLead = 5.f;        // played this far in front of him
constexpr float kLongBallFromOwnGoal = 50.f;
constexpr float kLongBallMin = 22.f;
constexpr float kLongBallMax = 58.f;
constexpr float kLongBallRunAhead = 0.8f;  // seconds of the receiver's run
constexpr float kLongBallErrorFactor = 1.5f;
constexpr float kLoftRise = 8.f;           // upward speed of a lofted ball
constexpr float kLoftCarry = 0.85f;        // it lands short and runs on
constexpr float kLoftLengthError = 0.1f;
constexpr float kBlockTurn = 110.f;        // degrees off its path, either way
constexpr float kBlockKeepMin = 0.25f;     // share of the speed it keeps
constexpr float kBlockKeepMax = 0.5f;
constexpr float kBlockRiseMin = 1.f;
constexpr float kBlockRiseMax = 6.f;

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
    mc.LastBallStriker = this;
  } else if (IsGoalkeeper && !mc.IsBallExit && !mc.IsGoalScored) {
    if (!mc.IsGoalkeeperBall && !IsGoalkeeperJumping) mc.Statistics.Touch(HomePlayer, true, this);
    GoalkeeperContact(V, s);
  } else {
    const bool ownSideTouchedLast = mc.LastPlayerTouch && mc.LastPlayerTouch->HomePlayer == HomePlayer;
    const bool controllable = !IsKickClip(CurrentClip()) &&
                              ((s < kControlSpeed && ownSideTouchedLast) || s < kCatchSpeed);
    // Normal and Hard: a defender may read an opponent's pass and take it.
    const bool playable = controllable || (!IsKickClip(CurrentClip()) && ReadsPass(s));
    if (playable) {
      mc.Statistics.Touch(HomePlayer, false, this);
      PlayerController* last = mc.LastPlayerTouch;
      if (last && last->HomePlayer != HomePlayer) {
        if (Tackling)
          MatchEvents::Record(MatchEventType::Tackle, HomePlayer, mc.RosterIndex(this));
        // A steal at close range knocks the previous holder down.
        const bool steal = engine::Distance(last->Position(), Position()) <= kStealRange;
        if (steal) KnockDown(last);
        // Normal and Hard: the challenge, or a pressed defender meeting the other side's
        // ball, may only knock it away, towards touch or behind.
        if ((steal || ClosestOpponent < Difficulty::Rules().passPressure) && PokesLoose(V)) {
          Tackling = false;
          return;
        }
      }
      if (IsUserSide())
        UserContact(F1, F2);
      else
        ComputerContact(F1, F2);
      mc.LastBallStriker = this;
    } else {
      BlocksBall(V, s);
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
    mc.LastBallStriker = this;
  } else if (!mc.IsGoalkeeperBall && !IsGoalkeeperJumping) {
    mc.LastBallStriker = this;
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
      if (Difficulty::Rules().tipsWide) {
        // Tipped round the post: over his goal line wide of the goal, on the side the ball
        // was going.
        const float lineX = HomePlayer ? -mc.GoalLineX : mc.GoalLineX;
        SetBallVelocity(LooseBall::TippedRound(Position(), Position().z + V.z * 0.1f, lineX, mc.GoalHalfWidth));
      } else {
        // Along-pitch reversed and quartered, across quartered, vertical × 1.5.
        SetBallVelocity(Vec3(-V.x * kParryAlong, V.y * kParryUp, V.z * kParryAlong));
      }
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
    float a = kUserShotSpread[static_cast<size_t>(engine::Random::Range(0, 5))] * Skills.shotSpread;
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
  if (ComputerPlaysSmart()) {
    mc.LastPlayerTouch = this;
    mc.IsHomeBall = HomePlayer;
    mc.UpdateTextCommandButtons();
    return;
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
    KickClear(Vec3(u.x, lift, u.z), power);
  } else if (BallTouches >= 1 && DistanceFromGoal < kShotOnRunDistance && !PassOnFirstTouch &&
             !Tackling) {
    SetTrigger("shoot");
    Shoot(aimPoint(5), power, lift);
  } else if (DistanceFromGoal < kCloseRangeDistance || PassOnFirstTouch) {
    if (PassOnFirstTouch) {
      SetTrigger("pass");
      // Restarts vary at Normal and Hard: any outfield team-mate may be the receiver.
      const bool varied = Difficulty::Rules().variedKickOffs;
      PlayerController* R = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(varied ? engine::Random::Range(2, 9)
                                                                                  : engine::Random::Range(5, 7))];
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

// Distance in the ground plane from p to the segment a-b.
static float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = Flat(b - a), ap = Flat(p - a);
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 1e-6f ? std::clamp(glm::dot(ap, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(ap - ab * t);
}

bool PlayerController::LaneOpen(const Vec3& to, float width) const {
  const Vec3 from = Position();
  for (const PlayerController* o : matchController->TeamPlayers(!HomePlayer))
    if (o && !o->IsGoalkeeper && o->gameObject->activeSelf() && SegmentDistance(o->Position(), from, to) < width)
      return false;
  return true;
}

PlayerController* PlayerController::FreestTeamMate() const {
  MatchController& mc = *matchController;
  PlayerController* best = nullptr;
  float bestScore = 0.f;
  for (int i = 1; i < kRosterSize; ++i) {
    PlayerController* c = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(i)];
    if (!c || c == this || !c->gameObject->activeSelf() || c == mc.LastPlayerPosse) continue;
    const float d = engine::Distance(c->Position(), Position());
    if (d < kFreestMinDistance || d > kFreestMaxDistance || !LaneOpen(c->Position(), kPassLaneWidth)) continue;
    // Free of markers first, then the further up the pitch the better.
    const float score = std::fmin(c->ClosestOpponent, kFreeEnough) + kProgressWeight * (DistanceFromGoal - c->DistanceFromGoal);
    if (!best || score > bestScore) {
      best = c;
      bestScore = score;
    }
  }
  return best && bestScore > 0.f ? best : nullptr;
}

bool PlayerController::ComputerPlaysSmart() {
  MatchController& mc = *matchController;
  const DifficultyRules& rules = Difficulty::Rules();
  if (!rules.smartComputer || PassOnFirstTouch) return false;
  const auto& G = mc.AttackedGoal(HomePlayer);
  // A shot when a lane to a corner of the goal is open: the corner furthest from the keeper.
  if (DistanceFromGoal < rules.shotRange && G.size() > 3) {
    const PlayerController* keeper = mc.TeamPlayers(!HomePlayer)[kGoalkeeperIndex];
    const Vec3 k = keeper ? keeper->Position() : G[0]->position();
    Vec3 target(0.f);
    float room = -1.f;
    for (size_t i = 1; i < G.size(); ++i) {
      if (!G[i]) continue;
      const Vec3 t = G[i]->position();
      const float r = SegmentDistance(k, Position(), t);
      if (r > room && (DistanceFromGoal < kShootAnywayDistance || LaneOpen(t, kShotLaneWidth))) {
        room = r;
        target = t;
      }
    }
    if (room >= 0.f) {
      SetTrigger("shoot");
      // Further out the shot goes less true.
      const float spread = kSmartShotSpread * Skills.shotSpread *
                           (1.f + std::fmax(0.f, DistanceFromGoal - kTrueShotDistance) / kSpreadGrowth);
      const Vec3 u = engine::SafeNormalize(target - Position());
      const Vec3 aim = Position() + RotateY(Vec3(u.x, 0.f, u.z), engine::Random::Range(-spread, spread)) * 10.f;
      Shoot(aim, engine::Random::Range(kSmartShotPowerMin, kSmartShotPowerMax),
            engine::Random::Range(kSmartShotLiftMin, kSmartShotLiftMax));
      return true;
    }
  }
  if (CrossIntoBox(rules)) return true;
  // Pressed in his own half, a defender often just kicks it into touch.
  const bool pressed = ClosestOpponent < rules.passPressure;
  if (ClosestOpponent < rules.clearPressure && DistanceFromDefenseGoal < rules.clearRange &&
      engine::Random::Range(0.f, 1.f) < rules.clearToTouch) {
    ClearToTouch();
    return true;
  }
  // Forward: into the space before the furthest team-mate, or long to a wing.
  if (BallTouches >= 1 && ThroughBall(rules)) return true;
  if (!pressed && LongBallToWing(rules)) return true;
  // Under pressure, or after a touch or two, the freest team-mate gets it.
  if (pressed || BallTouches >= 2) {
    if (PlayerController* R = FreestTeamMate()) {
      SetTrigger("pass");
      const float e = Skills.passErrorDeg;
      Vec3 aim = R->Position() + engine::SafeNormalize(R->PlayerVelocity) * kLeadAhead;
      Vec3 d = RotateY(Flat(aim - Position()), engine::Random::Range(-e, e));
      PassAlong(d.x, d.z);
      BallTouches = 0;
      mc.LastPlayerPosse = this;
      return true;
    }
    // Nobody free and an opponent on him near his own goal: clear it long, towards touch.
    if (pressed && DistanceFromDefenseGoal < kClearFromOwnGoal) {
      ClearToTouch();
      return true;
    }
  }
  return false;
}

void PlayerController::ClearToTouch() {
  const float along = HomePlayer ? 1.f : -1.f;
  const float side = Position().z >= 0.f ? 1.f : -1.f;
  const Vec3 u = engine::SafeNormalize(Vec3(along * kClearanceAlong, 0.f, side * kClearanceAcross));
  KickClear(Vec3(u.x, kClearanceLift, u.z), kClearancePower);
}

// A clearance struck along `w` (direction with its lift) at `speed`: the kick clip, its
// sound, and the touches counted again from nought.
void PlayerController::KickClear(const Vec3& w, float speed) {
  SetBallVelocity(speed * w);
  FaceBody(w);
  ResetTrigger("idle");
  ResetTrigger("run");
  SetTrigger("shoot");
  PlayKickSound();
  BallTouches = 0;
}

void PlayerController::LoftBall(const Vec3& aim, float errorDeg) {
  Vec3 d = Flat(aim - Position());
  const float length = glm::length(d) * kLoftCarry * engine::Random::Range(1.f - kLoftLengthError, 1.f + kLoftLengthError);
  d = RotateY(engine::SafeNormalize(d), engine::Random::Range(-errorDeg, errorDeg));
  const engine::PhysicsWorld* world = scene() ? scene()->FindSystem<engine::PhysicsWorld>() : nullptr;
  const float g = world ? std::fabs(world->gravity().y) : 0.f;
  // Up at kLoftRise, it comes down again after 2·rise/g seconds.
  const float flight = g > 0.f ? 2.f * kLoftRise / g : 1.f;
  const Vec3 v(d.x * length / flight, kLoftRise, d.z * length / flight);
  SetBallVelocity(v);
  FaceBody(Flat(v));
  SetTrigger("pass");
  PlayKickSound();
  BallTouches = 0;
  matchController->LastPlayerPosse = this;
  MatchEvents::Record(MatchEventType::Pass, HomePlayer);
  matchController->Statistics.Pass(HomePlayer, this);
}

bool PlayerController::CrossIntoBox(const DifficultyRules& rules) {
  MatchController& mc = *matchController;
  const auto& G = mc.AttackedGoal(HomePlayer);
  if (rules.crossRange <= 0.f || DistanceFromGoal > rules.crossRange || std::fabs(Position().z) < kCrossWidth ||
      G.empty() || !G[0])
    return false;
  const Vec3 goal = G[0]->position();
  const float out = goal.x > 0.f ? 1.f : -1.f;  // towards the goal line
  // The team-mate in the box nearest the goal, else a spot in front of it.
  PlayerController* target = nullptr;
  float nearest = 0.f;
  for (int i = 1; i < kRosterSize; ++i) {
    PlayerController* c = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(i)];
    if (!c || c == this || !c->gameObject->activeSelf()) continue;
    const Vec3 p = c->Position();
    if (std::fabs(goal.x - p.x) > kBoxDepth || std::fabs(p.z) > kBoxHalfWidth) continue;
    const float d = engine::Distance(p, goal);
    if (!target || d < nearest) {
      target = c;
      nearest = d;
    }
  }
  const Vec3 aim = target ? target->Position() + engine::SafeNormalize(target->PlayerVelocity) * kLeadAhead
                          : Vec3(goal.x - out * engine::Random::Range(kCrossSpotNear, kCrossSpotFar), 0.f,
                                 engine::Random::Range(-kCrossSpotWidth, kCrossSpotWidth));
  LoftBall(aim, Skills.passErrorDeg);
  return true;
}

bool PlayerController::LongBallToWing(const DifficultyRules& rules) {
  if (rules.longBallChance <= 0.f || DistanceFromDefenseGoal > kLongBallFromOwnGoal || BallTouches < 1 ||
      engine::Random::Range(0.f, 1.f) >= rules.longBallChance)
    return false;
  MatchController& mc = *matchController;
  // The team-mate furthest up the pitch out wide, within a long ball's reach.
  PlayerController* target = nullptr;
  for (int i = 1; i < kRosterSize; ++i) {
    PlayerController* c = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(i)];
    if (!c || c == this || !c->gameObject->activeSelf() || std::fabs(c->Position().z) < kCrossWidth) continue;
    const float d = engine::Distance(c->Position(), Position());
    if (d < kLongBallMin || d > kLongBallMax || c->DistanceFromGoal >= DistanceFromGoal) continue;
    if (!target || c->DistanceFromGoal < target->DistanceFromGoal) target = c;
  }
  if (!target) return false;
  LoftBall(target->Position() + Flat(target->PlayerVelocity) * kLongBallRunAhead,
           Skills.passErrorDeg * kLongBallErrorFactor);
  return true;
}

bool PlayerController::ThroughBall(const DifficultyRules& rules) {
  MatchController& mc = *matchController;
  const auto& G = mc.AttackedGoal(HomePlayer);
  if (rules.throughBallChance <= 0.f || G.empty() || !G[0] ||
      engine::Random::Range(0.f, 1.f) >= rules.throughBallChance)
    return false;
  // The team-mate furthest up the pitch, well ahead of him and within reach.
  PlayerController* target = nullptr;
  for (int i = 1; i < kRosterSize; ++i) {
    PlayerController* c = mc.TeamPlayers(HomePlayer)[static_cast<size_t>(i)];
    if (!c || c == this || !c->gameObject->activeSelf() || c == mc.LastPlayerPosse) continue;
    const float d = engine::Distance(c->Position(), Position());
    if (d < kThroughMin || d > kThroughMax || c->DistanceFromGoal > DistanceFromGoal - kThroughGain) continue;
    if (!target || c->DistanceFromGoal < target->DistanceFromGoal) target = c;
  }
  if (!target) return false;
  // Into the space in front of him, towards the goal.
  const Vec3 aim = target->Position() + engine::SafeNormalize(Flat(G[0]->position() - target->Position())) * kThroughLead;
  if (LaneOpen(aim, kPassLaneWidth)) {
    SetTrigger("pass");
    const float e = Skills.passErrorDeg;
    const Vec3 d = RotateY(Flat(aim - Position()), engine::Random::Range(-e, e));
    PassAlong(d.x, d.z);
    BallTouches = 0;
    mc.LastPlayerPosse = this;
  } else {
    LoftBall(aim, Skills.passErrorDeg);
  }
  return true;
}

bool PlayerController::OpponentBallInReach(float s) const {
  const MatchController& mc = *matchController;
  const PlayerController* last = mc.LastPlayerTouch;
  return s >= kCatchSpeed && last && last->HomePlayer != HomePlayer &&
         mc.LastBallStriker != this && !mc.IsBallExit && !mc.IsGoalkeeperBall && !mc.IsGoalScored;
}

bool PlayerController::ReadsPass(float s) {
  const float chance = Difficulty::Rules().interceptChance;
  return chance > 0.f && s < kControlSpeed && OpponentBallInReach(s) &&
         engine::Random::Range(0.f, 1.f) < chance * Skills.blocking;
}

bool PlayerController::BlocksBall(const Vec3& V, float s) {
  MatchController& mc = *matchController;
  const float chance = Difficulty::Rules().blockChance;
  if (chance <= 0.f || !OpponentBallInReach(s) || engine::Random::Range(0.f, 1.f) >= chance * Skills.blocking)
    return false;
  if (!TurnsBehind(V, s)) {
    const Vec3 along = RotateY(engine::SafeNormalize(Flat(V)), engine::Random::Range(-kBlockTurn, kBlockTurn));
    const float speed = s * engine::Random::Range(kBlockKeepMin, kBlockKeepMax);
    SetBallVelocity(Vec3(along.x * speed, engine::Random::Range(kBlockRiseMin, kBlockRiseMax), along.z * speed));
  }
  mc.Statistics.Touch(HomePlayer, false, this);
  TouchedOff();
  return true;
}

bool PlayerController::PokesLoose(const Vec3& V) {
  const DifficultyRules& rules = Difficulty::Rules();
  if (rules.pokedLoose <= 0.f || DistanceFromDefenseGoal >= rules.pokeRange ||
      engine::Random::Range(0.f, 1.f) >= rules.pokedLoose)
    return false;
  if (!TurnsBehind(V, std::fmax(glm::length(V), kBehindMinSpeed))) SetBallVelocity(LooseBall::Poked(Position()));
  TouchedOff();
  return true;
}

// Near his own goal a block or a challenge sends the ball on behind, wide of the posts.
bool PlayerController::TurnsBehind(const Vec3& V, float speed) {
  const auto& own = matchController->AttackedGoal(!HomePlayer);
  if (!Difficulty::Rules().deflectsBehind || own.empty() || !own[0] ||
      !LooseBall::GoesBehind(V, DistanceFromDefenseGoal, own[0]->position().x))
    return false;
  SetBallVelocity(LooseBall::DeflectedWide(Position(), own[0]->position().x, speed));
  return true;
}

// The ball is off him, not under his control: his side touched it last.
void PlayerController::TouchedOff() {
  MatchController& mc = *matchController;
  PlayKickSound();
  mc.LastPlayerTouch = this;
  mc.LastBallStriker = this;
  mc.IsHomeBall = HomePlayer;
  if (IsUserSide()) mc.UpdateSelectedPlayer(false);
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
