// Goals, throw-ins, corners and goal kicks: the ball reports once (BallObject), these
// sequences stop it, place the taker and the ball, play the signals and hand play back
// after fixed waits. Open play is never stopped here; the flags freeze the clock and the
// footballers for exactly the sequence's duration.
#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Joystick.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/match/RefereeController.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/tournament/TournamentStore.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

using engine::Vec3;

namespace {

constexpr int kCameraFollowView = 0;
// Selected together with tempPosition and tempRotation, which GoalScoredSequence fills in for the
// replay.
constexpr int kCameraReplayView = 99;
constexpr float kReplayDistance = 3.5f;
// Throw-in places, from the touchline: the thrower just outside, the receiver well inside.
constexpr float kThrowerOutside = 0.7f;
// With the thrower 0.7 outside the line and the receiver 8 inside it, the two start 8.7 apart.
constexpr float kReceiverInside = 8.f;

engine::Animator* Body(PlayerController* p) { return p ? p->playerAnimator : nullptr; }

// A missing footballer or one without an animator is skipped silently, which lets the loops below
// pass roster slots without testing them.
void Trigger(PlayerController* p, std::string_view name) {
  if (engine::Animator* a = Body(p)) a->SetTrigger(name);
}
void Untrigger(PlayerController* p, std::string_view name) {
  if (engine::Animator* a = Body(p)) a->ResetTrigger(name);
}

// Turn a footballer's body model (never his root) to look at a point on the ground plane.
void FaceTowards(PlayerController* p, const Vec3& target) {
  engine::Animator* a = Body(p);
  if (!a) return;
  // The height difference is dropped so that the body turns without tilting. When both stand on
  // the same spot no heading is left, and the old rotation is kept.
  Vec3 d = target - p->transform->position();
  d.y = 0.f;
  if (!engine::IsZero(d)) a->transform->SetRotation(engine::LookRotation(d));
}

}  // namespace

// isHomeGoal names the side that is credited, not the side that touched the ball last. Statistics,
// score and event are settled here at once; the sequence started at the end handles just the
// celebration and the restart.
void MatchController::GoalScored(bool isHomeGoal) {
  // Returning here keeps shoot-out goals out of the match statistics, the match score and the
  // event record.
  if (IsPenaltyShooting) {
    PenaltyGoalScored();  // credited by the kick's parity, whatever the ball did
    return;
  }
  FirstShootOK = false;
  Statistics.Goal(isHomeGoal);
  if (gameController) {
    if (isHomeGoal)
      ++gameController->HomeScore;
    else
      ++gameController->AwayScore;
    gameController->UpdateScoreBoard();
  }
  // The scoring side and the toucher's side are passed separately, so an own goal can be told
  // apart: a home goal off an away defender gives true for the first and false for the second.
  // Without a toucher the scoring side stands in.
  MatchEvents::Record(MatchEventType::Goal, isHomeGoal, RosterIndex(LastPlayerTouch),
                      LastPlayerTouch ? LastPlayerTouch->HomePlayer : isHomeGoal);
  StartSequence(GoalScoredSequence(isHomeGoal), "GoalScoredSequence");
}

