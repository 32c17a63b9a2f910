// MatchController: the penalty shoot-out at the home side's goal. Kicks alternate, home
// first; five each with early termination, then, while level, pairs of kicks until one
// side leads after both have kicked. The user aims his kicks and his goalkeeper's dives
// through the aim buttons; the computer's choice follows a fixed rule.
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "game/flow/GUIManager.h"
#include "game/difficulty/Difficulty.h"
#include "game/flow/GameController.h"
#include "game/lang/TextTable.h"
#include "game/match/MatchController.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

namespace {

using engine::Vec3;
using engine::Vec4;

constexpr int32_t kViewPenalty = 2;

constexpr Vec4 kMarkerWhite{1.f, 1.f, 1.f, 1.f};
constexpr Vec4 kMarkerGreen{0.f, 1.f, 0.f, 1.f};
constexpr Vec4 kMarkerRed{1.f, 0.f, 0.f, 1.f};
// Squared RGBA distance under which a marker counts as green.
constexpr float kSameColour = 9.9999994e-11f;

constexpr int32_t kPenaltyTargets[3] = {2, 6, 3};
constexpr int32_t kTargetRight = 2;
constexpr int32_t kTargetLeft = 3;

const Vec3 kKickerOffset{4.f, 0.7f, -4.f};
const Vec3 kKeeperOffset{-12.f, 0.7f, 0.f};
const Vec3 kCentreSpot{0.f, 0.7f, 0.f};
const Vec3 kStandAside{0.f, 1.f, 0.f};

engine::Image* Marker(GUIManager* gui, int imageID) {
  return gui ? gui->ImageAt(imageID) : nullptr;
}

// The aim buttons come up with the prompt that says whose turn it is.
void ShowAim(GUIManager* gui, bool userKicks) {
  if (!gui) return;
  gui->UpdateLabelText(kLabelPenaltyPrompt,
                       TextTable::Get(userKicks ? "PenaltyPromptKick" : "PenaltyPromptSave"));
  gui->EnablePanel(kPanelPenaltyAim);
}

void WhitenMarkers(GUIManager* gui) {
  for (int k = 0; k < kImagePenaltyMarkers; ++k)
    if (engine::Image* m = Marker(gui, kImagePenaltyMarkerFirst + k)) m->color = kMarkerWhite;
}

float Distance2(const Vec4& a, const Vec4& b) {
  const Vec4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w;
}

void Place(PlayerController* p, const Vec3& at) {
  if (p) p->transform->SetPosition(at);
}

}  // namespace

int MatchController::PenaltyKickerIndex(int kick) {
  if (kick <= kRegularPenaltyKicks) return kRosterSize - 1 - kick;  // 10 .. 1, then 0
  // Sudden death: each side goes on down its roster from index 0: 0, 10, 9, ... 1, 0, ...
  const int pair = (kick - kRegularPenaltyKicks) / 2;
  const int step = pair % kRosterSize;
  return step == 0 ? 0 : kRosterSize - step;
}

int32_t MatchController::PenaltyTargetForButton(int32_t positionID, int32_t current) {
  return positionID >= 0 && positionID < 3 ? kPenaltyTargets[positionID] : current;
}

bool MatchController::PenaltyShootOutOver(int kicksTaken, int32_t homeScore, int32_t awayScore) {
  const int e = kicksTaken;
  if (e > kRegularPenaltyKicks) return e % 2 == 0 && homeScore != awayScore;
  int homeLeft = 0, awayLeft = 0;
  if (e % 2 == 0) {
    homeLeft = awayLeft = 5 - e / 2;
  } else {
    const int r = e - 1;
    homeLeft = 5 - (r + 2) / 2;
    awayLeft = 5 - r / 2;
  }
  return homeLeft < awayScore - homeScore || awayLeft < homeScore - awayScore;
}

int32_t MatchController::PenaltyComputerTarget(bool userKicks, int kick, int32_t playerTarget, int draw) {
  if (!userKicks && kick > 3) return playerTarget;
  int32_t rest[3];
  int n = 0;
  for (int32_t t : kPenaltyTargets)
    if (t != playerTarget) rest[n++] = t;
  // An out-of-set player target leaves three candidates; 0 or 1 still picks among them.
  return rest[draw != 0 ? 1 : 0];
}

