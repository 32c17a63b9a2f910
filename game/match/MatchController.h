// The one holder of a live match's state: possession, the user's footballer, which
// stoppage or restart is running, the shoot-out kick, and the scene references (rosters,
// ball, goals, restart points) every match routine reads. Lives on one scene object for
// the life of the scene; other components read and write its public fields directly.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "game/difficulty/ShootOutMind.h"
#include "game/match/MatchStatistics.h"
#include "game/scene/StadiumData.h"
#include "game/view/InterfaceIds.h"

namespace engine {
class GameObject;
class Transform;
class Rigidbody;
}  // namespace engine

namespace game {

class GameController;
class GUIManager;
class PlayerController;
class BallObject;

// Footballers per side; every roster list is a fixed array of this size.
inline constexpr int kRosterSize = 11;
using Roster = std::array<PlayerController*, kRosterSize>;

// Roster roles fixed by index.
inline constexpr int kGoalkeeperIndex = 0;
inline constexpr int kThrowInReceiverIndex = 1;  // also takes corners
inline constexpr int kThrowInTakerIndex = 4;
inline constexpr int kKickOffTakerIndex = kRosterSize - 1;

class MatchController : public engine::ComponentOf<MatchController> {
 public:
  // Ranks footballers: a roster index and its key. Rankings are stable sorts on `distance`.
  struct playerDistance {
    int playerID = 0;
    float distance = 0.f;
  };

  static inline MatchController* instance = nullptr;
  GameController* gameController = nullptr;
  GUIManager* guiManager = nullptr;
  bool PlayingMatch = false;
  bool IsHomeBall = false;
  bool GoToBanch = false;
  bool GoToExit = false;
  bool IsPlayerHome = false;
  bool IsGoalScored = false;
  bool IsBallExit = false;
  bool IsCorner = false;
  bool IsGoalkeeperBall = false;
  bool JustTackle = false;
  bool IsDribbling = false;
  bool IsShootPending = false;
  bool IsPassPending = false;
  bool PenaltyAuthorization = false;
  bool IsPenaltyShooting = false;
  bool FirstShootOK = false;
  bool ButtonPressureHold = false;
  int32_t PressureLevel = 0;  // 0 none, 1 press, 2 press hard
  int32_t PenaltyPlayerTargetID = 0;
  int32_t PenaltyCPUTargetID = 0;
  Roster HomeTeamPlayers{};
  Roster AwayTeamPlayers{};
  PlayerController* LastPlayerTouch = nullptr;
  PlayerController* LastPlayerPosse = nullptr;
  PlayerController* SelectedPlayer = nullptr;
  // Who actually struck the ball last (LastPlayerTouch names a team-mate after a
  // goalkeeper's contact). A goalkeeper never dives at a ball he has just kicked.
  PlayerController* LastBallStriker = nullptr;
  engine::Transform* BallTransform = nullptr;
  engine::Transform* HomeBanchTransform = nullptr;
  engine::Transform* AwayBanchTransform = nullptr;
  engine::Transform* ExitTransform = nullptr;
  // Touchlines at z = ±PitchHalfWidth: the stadium data's pitch, set by the scene builder.
  float PitchHalfWidth = StadiumData{}.halfWidth;
  // The goal lines at x = ±GoalLineX, goal mouths GoalHalfWidth either side of the middle
  // (the stadium data's goals).
  float GoalLineX = GoalData{}.lineX;
  float GoalHalfWidth = GoalData{}.halfWidth;
  // Point 0 is the goal's reference point; 2, 3 and 6 are the penalty targets.
  std::vector<engine::Transform*> HomeGoalTransform;  // the goal at negative x
  std::vector<engine::Transform*> AwayGoalTransform;  // the goal at positive x
  // 0 and 1 at the home goal line, 2 and 3 at the away goal line (see RestartPointIndex).
  std::array<engine::Transform*, 4> CornerTransform{};
  std::array<engine::Transform*, 4> GoalkickTransform{};
  std::array<engine::Transform*, 12> CelebrationTransform{};  // 0..10 the side, 11 the captain
  std::vector<engine::Transform*> PerfiladosTransform;
  std::vector<engine::Transform*> FotoTransform;
  engine::Transform* PenaltyShootTransform = nullptr;
  engine::GameObject* CelebrationScenaryObject = nullptr;
  int32_t PenaltyRound = 0;
  // A shoot-out kick is under way: from the aim until the kick is judged. Only a goal in
  // that window counts; a ball knocked in while the footballers walk off or wait for the
  // next aim does not.
  bool PenaltyKickLive = false;
  // This match's figures (shots, corners, possession, passes); reset by the match intro.
  MatchStatistics Statistics;
  // The computer's shoot-out choices at Normal and Hard (remembers the user's habits).
  ShootOutMind PenaltyMind;