engine::Sequence MatchController::GoalScoredSequence(bool isHomeGoal) {
  // Stays raised through all four waits, until the controls are back and the last wait has run
  // out.
  IsGoalScored = true;
  Roster& scorers = TeamPlayers(isHomeGoal);
  Roster& conceders = TeamPlayers(!isHomeGoal);
  for (int i = 0; i < kRosterSize; ++i) {
    PlayerController* s = scorers[static_cast<size_t>(i)];
    Untrigger(s, "idle");
    Untrigger(s, "run");
    char name[16];
    // The longest name, such as "celebrate-5", takes 11 characters and the terminator, which fits
    // the 16 bytes.
    std::snprintf(name, sizeof name, "celebrate-%d", engine::Random::Range(3, 5));
    Trigger(s, name);
    PlayerController* c = conceders[static_cast<size_t>(i)];
    // A goalkeeper still in his dive or jump is left to finish that movement.
    if (c && !c->IsGoalkeeperSideJumping && !c->IsGoalkeeperUpJumping) Trigger(c, "suffering");
  }
  if (gameController) {
    gameController->PlaySound(kSoundGoal);
    gameController->PlaySound(kSoundWhistleStart);
    gameController->PlayGoalParticles();
  }
  if (guiManager) guiManager->DisablePanel(kPanelMatchControls);
  engine::Joystick::SwitchIn(scene(), false);
  co_await engine::Wait{kGoalCelebrationWait};

  // Replay pose on the last toucher (an own goal shows the defender).
  SmoothFollow* camera = gameController ? gameController->cameraSmoothFollow : nullptr;
  if (camera && LastPlayerTouch) {
    const Vec3 pos = LastPlayerTouch->transform->position();
    engine::Animator* body = Body(LastPlayerTouch);
    // The body model's heading is preferred because FaceTowards turns the body and leaves the root
    // alone, so the root may point elsewhere.
    const Vec3 fwd = body ? body->transform->forward() : LastPlayerTouch->transform->forward();
    // The camera stands in front of the footballer and looks back at a point 1 above his position.
    // For one at (10, 1, 0) facing +x it goes to (13.5, 1, 0), and the look vector is (-3.5, 1,
    // 0): backwards and slightly up.
    camera->tempPosition = pos + kReplayDistance * fwd;
    const Vec3 look = pos + Vec3(0.f, 1.f, 0.f) - camera->tempPosition;
    camera->tempRotation = engine::LookRotation(look, engine::Up());
    camera->positionID = kCameraReplayView;
  }
  co_await engine::Wait{kGoalReplayWait};

  if (camera) {
    // Leaving the replay view also needs the position put back, or the follow view would start
    // from the replay spot.
    camera->positionID = kCameraFollowView;
    camera->transform->SetPosition(camera->initialPosition);
  }
  StopBall();
  // The argument is the conceding side: after a home goal it is false, meaning away.
  ResetPlayers(!isHomeGoal);
  if (gameController && gameController->RefereeParent)
    if (auto* referee = gameController->RefereeParent->GetComponent<RefereeController>())
      referee->ResetPosition();
  for (int i = 0; i < kRosterSize; ++i) {
    for (PlayerController* p : {HomeTeamPlayers[static_cast<size_t>(i)], AwayTeamPlayers[static_cast<size_t>(i)]}) {
      // The pending run trigger is withdrawn first, so that it cannot compete with the idle one
      // set next.
      Untrigger(p, "run");
      Trigger(p, "idle");
    }
  }
  if (guiManager) guiManager->DisablePanel(kPanelGoalBanner);
  if (gameController) gameController->PlaySound(kSoundWhistleStart);
  co_await engine::Wait{kGoalKickOffWait};

  if (guiManager) guiManager->EnablePanel(kPanelMatchControls);
  engine::Joystick::SwitchIn(scene(), true);
  co_await engine::Wait{kGoalControlsWait};

  IsGoalScored = false;
  // The ball's report stays latched from the goal until here; clearing it lets the next goal or
  // exit be reported.
  if (ballObject_) ballObject_->JustCollide = false;
}

void MatchController::BallSideExit(Vec3 exitPosition) {
  // In the shoot-out the next kick's placement puts the ball back; a restart would move
  // the ball and a goalkeeper after that placement.
  if (IsPenaltyShooting) return;
  // Raised before the sequence starts and lowered at the moment of the throw, not when the
  // sequence ends.
  IsBallExit = true;
  Statistics.BallOut();
  StartSequence(BallSideExitSequence(exitPosition), "BallSideExitSequence");
}

engine::Sequence MatchController::BallSideExitSequence(Vec3 exitPosition) {
  // The sign picks the touchline. An exit at exactly z = 0 counts as the negative side.
  const float s = exitPosition.z > 0.f ? 1.f : -1.f;
  if (gameController) gameController->PlaySound(kSoundWhistleStart);
  // The throw goes against the last toucher: after an away touch HomePlayer is false, so home
  // throws. With no toucher it goes to the side that does not have the ball.
  const bool throwingHome = LastPlayerTouch ? !LastPlayerTouch->HomePlayer : !IsHomeBall;
  IsHomeBall = throwingHome;
  MatchEvents::Record(MatchEventType::ThrowIn, throwingHome, kThrowInTakerIndex);
  co_await engine::Wait{kRestartSignalWait};

  Roster& side = TeamPlayers(throwingHome);
  PlayerController* taker = side[kThrowInTakerIndex];
  PlayerController* receiver = side[kThrowInReceiverIndex];
  StopBall();
  // On the negative side s is -1, so with a half width W the ball lies at -W, the taker at -(W +
  // 0.7) and the receiver at -(W - 8). All three share the x of the exit.
  if (BallTransform) BallTransform->SetPosition(Vec3(exitPosition.x, 0.5f, PitchHalfWidth * s));
  // Both roster slots used here must be filled.
  taker->transform->SetPosition(Vec3(exitPosition.x, 1.f, (PitchHalfWidth + kThrowerOutside) * s));
  receiver->transform->SetPosition(Vec3(exitPosition.x, 1.f, (PitchHalfWidth - kReceiverInside) * s));
  // The two flags are released at different times: the receiver's as the ball is thrown, so that
  // he can play it, the taker's after the recovery wait.
  taker->IsSideExitPlayer = true;
  receiver->IsSideExitPlayer = true;
  Untrigger(receiver, "run");
  Trigger(receiver, "idle");
  Untrigger(taker, "idle");
  Trigger(taker, "lateral-idle");
  FaceTowards(taker, receiver->transform->position());
  if (ballObject_) {
    ballObject_->ParentTransform = taker->GoalkeeperBallParent;
    // Without a hand transform to follow, the ball stays on the touchline until the throw.
    ballObject_->FollowParent = taker->GoalkeeperBallParent != nullptr;
  }
  co_await engine::Wait{kThrowInHoldWait};

  // Aimed again because the positions may have changed during the hold.
  FaceTowards(taker, receiver->transform->position());
  Trigger(taker, "lateral-cobra");
  co_await engine::Wait{kThrowInReleaseWait};

  // The ball must stop following the hand before it gets its velocity, or it would still be tied
  // to the taker.
  if (ballObject_) ballObject_->FollowParent = false;
  const Vec3 dir = receiver->transform->position() - taker->transform->position();
  // Dividing by a length near zero would give an unusable direction. If the two stand on one spot
  // the vector is zero and the ball gets no speed.
  const Vec3 unit = glm::length(dir) > 1e-5f ? dir / glm::length(dir) : Vec3(0.f);
  if (ballBody_) ballBody_->SetVelocity(kThrowInSpeed * unit);
  LastBallStriker = taker;
  // From here play is live again: a new exit can be reported, although the taker is still held for
  // kThrowInRecoverWait.
  if (ballObject_) ballObject_->JustCollide = false;
  receiver->IsSideExitPlayer = false;
  IsBallExit = false;
  co_await engine::Wait{kThrowInRecoverWait};

  taker->IsSideExitPlayer = false;
}

