// The penalty shoot-out: kick order and kickers, the aims of both sides, the goalkeepers'
// reach, early termination, sudden death after ten level kicks, and the markers.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchFixture.h"
#include "game/view/InterfaceIds.h"

namespace game::testing {
namespace {

using namespace game::ids;

using MC = MatchController;
const Vec3 kFarAway{40.f, 0.5f, 35.f};

TEST(PenaltyRules, KickerOrderRunsDownBothRostersAndOnIntoSuddenDeath) {
  // kick: side, roster index. Ten regular kicks, the home goalkeeper's eleventh, then pairs
  // continuing down each roster from index 0: 10, 9, ... and round again.
  struct Case { int kick; bool home; int index; };
  const Case cases[] = {
      {0, true, 10}, {1, false, 9}, {2, true, 8},  {3, false, 7},  {8, true, 2},   {9, false, 1},
      {10, true, 0}, {11, false, 0}, {12, true, 10}, {13, false, 10}, {14, true, 9}, {15, false, 9},
      {30, true, 1}, {31, false, 1}, {32, true, 0},  {33, false, 0},  {34, true, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MC::PenaltyHomeKicks(c.kick), c.home) << "kick " << c.kick;
    EXPECT_EQ(MC::PenaltyKickerIndex(c.kick), c.index) << "kick " << c.kick;
  }
}

TEST(PenaltyRules, ShootOutEndsWhenOneSideCannotBeCaughtAndOnlyAfterEvenPairsLater) {
  struct Case { int kicks, home, away; bool over; };
  const Case cases[] = {
      {6, 3, 0, true},    // each side has 2 left, 2 < 3
      {5, 3, 1, false},   // away has 3 left
      {5, 3, 0, false},   // 3 < 3 is false
      {5, 0, 3, true},    // home has 2 left after its third kick
      {4, 2, 2, false},
      {9, 4, 2, true},    // away has 1 left, cannot reach 4
      {10, 4, 4, false},  // level after ten: sudden death instead of a drawn shoot-out
      {10, 5, 4, true},
      {11, 5, 4, false},  // the away side still replies
      {11, 4, 4, false},
      {12, 5, 5, false},
      {12, 6, 5, true},
      {13, 6, 5, false},
      {22, 10, 11, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MC::PenaltyShootOutOver(c.kicks, c.home, c.away), c.over)
        << c.kicks << " kicks at " << c.home << "-" << c.away;
}

TEST(PenaltyRules, AimButtonsAndTheComputersChoice) {
  EXPECT_EQ(MC::PenaltyTargetForButton(0, 6), 2);
  EXPECT_EQ(MC::PenaltyTargetForButton(1, 2), 6);
  EXPECT_EQ(MC::PenaltyTargetForButton(2, 6), 3);
  EXPECT_EQ(MC::PenaltyTargetForButton(3, 2), 2);   // outside 0..2 keeps the previous aim
  EXPECT_EQ(MC::PenaltyTargetForButton(-1, 3), 3);

  for (int32_t aim : {2, 6, 3})
    for (int draw : {0, 1}) {
      // The user kicks: the computer's goalkeeper never guesses his aim.
      EXPECT_NE(MC::PenaltyComputerTarget(true, 0, aim, draw), aim);
      EXPECT_NE(MC::PenaltyComputerTarget(true, 8, aim, draw), aim);
      // The computer's first two kicks go away from the user's dive, later ones at it.
      EXPECT_NE(MC::PenaltyComputerTarget(false, 1, aim, draw), aim);
      EXPECT_NE(MC::PenaltyComputerTarget(false, 3, aim, draw), aim);
      EXPECT_EQ(MC::PenaltyComputerTarget(false, 5, aim, draw), aim);
      EXPECT_EQ(MC::PenaltyComputerTarget(false, 11, aim, draw), aim);
    }
  // Both draws are reachable and differ.
  EXPECT_NE(MC::PenaltyComputerTarget(true, 0, 6, 0), MC::PenaltyComputerTarget(true, 0, 6, 1));

  EXPECT_FLOAT_EQ(MC::PenaltyReachFactor(true), 0.7f);
  EXPECT_FLOAT_EQ(MC::PenaltyReachFactor(false), 0.9f);
  EXPECT_EQ(MC::PenaltyMarkerImage(0), 19);
  EXPECT_EQ(MC::PenaltyMarkerImage(9), 28);
  EXPECT_EQ(MC::PenaltyMarkerImage(10), 19);
  EXPECT_EQ(MC::PenaltyMarkerImage(23), 22);
}

class PenaltyTest : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    gui = built_.guiManager;
    ASSERT_NE(gui, nullptr);
    ASSERT_GE(gui->images.size(), 29u);
    for (int side = 0; side < 2; ++side)
      for (PlayerController* p : mc->TeamPlayers(side == 0)) p->gameObject->SetActive(true);
  }
  // Starts the shoot-out and waits until the first aim is awaited (3.5 s of set-up).
  void StartShootOut(bool userHome) {
    mc->IsPlayerHome = userHome;
    mc->StartSequence(mc->PenaltyInit(), "PenaltyInit");
    Advance(3.6);
    ASSERT_TRUE(mc->PenaltyAuthorization);
    ASSERT_TRUE(mc->IsPenaltyShooting);
  }
  // Rolls the ball into the home goal (where every shoot-out kick goes) by play.
  void RollIntoHomeGoal() {
    const Vec3 mouth = mc->HomeGoalTransform[0]->position();
    PlaceBall(Vec3(mouth.x + 6.f, 0.5f, mouth.z));
    BallBody()->SetVelocity(Vec3(-20.f, 0.f, 0.f));
  }
  engine::Vec4 Marker(int kick) const { return gui->images[static_cast<size_t>(MC::PenaltyMarkerImage(kick))]->color; }
  GUIManager* gui = nullptr;
};

TEST_F(PenaltyTest, AimsAreTakenOnlyWhenAwaitedAndTheKeepersDiveReachesByTheUsersSide) {
  for (bool userHome : {true, false}) {
    SCOPED_TRACE(userHome ? "user plays home" : "user plays away");
    StartShootOut(userHome);
    EXPECT_TRUE(gui->IsPanelActive(27));
    EXPECT_TRUE(gui->IsPanelActive(28));
    mc->ButtonPenaltyClick(0);  // kick 0 is home's: aim at target 2 (or dive there)
    EXPECT_FALSE(mc->PenaltyAuthorization);
    EXPECT_EQ(mc->PenaltyPlayerTargetID, 2);
    mc->ButtonPenaltyClick(2);  // a second click while the kick runs changes nothing
    EXPECT_EQ(mc->PenaltyPlayerTargetID, 2);
    Advance(1.1);
    // The away goalkeeper keeps goal; his target is the computer's when the user kicks.
    PlayerController* keeper = A(0);
    const int32_t target = userHome ? mc->PenaltyCPUTargetID : mc->PenaltyPlayerTargetID;
    if (userHome) {
      EXPECT_NE(mc->PenaltyCPUTargetID, 2);
    }
    const Vec3 point = mc->HomeGoalTransform[static_cast<size_t>(target)]->position();
    EXPECT_NEAR(keeper->DefenseHitPoint.x, point.x + 3.f, 1e-4f);
    EXPECT_NEAR(keeper->DefenseHitPoint.z, point.z * MC::PenaltyReachFactor(userHome), 1e-4f);
    Advance(4.6);  // evaluation, then the next placement and aim
    EXPECT_EQ(mc->PenaltyRound, 1);
    EXPECT_TRUE(mc->PenaltyAuthorization);
    SetUp();
  }
}

TEST_F(PenaltyTest, GoalsAreCreditedByParityAndMarkersShowGoalOrMiss) {
  StartShootOut(true);
  mc->PenaltyRound = 3;  // an away kick under way
  mc->PenaltyKickLive = true;
  mc->PenaltyGoalScored();
  EXPECT_EQ(gc->AwayPenaltyScore, 1);
  EXPECT_EQ(gc->HomePenaltyScore, 0);
  EXPECT_EQ(Marker(3), engine::Vec4(0.f, 1.f, 0.f, 1.f));
  mc->PenaltyRound = 4;
  mc->PenaltyKickLive = true;
  mc->PenaltyGoalScored();
  EXPECT_EQ(gc->HomePenaltyScore, 1);
  mc->PenaltyGoalScored();  // the same kick bouncing about in the net counts once
  EXPECT_EQ(gc->HomePenaltyScore, 1);

  // A kick without a goal leaves its marker red.
  mc->PenaltyRound = 5;
  mc->ButtonPenaltyClick(1);
  Advance(3.6);
  EXPECT_EQ(mc->PenaltyRound, 6);
  EXPECT_EQ(Marker(5), engine::Vec4(1.f, 0.f, 0.f, 1.f));
  EXPECT_EQ(Marker(3), engine::Vec4(0.f, 1.f, 0.f, 1.f));
}

TEST_F(PenaltyTest, ALevelShootOutGoesOnInPairsUntilOneSideLeadsAfterBothKicked) {
  StartShootOut(true);
  gc->MatchHalf = 2;
  // The ball is taken far from the kicker before he reaches it, so the test decides every
  // outcome.
  auto kick = [&](bool goal) {
    ASSERT_TRUE(mc->PenaltyAuthorization) << "kick " << mc->PenaltyRound;
    const int r = mc->PenaltyRound;
    PlayerController* kicker = mc->TeamPlayers(MC::PenaltyHomeKicks(r))[static_cast<size_t>(MC::PenaltyKickerIndex(r))];
    mc->ButtonPenaltyClick(1);
    EXPECT_TRUE(kicker->IsShootingPenalty);
    PlaceBall(kFarAway);
    if (goal) mc->PenaltyGoalScored();
    Advance(3.6);
    EXPECT_EQ(mc->PenaltyRound, r + 1);
  };
  mc->PenaltyRound = 8;
  gc->HomePenaltyScore = 4;
  gc->AwayPenaltyScore = 3;
  kick(false);  // 4-3, away's fifth kick to come
  Advance(2.1);
  kick(true);   // 4-4 after ten: sudden death, the markers start afresh
  for (int k = 0; k < game::ids::kImagePenaltyMarkers; ++k) EXPECT_EQ(Marker(k), engine::Vec4(1.f)) << "marker " << k;
  Advance(2.1);
  EXPECT_EQ(MC::PenaltyKickerIndex(mc->PenaltyRound), 0);
  kick(true);   // the home goalkeeper scores: 5-4, away replies
  EXPECT_EQ(Marker(10), engine::Vec4(0.f, 1.f, 0.f, 1.f));
  Advance(2.1);
  kick(true);   // 5-5
  Advance(2.1);
  kick(true);   // home index 10 again: 6-5
  Advance(2.1);
  EXPECT_TRUE(gui->IsPanelActive(28));
  kick(false);  // away misses: 6-5 after both kicked, over
  EXPECT_EQ(gc->HomePenaltyScore, 6);
  EXPECT_EQ(gc->AwayPenaltyScore, 5);
  EXPECT_FALSE(mc->PenaltyAuthorization);
  EXPECT_FALSE(gui->IsPanelActive(28));
  EXPECT_EQ(gui->labelTexts[15]->text, "End   Match");
  EXPECT_EQ(gui->labelTexts[26]->text, "6");
  EXPECT_EQ(gui->labelTexts[27]->text, "5");
  EXPECT_TRUE(gui->objects[3]->activeSelf());  // the penalty row of the result panel
  // The match's figures beside it: home left, away right, a row each.
  mc->Statistics.Corner(false);
  mc->ShowStatistics(true);
  EXPECT_TRUE(gui->objects[30]->activeSelf());
  EXPECT_EQ(gui->labelTexts[154]->text, "0");
  EXPECT_EQ(gui->labelTexts[155]->text, "1");
  EXPECT_EQ(gui->labelTexts[156]->text, "50%");
  EXPECT_EQ(gui->labelTexts[159]->text, "0/0");
}

TEST_F(PenaltyTest, EarlyTerminationBeforeTheTenthKick) {
  StartShootOut(true);
  gc->MatchHalf = 2;
  mc->PenaltyRound = 5;
  gc->HomePenaltyScore = 3;
  gc->AwayPenaltyScore = 0;
  PlayerController* kicker = A(MC::PenaltyKickerIndex(5));
  mc->ButtonPenaltyClick(0);
  EXPECT_TRUE(kicker->IsShootingPenalty);
  PlaceBall(kFarAway);
  Advance(3.6);  // away misses its third: 3-0 with two each left
  EXPECT_EQ(mc->PenaltyRound, 6);
  EXPECT_FALSE(gui->IsPanelActive(28));
  EXPECT_EQ(gui->labelTexts[15]->text, "End   Match");
}

TEST_F(PenaltyTest, TheScoreIsFinalOnceTheShootOutIsDecided) {
  StartShootOut(true);
  gc->MatchHalf = 2;
  mc->PenaltyRound = 5;
  gc->HomePenaltyScore = 3;
  gc->AwayPenaltyScore = 0;
  mc->ButtonPenaltyClick(0);
  PlaceBall(kFarAway);  // away misses its third: decided at 3-0
  Advance(3.6);
  ASSERT_EQ(mc->PenaltyRound, 6);
  ASSERT_TRUE(mc->GoToExit);
  ASSERT_TRUE(mc->IsPenaltyShooting);  // until the end-of-match sequence clears it
  // Somebody walking off knocks the ball into the goal: the result stands.
  mc->ballObject()->JustCollide = false;
  RollIntoHomeGoal();
  Advance(1.5);
  EXPECT_EQ(gc->HomePenaltyScore, 3);
  EXPECT_EQ(gc->AwayPenaltyScore, 0);
  EXPECT_EQ(gui->labelTexts[26]->text, "3");
}

TEST_F(PenaltyTest, ABallKnockedInBetweenKicksIsNotTheNextKicksGoal) {
  StartShootOut(true);
  mc->ButtonPenaltyClick(1);
  PlaceBall(kFarAway);
  Advance(3.6);  // kick 0 judged a miss, kick 1 placed, its aim not yet given
  ASSERT_EQ(mc->PenaltyRound, 1);
  ASSERT_FALSE(mc->PenaltyKickLive);
  RollIntoHomeGoal();
  Advance(1.5);
  EXPECT_EQ(gc->HomePenaltyScore + gc->AwayPenaltyScore, 0);
}

TEST_F(PenaltyTest, InSuddenDeathTheGoalkeepersTakeRealKicks) {
  StartShootOut(true);
  gc->MatchHalf = 2;
  // Level at 4-4 with away's fifth kick to come; it misses by the test's hand, so the
  // home goalkeeper takes kick 10 and the away goalkeeper kick 11, both by play.
  mc->PenaltyRound = 9;
  gc->HomePenaltyScore = 4;
  gc->AwayPenaltyScore = 4;
  mc->ButtonPenaltyClick(1);
  PlaceBall(kFarAway);
  Advance(3.6);
  ASSERT_EQ(mc->PenaltyRound, 10);
  Advance(2.1);
  const Vec3 spot = mc->PenaltyShootTransform->position();
  for (int kick : {10, 11}) {
    SCOPED_TRACE(kick);
    ASSERT_TRUE(mc->PenaltyAuthorization);
    ASSERT_EQ(mc->PenaltyRound, kick);
    PlayerController* kicker = mc->TeamPlayers(MC::PenaltyHomeKicks(kick))[kGoalkeeperIndex];
    // He starts where every kicker starts, not at the centre spot.
    EXPECT_LT(engine::Distance(Pos(kicker), spot), 7.f);
    mc->ButtonPenaltyClick(kick == 10 ? 0 : 2);
    ASSERT_TRUE(kicker->IsShootingPenalty);
    bool struck = false;
    for (int f = 0; f < 300 && !struck; ++f) {  // well before the kick is judged
      Advance(1.0 / 60.0);
      struck = !kicker->IsShootingPenalty && mc->PenaltyKickLive;
    }
    EXPECT_TRUE(struck) << "the goalkeeper never reached the ball";
    // The ball was kicked towards the goal line.
    EXPECT_LT(BallBody()->velocity().x, -10.f);
    Advance(5.0);
    EXPECT_EQ(mc->PenaltyRound, kick + 1);
    if (!mc->PenaltyAuthorization) break;  // decided
    EXPECT_FALSE(kicker->IsShootingPenalty);
  }
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : mc->TeamPlayers(side == 0)) EXPECT_FALSE(p->IsShootingPenalty);
}

TEST_F(PenaltyTest, AKickerWhoNeverReachedTheBallDoesNotRunAtItLater) {
  StartShootOut(true);
  PlayerController* kicker = H(MC::PenaltyKickerIndex(0));
  mc->ButtonPenaltyClick(1);
  ASSERT_TRUE(kicker->IsShootingPenalty);
  Place(kicker, Vec3(40.f, 1.f, 35.f));  // far from the spot: he cannot reach it in time
  Advance(3.6);
  EXPECT_FALSE(kicker->IsShootingPenalty);
  kicker->IsShootingPenalty = true;  // and a kick-off placement clears it in any case
  mc->ResetPlayers(true);
  EXPECT_FALSE(kicker->IsShootingPenalty);
}

}  // namespace
}  // namespace game::testing
