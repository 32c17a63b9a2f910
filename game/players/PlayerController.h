// One footballer on the pitch (ten outfield players and a goalkeeper per side). Owns his
// view of the ball (refreshed by timed sequences), his per-frame movement and facing, his
// ball contacts (dribble, pass, shot, catch, parry), tackles and body contact, and the
// goalkeeper's watch, dives and hold. Lives on the footballer's root object for the whole
// match scene; the rosters of MatchController hold plain pointers to it.
//
// Scene contract: the footballer's contact trigger volume sits on the root object itself
// (layer 8 or 9), so its contacts arrive here; the body model (the object holding the
// Animator) is a child and is the only part ever turned. Children by layer: 20 body,
// 21 boots, 22 ignored, 23 hair parent, 24 goalkeeper ball point.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Heading.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "game/difficulty/TeamRatings.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
class Rigidbody;
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class GameController;
class MatchController;
struct DifficultyRules;

class PlayerController : public engine::ComponentOf<PlayerController> {
 public:
  // --- fields, in the order of the footballer's data table ---
  MatchController* matchController = nullptr;
  GameController* gameController = nullptr;
  engine::Collider* ballCollider = nullptr;
  engine::Animator* playerAnimator = nullptr;
  bool SelectedPlayer = false;
  bool HomePlayer = false;
  bool Tackled = false;
  bool Tackling = false;
  bool PassOnFirstTouch = false;
  bool IsGoalkeeper = false;  // scene
  bool IsSideExitPlayer = false;
  bool IsGoalkeeperJumping = false;
  bool IsGoalkeeperSideJumping = false;
  bool IsGoalkeeperUpJumping = false;
  bool IsCelebrating = false;
  bool IsShootingPenalty = false;
  engine::Transform* InitialPosition = nullptr;  // scene
  engine::Transform* AttackPosition = nullptr;   // scene
  engine::Transform* DefensePosition = nullptr;  // scene
  engine::Transform* GoalkeeperBallParent = nullptr;
  float PlayerSpeed = 4.f;
  float ClosestOpponent = 0.f;
  float DistanceFromGoal = 0.f;
  float DistanceFromDefenseGoal = 0.f;
  float GoToAttackSpeed = 1.f;   // scene
  float GoToDefenseSpeed = 1.f;  // scene
  engine::Vec3 CollidingDirection{0.f};
  engine::Vec3 PlayerVelocity{0.f};
  engine::Vec3 PlayerLastPosition{0.f};
  engine::Vec3 DefenseHitPoint{0.f};
  engine::Vec3 BallFuturePosition{0.f};
  int32_t BallTouches = 0;
  std::array<engine::GameObject*, 4> ParticleHighlightObjects{};  // scene
  engine::GameObject* BodyShapeObject = nullptr;
  engine::GameObject* BootsShapeObject = nullptr;
  engine::GameObject* HairShapeObjectsParent = nullptr;
  std::vector<engine::Transform*> HairShapeObjects;
  std::vector<engine::GameObject*> TrophyShapeObjects;  // scene
  int32_t BallInPlayerCount = 0;
  int32_t LastDribbleIndex = 0;
  engine::Vec3 ballDistance{0.f};
  engine::Vec3 BallDirection{0.f};
  engine::Vec3 ballDistanceLag{0.f};
  PlayerController* closestPlayerFromBallTeam = nullptr;
  PlayerController* closestPlayerFromBallOpponent = nullptr;
  PlayerController* secondClosestPlayerFromBall = nullptr;
  engine::Rigidbody* ballRigidBody = nullptr;
  engine::TextMesh* PlayerName = nullptr;
  // What his team's ratings make of him at the current difficulty (neutral at Classic);
  // set by every kick-off placement.
  SkillFactors Skills;

  // --- rule constants ---
  static constexpr float kPlayerHeight = 1.f;
  static constexpr float kRefreshPeriod = 0.1f;        // VarTimerUpdate10
  static constexpr float kBallLagPeriod = 0.25f;       // UpdateBallLagPosition
  static constexpr float kBallLagUnitsPerSecond = 25.f;
  static constexpr float kWatchPeriod = 0.03f;         // GoalkeeperBallAttention
  static constexpr float kCollidingTime = 0.5f;
  static constexpr float kTackleTime = 0.06f;
  static constexpr float kTackledTime = 1.f;
  static constexpr float kStealRange = 5.f;
  static constexpr int kContactRepeatSteps = 15;      // a resting ball is replayed this often
  static constexpr float kCatchSpeed = 30.f;           // below: catch / playable after an opponent
  static constexpr float kControlSpeed = 50.f;         // below: playable after a team-mate
  static constexpr float kThrowSpeed = 40.f;
  static constexpr float kHoldTime = 2.f;
  static constexpr float kAfterThrowTime = 1.f;
  static constexpr float kFlattenTime = 0.7f;
  static constexpr float kSideVolumeDiveTime = 0.8f;
  static constexpr float kSideJumpTime = 0.6f;
  static constexpr float kUpJumpTime = 0.5f;
  static constexpr float kJumpWindup = 0.05f;
  static constexpr float kBallTouchedMemory = 4.f;
  static constexpr int kDribbleDirections = 17;
  static constexpr std::array<float, kDribbleDirections> kDribbleAngles{
      0, -15, 15, -30, 30, -45, 45, 60, -60, 75, -75, 90, -90, 105, -105, 120, -120};
  static constexpr std::array<float, 6> kUserShotSpread{0, -4, 4, -8, 8, -2};