void MatchController::BallBottomExit(bool isHomeSide, Vec3 exitPosition) {
  // In the shoot-out the next kick's placement puts the ball back; a restart would move
  // the ball and a goalkeeper after that placement.
  if (IsPenaltyShooting) return;
  IsBallExit = true;
  Statistics.BallOut();
  StartSequence(BallBottomExitSequence(isHomeSide, exitPosition), "BallBottomExitSequence");
}

engine::Sequence MatchController::BallBottomExitSequence(bool isHomeSide, Vec3 exitPosition) {
  if (gameController) gameController->PlaySound(kSoundWhistleStart);
  // A corner when the side whose goal line it is touched last.
  const bool lastHome = LastPlayerTouch ? LastPlayerTouch->HomePlayer : !IsHomeBall;
  // isHomeSide tells whose goal line was crossed. Over the home line, a last touch by home gives
  // away a corner; a last touch by away gives home a goal kick.
  const bool corner = isHomeSide == lastHome;
  if (corner) {
    IsCorner = true;
    // Credited to the side that takes the corner, the opponents of the side whose line it is.
    Statistics.Corner(!isHomeSide);
  }
  IsHomeBall = !isHomeSide;
  // The index recorded is that of the taker placed below: the kThrowInReceiverIndex footballer for
  // a corner, the goalkeeper for a goal kick.
  MatchEvents::Record(corner ? MatchEventType::Corner : MatchEventType::GoalKick,
                      corner ? !isHomeSide : isHomeSide, corner ? kThrowInReceiverIndex : kGoalkeeperIndex);
  co_await engine::Wait{kRestartSignalWait};

  StopBall();
  // One index serves both the corner and the goal kick points, so the two arrays must keep the
  // same order.
  const int k = RestartPointIndex(isHomeSide, exitPosition.z);
  if (corner) {
    engine::Transform* point = CornerTransform[static_cast<size_t>(k)];
    // A missing point puts the ball at the middle of the pitch instead of failing.
    const Vec3 spot = point ? point->position() : Vec3(0.f, 0.5f, 0.f);
    if (BallTransform) BallTransform->SetPosition(spot);
    PlayerController* taker = TeamPlayers(!isHomeSide)[kThrowInReceiverIndex];
    // The taker stands 1 further out in z than the ball, on the side where it went out. Here z = 0
    // counts as the positive side, unlike in BallSideExitSequence.
    taker->transform->SetPosition(spot + (exitPosition.z >= 0.f ? Vec3(0.f, 1.f, 1.f) : Vec3(0.f, 1.f, -1.f)));
    taker->PassOnFirstTouch = true;
  } else {
    engine::Transform* point = GoalkickTransform[static_cast<size_t>(k)];
    const Vec3 spot = point ? point->position() : Vec3(0.f, 0.5f, 0.f);
    if (BallTransform) BallTransform->SetPosition(spot);
    PlayerController* keeper = TeamPlayers(isHomeSide)[kGoalkeeperIndex];
    // The goalkeeper stands 2 behind the ball, towards his own goal: -x for home, +x for away.
    keeper->transform->SetPosition(spot + (isHomeSide ? Vec3(-2.f, 0.61f, 0.f) : Vec3(2.f, 0.61f, 0.f)));
    keeper->PassOnFirstTouch = true;
    Untrigger(keeper, "run");
    Trigger(keeper, "idle");
  }
  co_await engine::Wait{kBottomExitSetWait};

  // Both kinds of restart end here, so IsCorner is lowered even when it was not raised.
  IsBallExit = false;
  IsCorner = false;
  if (ballObject_) ballObject_->JustCollide = false;
}