engine::Sequence MatchController::PenaltyInit() {
  if (!gameController) gameController = GameController::instance;
  if (!guiManager) guiManager = GUIManager::instance;
  GameController* gc = gameController;
  if (gc) gc->PlaySound(kSoundWhistleEnd);
  GoToBanch = true;
  if (guiManager) {
    guiManager->DisablePanel(kPanelScoreboard);
    guiManager->DisablePanel(kPanelMatchControls);
  }
  if (engine::Joystick* js = engine::Joystick::Find(*scene())) js->Disable();
  StopMatch();
  StopBall();
  if (BallTransform) BallTransform->SetPosition(Vec3(0.f, 0.5f, 0.f));
  PenaltyRound = 0;
  PenaltyKickLive = false;
  if (gc) gc->HomePenaltyScore = gc->AwayPenaltyScore = 0;
  WhitenMarkers(guiManager);
  co_await engine::Wait{1.f};
  IsPenaltyShooting = true;
  GoToBanch = false;
  if (guiManager) guiManager->EnablePanel(kPanelCurtain);
  co_await engine::Wait{0.5f};
  if (gc && gc->cameraSmoothFollow) gc->cameraSmoothFollow->positionID = kViewPenalty;
  PositionPenaltyObjects();
  co_await engine::Wait{1.f};
  if (guiManager) guiManager->DisablePanel(kPanelCurtain);
  co_await engine::Wait{1.f};
  ShowAim(guiManager, PenaltyHomeKicks(PenaltyRound) == IsPlayerHome);
  if (guiManager) guiManager->EnablePanel(kPanelShootOut);
  if (gc) gc->PlaySound(kSoundWhistleEnd);
  PenaltyAuthorization = true;
}

void MatchController::PositionPenaltyObjects() {
  const int r = PenaltyRound;
  const bool homeKicks = PenaltyHomeKicks(r);
  Roster& kicking = TeamPlayers(homeKicks);
  Roster& keeping = TeamPlayers(!homeKicks);
  const Vec3 spot = PenaltyShootTransform ? PenaltyShootTransform->position() : Vec3(0.f);

  StopBall();
  if (BallTransform) BallTransform->SetPosition(spot);
  // A kick that went out or in has left the ball's report latched; each kick reports anew.
  if (ballObject_) ballObject_->JustCollide = false;

  // The keeping side's previous kicker stands aside (index 5 before the first kick).
  const int previous = r == 0 ? 5 : PenaltyKickerIndex(r - 1);
  Place(keeping[static_cast<size_t>(previous)], kStandAside);

  PlayerController* kicker = kicking[static_cast<size_t>(PenaltyKickerIndex(r))];
  if (kicker) {
    kicker->ResetPlayer();
    if (kicker->PlayerName) kicker->PlayerName->characterSize = 0.f;
    Place(kicker, spot + kKickerOffset);
  }
  PlayerController* keeper = keeping[kGoalkeeperIndex];
  if (keeper) {
    keeper->ResetPlayer();
    Place(keeper, spot + kKeeperOffset);
    keeper->FaceBody(Vec3(1.f, 0.f, 0.f));
  }
  // The kicking side's goalkeeper waits at the centre spot, unless he takes this kick
  // himself (sudden death): then he stands where every kicker starts.
  if (kicking[kGoalkeeperIndex] != kicker) Place(kicking[kGoalkeeperIndex], kCentreSpot);
}

void MatchController::ButtonPenaltyClick(int32_t positionID) {
  if (!PenaltyAuthorization) return;
  PenaltyAuthorization = false;
  if (guiManager) guiManager->DisablePanel(kPanelPenaltyAim);
  PenaltyPlayerTargetID = PenaltyTargetForButton(positionID, PenaltyPlayerTargetID);
  StartSequence(PerformPenalty(), "PerformPenalty");
}