  // --- lifecycle (start-up runs at each activation) ---
  void OnEnable() override;
  // Body-contact pushes that ran out (see HandleBodyContact).
  void LateUpdate() override;
  // Lets go of a ball held in his hands: a hold cut short must not glue the ball to him.
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void RemapReferences(const engine::CloneMap& map) override;

  // --- movement and positioning ---
  // Ball relations every 0.1 s (restarts itself).
  engine::Sequence VarTimerUpdate10();
  // Predicted ball point every 0.25 s (restarts itself).
  engine::Sequence UpdateBallLagPosition();
  // Back to the kick-off place, standing, facing the centre spot.
  void ResetPlayer();

  // --- ball contact ---
  // One contact with the ball; sets the ball's velocity by the footballer's rules.
  void BallCollide(engine::Collider& ball);
  // Counts a computer dribble touch; forgets it 4 s later if someone else touched since.
  engine::Sequence BallTouched();

  // --- tackles and body contact ---
  // Starts a lunge unless the ball is out of play or held by a goalkeeper.
  void PerformTackle();
  engine::Sequence TackleSequence();
  // Run by the footballer that takes the ball; knocks `victim` down for 1 s.
  engine::Sequence TackledSequence(PlayerController* victim);
  // Clears `target`'s push 0.5 s later (what a contact schedules when more copies are
  // pending than ContactExpiries holds).
  engine::Sequence CollidingSequence(PlayerController* target);
  // Knock `victim` down, recorded as a knock-down (the sequence runs under this footballer).
  void KnockDown(PlayerController* victim);

  // --- goalkeeper ---
  engine::Sequence GoalkeeperBallAttention();
  engine::Sequence GoalkeeperDefendSequence();
  engine::Sequence GoalkeeperFlattenSequence();

  // --- helpers others use ---
  // The body model (the Animator's object); the only part of a footballer that turns.
  engine::Transform* BodyModel() const;
  // Face the body model along `dir` (world up); a zero direction leaves it as it is.
  void FaceBody(const engine::Vec3& dir);
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  // Name of the clip on the body model's base layer ("" without an animator).
  std::string_view CurrentClip() const;
  // On the user's side (HomePlayer == IsPlayerHome).
  bool IsUserSide() const;
  // This footballer's side has the ball (HomePlayer == IsHomeBall).
  bool OwnSideHasBall() const;
  engine::Vec3 Position() const;

  // Sequence names (StopSequences / counting in tests).
  static constexpr engine::SequenceName kVarTimerName{"VarTimerUpdate10"};
  static constexpr engine::SequenceName kBallLagName{"UpdateBallLagPosition"};
  static constexpr engine::SequenceName kWatchName{"GoalkeeperBallAttention"};
  static constexpr engine::SequenceName kDefendName{"GoalkeeperDefendSequence"};
  static constexpr engine::SequenceName kFlattenName{"GoalkeeperFlattenSequence"};
  static constexpr engine::SequenceName kTackleName{"TackleSequence"};
  static constexpr engine::SequenceName kTackledName{"TackledSequence"};
  // The push this footballer runs for itself, and the ones it runs for others.
  static constexpr engine::SequenceName kCollidingSelfName{"CollidingSequence"};
  static constexpr engine::SequenceName kCollidingOtherName{"CollidingSequenceOther"};
  static constexpr engine::SequenceName kBallTouchedName{"BallTouched"};