  // --- lifecycle ---
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  // Counts live play time towards the possession of the side on the ball.
  void Update() override;
  // The result panel's figures (labels 150-159, interface object 30): written and shown at
  // half time and full time.
  void ShowStatistics(bool show);
  // --- goal banner and scorers (MatchControllerScreens.cpp) ---
  // "Name 23'" of a listed goal ("Name 23' o.g." for an own goal); "" without a scorer.
  std::string ScorerLine(const MatchStatistics::GoalRecord& goal) const;
  // The banner over play for the goal just listed (panel 65, label 211).
  void ShowGoalBanner();
  void HideGoalBanner();
  // Each side's scorers, one line a goal, on the result panel (labels 212, 213).
  void ShowScorers();

  // --- match state and selection ---
  void RunMatch();
  void StopMatch();
  // Kick-off placement; `isHomeBall` names the side that kicks off. IsHomeBall is untouched.
  void ResetPlayers(bool isHomeBall);
  // The stored difficulty for this kick-off: the sides' skill factors and, at Normal and
  // Hard, the footballers' start places varied a little.
  void ApplyDifficulty();
  static constexpr float kKickOffJitter = 2.f;
  void UpdateSelectedPlayer(bool changePlayer);
  void SelectPlayer(int playerID);                     // roster index of the user's side
  void SelectPlayer(PlayerController* playerController);  // a footballer of either side
  // Distance refresh every 0.1 s of scaled time, restarting itself.
  engine::Sequence UpdateClosestOpponent();
  // One pass of the refresh (also used by tests and the kick-off placement).
  void RefreshDistances();

  // --- spatial queries (read only) ---
  PlayerController* ClosestPlayerFromBall(bool homeTeam, bool tolerance) const;
  PlayerController* SecondClosestPlayerFromBall(bool homeTeam) const;
  PlayerController* FreestPlayerFromOpponents(bool homeTeam, PlayerController* thisPlayer,
                                              bool returnSecond) const;
  PlayerController* MinorAnglePlayer(bool homeTeam, engine::Vec3 initialDirection,
                                     engine::Vec3 currentPosition) const;
  engine::Vec3 MinorAngleGoalTarget(bool homeTeam, engine::Vec3 initialDirection,
                                    engine::Vec3 currentPosition) const;

  // --- goals and restarts (reported once by BallObject) ---
  void GoalScored(bool isHomeGoal);
  void BallSideExit(engine::Vec3 exitPosition);
  void BallBottomExit(bool isHomeSide, engine::Vec3 exitPosition);
  engine::Sequence GoalScoredSequence(bool isHomeGoal);
  engine::Sequence BallSideExitSequence(engine::Vec3 exitPosition);
  engine::Sequence BallBottomExitSequence(bool isHomeSide, engine::Vec3 exitPosition);
  // The trophy ceremony: stands, poses and the trophy lift. Choosing the winner, dressing
  // the sides and the captain from the team record arrive with the tournament.
  engine::Sequence CelebrationInit(bool isTesting);

  // --- control buttons (bound to the match controls; the bot presses them too) ---
  void ButtonPassClick();
  void ButtonShootClick();
  void ButtonTackleClick();
  void ButtonChangePlayerClick();
  void ButtonSpeedDribblingClick();
  void ButtonSpeedDribblingRelease();
  void ButtonPressureClick(bool isDouble);
  void ButtonPressureRelease();
  engine::Sequence ResetPass();
  engine::Sequence ResetShoot();
  engine::Sequence ResetTackleButton();
  engine::Sequence ButtonPressureReleaseSequence();
  // Command captions (labels 28-30) for the side that touched last; called after each touch.
  void UpdateTextCommandButtons();
  // Pause: panel 29, time scale 0, crowd paused, interstitial. Resume: time scale 0.65.
  void ButtonPauseClick();
  void ButtonUnpauseClick();

  // --- penalty shoot-out (MatchControllerPenalty.cpp) ---
  engine::Sequence PenaltyInit();
  void PositionPenaltyObjects();
  // The user's aim, positionID 0..2 -> targets 2, 6, 3; ignored unless an aim is awaited.
  void ButtonPenaltyClick(int32_t positionID);
  engine::Sequence PerformPenalty();
  engine::Sequence GoalPenaltyScoredSequence();
  // A goal reported while IsPenaltyShooting: credited by the kick's parity.
  void PenaltyGoalScored();