engine::Sequence MatchController::PerformPenalty() {
  GameController* gc = gameController ? gameController : GameController::instance;
  const int r = PenaltyRound;
  const bool homeKicks = PenaltyHomeKicks(r);
  const bool userKicks = homeKicks == IsPlayerHome;
  PlayerController* kicker = TeamPlayers(homeKicks)[static_cast<size_t>(PenaltyKickerIndex(r))];
  if (kicker) kicker->IsShootingPenalty = true;
  PenaltyKickLive = true;
  const DifficultyRules& rules = Difficulty::Rules();
  if (rules.fairShootOut) {
    // Chosen as if before the user's choice: his aim of this kick is only learnt after.
    const int draw = engine::Random::Range(0, 2);
    const float lean = engine::Random::Range(0.f, 1.f);
    PenaltyCPUTargetID = userKicks ? PenaltyMind.KeeperDive(rules, draw, lean) : PenaltyMind.KickerAim(rules, draw, lean);
    if (userKicks)
      PenaltyMind.UserKicked(PenaltyPlayerTargetID);
    else
      PenaltyMind.UserDived(PenaltyPlayerTargetID);
  } else {
    PenaltyCPUTargetID = PenaltyComputerTarget(userKicks, r, PenaltyPlayerTargetID, engine::Random::Range(0, 1));
  }
  co_await engine::Wait{1.f};

  PlayerController* keeper = TeamPlayers(!homeKicks)[kGoalkeeperIndex];
  const int32_t keeperTarget = userKicks ? PenaltyCPUTargetID : PenaltyPlayerTargetID;
  if (keeper) {
    keeper->ResetTrigger("goalkeeper-idle");
    keeper->ResetTrigger("run");
    keeper->SetTrigger(keeperTarget == kTargetRight  ? "goalkeeper-jump-right"
                       : keeperTarget == kTargetLeft ? "goalkeeper-jump-left"
                                                     : "goalkeeper-flatten");
    Vec3 point(0.f);
    if (keeperTarget >= 0 && static_cast<size_t>(keeperTarget) < HomeGoalTransform.size() &&
        HomeGoalTransform[static_cast<size_t>(keeperTarget)])
      point = HomeGoalTransform[static_cast<size_t>(keeperTarget)]->position();
    point += Vec3(3.f, 0.f, 0.f);
    point.z *= PenaltyReachFactor(IsPlayerHome);
    keeper->DefenseHitPoint = point;
    keeper->IsGoalkeeperSideJumping = true;
  }
  co_await engine::Wait{0.5f};
  if (keeper) keeper->IsGoalkeeperSideJumping = false;
  co_await engine::Wait{2.f};

  if (engine::Image* m = Marker(guiManager, PenaltyMarkerImage(r)))
    if (Distance2(m->color, kMarkerGreen) >= kSameColour) m->color = kMarkerRed;
  // The kick is judged: whatever the ball does from here on is not this kick's.
  PenaltyKickLive = false;
  if (kicker) kicker->IsShootingPenalty = false;
  PenaltyRound = r + 1;
  const int kicks = PenaltyRound;
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : TeamPlayers(side == 0))
      if (p) {
        p->SetTrigger("idle");
        p->IsCelebrating = false;
      }
  const int32_t home = gc ? gc->HomePenaltyScore : 0;
  const int32_t away = gc ? gc->AwayPenaltyScore : 0;
  if (PenaltyShootOutOver(kicks, home, away)) {
    if (guiManager) guiManager->DisablePanel(kPanelShootOut);
    if (gc) gc->StartSequence(gc->EndHalf(), "EndHalf");
    co_return;
  }
  // The ten markers serve each run of ten kicks.
  if (kicks % kImagePenaltyMarkers == 0) WhitenMarkers(guiManager);
  PositionPenaltyObjects();
  co_await engine::Wait{2.f};
  ShowAim(guiManager, PenaltyHomeKicks(PenaltyRound) == IsPlayerHome);
  if (gc) gc->PlaySound(kSoundWhistleEnd);
  PenaltyAuthorization = true;
}

void MatchController::PenaltyGoalScored() {
  GameController* gc = gameController ? gameController : GameController::instance;
  // Between kicks and after the last one the score is final. The report stays latched
  // (JustCollide) until the next kick's placement clears it.
  if (!PenaltyKickLive) return;
  PenaltyKickLive = false;  // one goal a kick, however the ball bounces in the net
  if (engine::Image* m = Marker(guiManager, PenaltyMarkerImage(PenaltyRound))) m->color = kMarkerGreen;
  if (gc) {
    if (PenaltyRound % 2 == 1)
      ++gc->AwayPenaltyScore;
    else
      ++gc->HomePenaltyScore;
  }
  StartSequence(GoalPenaltyScoredSequence(), "GoalPenaltyScoredSequence");
}

engine::Sequence MatchController::GoalPenaltyScoredSequence() {
  GameController* gc = gameController ? gameController : GameController::instance;
  const bool homeScored = PenaltyHomeKicks(PenaltyRound);
  Roster& scorers = TeamPlayers(homeScored);
  Roster& others = TeamPlayers(!homeScored);
  for (int i = 0; i < kRosterSize; ++i) {
    if (PlayerController* s = scorers[static_cast<size_t>(i)]) {
      s->ResetTrigger("run");
      s->ResetTrigger("idle");
      s->IsCelebrating = true;
      char name[16];
      const int celebration = engine::Random::Range(3, 5);
      // The goalkeeper raises both arms (see GoalScoredSequence).
      std::snprintf(name, sizeof name, "celebrate-%d", i == kGoalkeeperIndex ? 2 : celebration);
      s->SetTrigger(name);
    }
    PlayerController* o = others[static_cast<size_t>(i)];
    if (o && !o->IsGoalkeeperSideJumping && !o->IsGoalkeeperUpJumping) o->SetTrigger("suffering");
  }
  if (gc) {
    gc->PlaySound(kSoundGoal);
    gc->PlaySound(kSoundWhistleStart);
    gc->PlayGoalParticles();
  }
  co_await engine::Wait{2.f};
  if (ballObject_) ballObject_->JustCollide = false;
}

}  // namespace game