 private:
  // Movement decision helpers (PlayerControllerMovement.cpp).
  float UpdateFacing(const engine::Vec3& P, const engine::Vec3& L, float v,
                     std::string_view clip, float dt);
  void UpdateMovement(const engine::Vec3& P, float m, std::string_view clip, float dt);
  void UpdateHighlights();
  void UpdateNameLabel();
  void Move(const engine::Vec3& perSecond, float dt);
  // With measureRemaining, returns the angle still left between the body and the facing
  // after this frame's turn (0 when it was facing it already); otherwise 0.
  float TurnBodyTowards(const engine::Vec3& facing, float degreesPerSecond, float dt,
                        bool measureRemaining = false);
  engine::Vec3 OwnBench() const;
  engine::Vec3 JoystickDirection() const;
  engine::Vec3 PredictedBall(float lookAhead) const;
  // Ball contact helpers (PlayerControllerBall.cpp).
  void GoalkeeperContact(const engine::Vec3& V, float s);
  void UserContact(PlayerController* F1, PlayerController* F2);
  void ComputerContact(PlayerController* F1, PlayerController* F2);
  void PassAlong(float dx, float dz);
  void LeadPass(PlayerController* R);
  void Shoot(const engine::Vec3& aim, float power, float lift);
  void Dribble();
  // Normal and Hard: a shot through an open lane, a pass to the freest team-mate or a
  // clearance under pressure. False when none fits and the authored rules decide.
  bool ComputerPlaysSmart();
  PlayerController* FreestTeamMate() const;
  void ClearToTouch();
  void KickClear(const engine::Vec3& w, float speed);
  // Wide in attack, a lofted ball into the box; in his own half and unpressed, a long ball
  // to a team-mate up a wing. False when it does not fit.
  bool CrossIntoBox(const DifficultyRules& rules);
  bool LongBallToWing(const DifficultyRules& rules);
  // A pass into the space in front of the team-mate furthest up the pitch.
  bool ThroughBall(const DifficultyRules& rules);
  // A ball lofted to land near `aim`, turned at most `errorDeg` off it.
  void LoftBall(const engine::Vec3& aim, float errorDeg);
  // Normal and Hard: a fast ball from the other side meeting his body may be blocked,
  // deflected off at a fraction of its speed. True when he blocked it.
  bool BlocksBall(const engine::Vec3& V, float s);
  // ...and one slower than a shot may be read and taken instead.
  bool ReadsPass(float s);
  // A challenge, or a pressed defender meeting a ball moving with V, that only knocks it
  // away loose: towards touch, or behind near his own goal. True when it did.
  bool PokesLoose(const engine::Vec3& V);
  bool TurnsBehind(const engine::Vec3& V, float speed);
  void TouchedOff();
  bool OpponentBallInReach(float s) const;
  bool LaneOpen(const engine::Vec3& to, float width) const;
  void SetBallVelocity(const engine::Vec3& v);
  // Ends a running hold early: the ball is released where it is.
  void ReleaseHeldBall();
  void PlayKickSound();
  void HandleBodyContact(PlayerController& otherPlayer);
  // A trigger touch of either kind: pushes apart from another footballer's body, and says
  // whether the touch is the free ball's (nothing counts while tackled or the ball is out).
  bool TouchContact(engine::Collider& other);
  bool IsBall(const engine::Collider& c) const;
  bool BallHeldByOther() const;
  void ReportMissingSceneData();

  engine::Transform* body_ = nullptr;  // cached body model transform
  // The locomotion triggers fired every frame, looked up once per controller.
  engine::Animator::TriggerRef runTrigger_{"run"};
  engine::Animator::TriggerRef idleTrigger_{"idle"};
  engine::Animator::TriggerRef keeperIdleTrigger_{"goalkeeper-idle"};
  void SetTrigger(engine::Animator::TriggerRef& trigger);
  void ResetTrigger(engine::Animator::TriggerRef& trigger);
  // The heading of the last facing TurnBodyTowards was asked for: a footballer keeps the
  // same facing for frames on end (the ball direction is refreshed ten times a second).
  engine::Vec3 facingAsked_{0.f};
  engine::Heading facingHeading_;
  bool facingKnown_ = false;
  // The body's heading as the turn left it, while the body's rotation is still the one it
  // wrote (anything else that turns the body, a kick's facing, is read afresh); the turn's
  // step for its last rate and frame length.
  engine::Heading bodyHeading_;
  engine::Quat bodyWritten_ = engine::Identity();
  bool bodyHeadingKnown_ = false;
  engine::Heading::Step turnStep_;
  // A body left leaning (by a kick's facing) straightens the general way while it turns.
  float TurnLeaningBody(engine::Transform& body, const engine::Heading& target, float degreesPerSecond,
                        float dt, bool measureRemaining);
  float labelSize_ = 1.f;              // authored size of the name label when shown
  bool holding_ = false;               // GoalkeeperDefendSequence is running
  bool reportedMissing_ = false;       // missing scene data logged once

  // Every body contact clears both footballers' pushes kCollidingTime later: his own clear
  // (restarted by each contact of his) and one clear per contact for the other footballer
  // (never restarted, so each runs out and clears whatever push the other has by then).
  // They are kept as wake times and run out in LateUpdate, exactly when a timed sequence
  // started at the contact would have woken in the frame's sequence phase (nothing reads a
  // push in between); like such sequences they are dropped when his object goes inactive.
  struct ContactExpiry {
    double at = 0.0;   // scaled time of the wake, as Wait works it out
    long frame = 0;    // never in the frame of the contact
    PlayerController* target = nullptr;
  };
  struct ContactExpiries {
    static constexpr int kCapacity = 48;  // a crowd of four, contact every step for 0.5 s
    ContactExpiries() = default;
    // A copied footballer starts with no pending clears, as sequences are not copied.
    ContactExpiries(const ContactExpiries&) {}
    ContactExpiries& operator=(const ContactExpiries&) { return *this; }
    bool selfPending = false;
    ContactExpiry self;
    std::array<ContactExpiry, kCapacity> others;  // in order of their wake (a ring)
    int first = 0, count = 0;
  };
  ContactExpiries expiries_;
  static ContactExpiry ExpiryFromNow(PlayerController* target);
  static bool Due(const ContactExpiry& e);
  void DropExpiries();
};

}  // namespace game