  // Shoot-out rules (pure, shared with tests). Kick r is home's when r is even.
  static constexpr int kRegularPenaltyKicks = 10;  // five a side
  static bool PenaltyHomeKicks(int kick) { return kick % 2 == 0; }
  // Roster index of the kicker of kick r: 10 - r for the first eleven kicks; then pairs
  // go on down each roster from index 0: 10, 9, ... and round again.
  static int PenaltyKickerIndex(int kick);
  // Aim button -> goal point index (2, 6, 3); any other id keeps `current`.
  static int32_t PenaltyTargetForButton(int32_t positionID, int32_t current);
  // Dive points keep this share of their z: 0.7 when the user plays home, else 0.9.
  static float PenaltyReachFactor(bool userPlaysHome) { return userPlaysHome ? 0.7f : 0.9f; }
  // After `kicksTaken` kicks at home:away, is the shoot-out decided?
  static bool PenaltyShootOutOver(int kicksTaken, int32_t homeScore, int32_t awayScore);
  // The marker image of kick r.
  static int PenaltyMarkerImage(int kick) { return kImagePenaltyMarkerFirst + kick % kImagePenaltyMarkers; }
  // The computer's target: away from `playerTarget` (one of the other two, by `draw` 0/1)
  // when the user kicks or for the computer's first two kicks, else the user's dive.
  static int32_t PenaltyComputerTarget(bool userKicks, int kick, int32_t playerTarget, int draw);

  // The user's side has the ball (the buttons act in attack).
  bool IsUserAttacking() const { return IsPlayerHome == IsHomeBall; }
  // The ball is in play: the match is on, and no goal, exit or goalkeeper's hold stops it.
  bool IsLivePlay() const { return PlayingMatch && !IsGoalScored && !IsBallExit && !IsGoalkeeperBall; }
  // In live play the steered footballer last touched the ball and is still at it (within
  // kOnBallDistance): a pass or shot pressed now is his.
  static constexpr float kOnBallDistance = 3.f;
  bool IsSteeredOnBall() const;

  // --- helpers shared by the match code ---
  Roster& TeamPlayers(bool homeTeam) { return homeTeam ? HomeTeamPlayers : AwayTeamPlayers; }
  const Roster& TeamPlayers(bool homeTeam) const {
    return homeTeam ? HomeTeamPlayers : AwayTeamPlayers;
  }
  // Goal the side attacks / defends (point arrays).
  const std::vector<engine::Transform*>& AttackedGoal(bool homeTeam) const {
    return homeTeam ? AwayGoalTransform : HomeGoalTransform;
  }
  const std::vector<engine::Transform*>& DefendedGoal(bool homeTeam) const {
    return homeTeam ? HomeGoalTransform : AwayGoalTransform;
  }
  // Roster index of a footballer in his side, or -1.
  int RosterIndex(const PlayerController* p) const;
  // Restart point (corner / goal kick) for a goal line and the exit's side of the pitch.
  static int RestartPointIndex(bool homeGoalLine, float exitZ);
  engine::Rigidbody* ballRigidbody() const { return ballBody_; }
  BallObject* ballObject() const { return ballObject_; }
  engine::Vec3 BallPosition() const;
  engine::Vec3 BallVelocity() const;
  void StopBall();

  // Fixed waits of the goal and restart sequences (scaled seconds).
  static constexpr float kGoalCelebrationWait = 0.5f;
  static constexpr float kGoalReplayWait = 3.f;
  static constexpr float kGoalKickOffWait = 2.f;
  static constexpr float kGoalControlsWait = 0.75f;
  static constexpr float kRestartSignalWait = 1.f;
  static constexpr float kThrowInHoldWait = 2.f;
  static constexpr float kThrowInReleaseWait = 0.2f;
  static constexpr float kThrowInRecoverWait = 1.f;
  static constexpr float kBottomExitSetWait = 3.5f;
  static constexpr float kThrowInSpeed = 30.f;
  static constexpr float kDistanceRefreshPeriod = 0.1f;
  static constexpr float kCommandLifetime = 3.f;   // pass / shot requests
  static constexpr float kTackleLockTime = 3.5f;
  static constexpr float kPressureReleaseWait = 3.f;

 private:
  // The ball-chaser queries are asked by every footballer ten times a second, mostly in the
  // same frame with the same inputs. Each keeps its last answer with what it was computed
  // from: the target point, the last toucher's value, possession, the roster, every
  // footballer's pose (as transform versions: his own, and the chain of the parent the
  // side shares; a side without one shared parent is not cached) and distance from his
  // goal. A copy starts empty.
  struct RankQueryCache {
    bool valid = false;
    bool hasBall = false;
    float reference = 0.f;
    engine::Vec3 target{0.f};
    const engine::Transform* parent = nullptr;
    engine::PoseStamp parentPose;
    Roster roster{};
    std::array<uint64_t, kRosterSize> versions{};
    std::array<float, kRosterSize> fromDefenseGoal{};
    PlayerController* result = nullptr;
    RankQueryCache() = default;
    RankQueryCache(const RankQueryCache&) {}
    RankQueryCache& operator=(const RankQueryCache&) {
      valid = false;
      return *this;
    }
  };
  mutable RankQueryCache closestCache_[2][2];  // [homeTeam][tolerance]
  mutable RankQueryCache secondCache_[2];      // [homeTeam]

  void BindBall();
  engine::Rigidbody* ballBody_ = nullptr;
  BallObject* ballObject_ = nullptr;
};

}  // namespace game