engine::Sequence MatchController::CelebrationInit(bool isTesting) {
  // Models are generated once; the short wait comes before anything below poses or moves the
  // footballers.
  if (gameController && !gameController->playerGenerated) {
    gameController->GenerateFootballerModels();
    co_await engine::Wait{0.1f};
  }
  for (int i = 0; i < kRosterSize; ++i) {
    if (HomeTeamPlayers[static_cast<size_t>(i)]) HomeTeamPlayers[static_cast<size_t>(i)]->gameObject->SetActive(true);
    if (AwayTeamPlayers[static_cast<size_t>(i)]) AwayTeamPlayers[static_cast<size_t>(i)]->gameObject->SetActive(true);
  }
  // The team must be chosen before PlayerCustomization is called and before the captain is looked
  // up, as the lookup reads CurrentHomeTeamID.
  if (gameController && !isTesting) {
    // The cup celebrates the winner of the final, the league the tournament team; the
    // developer's test has chosen its team already.
    gameController->CurrentHomeTeamID = gameController->IsCupConfiguration()
                                            ? gameController->GetWinnerTeamID(tournament::kFinalMatch)
                                            : gameController->TournamentTeamID;
    gameController->CurrentAwayTeamID = 1;
  }
  if (gameController) gameController->PlayerCustomization();
  if (gameController && gameController->cameraSmoothFollow) gameController->cameraSmoothFollow->positionID = 1;
  if (CelebrationScenaryObject) CelebrationScenaryObject->SetActive(true);
  // One fixed celebration per roster index, with neighbours differing. The table holds 15 entries,
  // of which the loop uses the first kRosterSize.
  static constexpr int kCelebrations[] = {2, 4, 3, 5, 4, 2, 3, 5, 2, 4, 5, 2, 4, 3, 5};
  for (int i = 0; i < kRosterSize; ++i) {
    PlayerController* h = HomeTeamPlayers[static_cast<size_t>(i)];
    engine::Transform* stand = CelebrationTransform[static_cast<size_t>(i)];
    // A footballer without a stand stays where he is and does not celebrate.
    if (!h || !stand) continue;
    h->IsCelebrating = true;
    h->transform->SetPosition(stand->position());
    // The root takes the stand's position and the body model its rotation, the same split as in
    // FaceTowards.
    if (engine::Animator* body = Body(h)) body->transform->SetRotation(stand->rotation());
    Untrigger(h, "idle");
    Untrigger(h, "goalkeeper-idle");
    char name[16];
    std::snprintf(name, sizeof name, "celebrate-%d", kCelebrations[i]);
    Trigger(h, name);
  }
  // The captain of the team record lifts the trophy.
  int captainIndex = 0;
  if (gameController)
    if (const TeamDataObject* team = gameController->TeamData(gameController->CurrentHomeTeamID))
      captainIndex = team->PlayerCaptainID;
  // A captain ID outside the roster falls back to index 0, as does a missing team record, so the
  // lookup below stays within the array.
  if (captainIndex < 0 || captainIndex >= kRosterSize) captainIndex = 0;
  PlayerController* captain = HomeTeamPlayers[static_cast<size_t>(captainIndex)];
  // Entry 11 comes after the stands of the eleven footballers (0 to 10) and is the captain's own.
  // The loop above has already placed him, so this moves him a second time.
  if (captain && CelebrationTransform[11]) {
    captain->transform->SetPosition(CelebrationTransform[11]->position());
    if (engine::Animator* body = Body(captain)) body->transform->SetRotation(CelebrationTransform[11]->rotation());
    // The prefix alone takes 14 characters, so 24 bytes leave room for a number of up to nine
    // characters and the terminator.
    char name[24];
    std::snprintf(name, sizeof name, "levantar-taca-%d", gameController ? gameController->TrophyID : 0);
    Trigger(captain, name);
  }
  for (int i = 0; i < kRosterSize; ++i) {
    PlayerController* a = AwayTeamPlayers[static_cast<size_t>(i)];
    // PerfiladosTransform may hold fewer points than there are footballers; those without a point
    // keep their place.
    if (a && static_cast<size_t>(i) < PerfiladosTransform.size() && PerfiladosTransform[static_cast<size_t>(i)])
      a->transform->SetPosition(PerfiladosTransform[static_cast<size_t>(i)]->position());
  }
  co_await engine::Wait{1.f};
}

}  // namespace game
