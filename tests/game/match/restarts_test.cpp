// Goals, throw-ins, corners and goal kicks: who takes them, where, and when play resumes.
#include "MatchFixture.h"

#include "engine/render/TextMesh.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"
#include "game/flow/TeamDataObject.h"
#include "game/view/SmoothFollow.h"

namespace game::testing {
namespace {

class Restarts : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    engine::Time::timeScale = 1.f;
    mc->PlayingMatch = true;
    ball = built_.ball;
  }
  // What BallObject does before it reports.
  void BottomExit(bool homeLine, const Vec3& at) {
    PlaceBall(at);
    ball->JustCollide = true;
    mc->BallBottomExit(homeLine, at);
  }
  void SideExit(const Vec3& at) {
    PlaceBall(at);
    ball->JustCollide = true;
    mc->BallSideExit(at);
  }
  // Waits resume on the first frame at or after their end, so each wait of a sequence may
  // end up to a frame late; checks allow one frame per wait so far.
  static constexpr double kSlack = 1.0 / 60.0;
  // Gives a footballer a name label (the window dresses them; a bare scene may not).
  static std::string Named(PlayerController* p, const char* name) {
    if (!p->PlayerName) p->PlayerName = p->gameObject->AddComponent<engine::TextMesh>();
    p->PlayerName->text = name;
    return name;
  }
  void AdvanceTo(double t) { Advance(t - (engine::Time::time - start_)); }
  double start_ = 0.0;
  BallObject* ball = nullptr;
};

TEST_F(Restarts, BallOverAGoalLinePlacesCornerOrGoalKick) {
  struct Case {
    const char* name;
    bool homeLine;        // which goal line the ball crossed
    bool lastTouchHome;   // side of the last toucher
    float exitZ;
    bool corner;
    int point;
  };
  const Case cases[] = {
      {"home defender over his own line, z > 0: away corner from 0", true, true, 10.f, true, 0},
      {"home defender over his own line, z < 0: away corner from 1", true, true, -10.f, true, 1},
      {"away attacker over the home line: home goal kick from 0", true, false, 3.f, false, 0},
      {"exactly z = 0 counts as the z >= 0 side", true, false, 0.f, false, 0},
      {"away defender over his own line, z < 0: home corner from 2", false, false, -5.f, true, 2},
      {"home attacker over the away line, z > 0: away goal kick from 3", false, true, 5.f, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    mc->LastPlayerTouch = c.lastTouchHome ? H(6) : A(6);
    mc->IsHomeBall = c.lastTouchHome;
    const float lineX = c.homeLine ? -52.5f : 52.5f;
    BottomExit(c.homeLine, Vec3(lineX, 0.5f, c.exitZ));
    EXPECT_TRUE(mc->IsBallExit);
    EXPECT_EQ(mc->IsCorner, c.corner);
    EXPECT_EQ(mc->IsHomeBall, !c.homeLine) << "the side attacking that line is marked in possession";
    Advance(1.02);
    if (c.corner) {
      const Vec3 spot = mc->CornerTransform[static_cast<size_t>(c.point)]->position();
      PlayerController* taker = mc->TeamPlayers(!c.homeLine)[1];
      ExpectNear(Ball(), spot, 0.05f);
      ExpectNear(Pos(taker), spot + Vec3(0.f, 1.f, c.exitZ >= 0.f ? 1.f : -1.f));
      EXPECT_TRUE(taker->PassOnFirstTouch);
    } else {
      const Vec3 spot = mc->GoalkickTransform[static_cast<size_t>(c.point)]->position();
      PlayerController* keeper = mc->TeamPlayers(c.homeLine)[0];
      ExpectNear(Ball(), spot, 0.05f);
      ExpectNear(Pos(keeper), spot + Vec3(c.homeLine ? -2.f : 2.f, 0.61f, 0.f));
      EXPECT_TRUE(keeper->PassOnFirstTouch);
    }
    EXPECT_TRUE(ball->JustCollide);
    Advance(3.45);
    EXPECT_TRUE(mc->IsBallExit) << "still set just before 4.5 s";
    Advance(0.05 + 2 * kSlack);
    EXPECT_FALSE(mc->IsBallExit);
    EXPECT_FALSE(mc->IsCorner);
    EXPECT_FALSE(ball->JustCollide) << "the ball reports again after the restart";
    const MatchEventType want = c.corner ? MatchEventType::Corner : MatchEventType::GoalKick;
    EXPECT_EQ(MatchEvents::CountOf(want), 1);
  }
}

TEST_F(Restarts, ThrowInIsHeldThenThrownAtThirtyTowardsTheReceiver) {
  for (float z : {30.f, 0.f, -30.f}) {
    SCOPED_TRACE(::testing::Message() << "exit z " << z);
    SetUp();
    // Taker and receiver live (their hand point is found at start-up), play stopped so
    // nobody else runs in.
    mc->PlayingMatch = false;
    A(4)->gameObject->SetActive(true);
    A(1)->gameObject->SetActive(true);
    mc->LastPlayerTouch = H(8);  // home put it out: away throws
    mc->IsHomeBall = true;
    const float s = z > 0.f ? 1.f : -1.f;  // z <= 0 uses the line z = -41
    SideExit(Vec3(12.f, 0.5f, z == 0.f ? 0.f : 41.5f * s));
    EXPECT_FALSE(mc->IsHomeBall);
    Advance(1.02);
    PlayerController* taker = A(4);
    PlayerController* receiver = A(1);
    ExpectNear(Pos(taker), Vec3(12.f, 1.f, 41.7f * s));
    ExpectNear(Pos(receiver), Vec3(12.f, 1.f, 33.f * s));
    EXPECT_TRUE(taker->IsSideExitPlayer);
    EXPECT_TRUE(receiver->IsSideExitPlayer);
    ASSERT_NE(taker->GoalkeeperBallParent, nullptr);
    Advance(2.1);  // held for 2.2 s: the ball rides in the taker's hands
    EXPECT_TRUE(ball->FollowParent);
    ExpectNear(Ball(), taker->GoalkeeperBallParent->position(), 0.05f);
    EXPECT_TRUE(mc->IsBallExit);
    Advance(0.1 + 3 * kSlack);  // thrown 3.2 s after the ball went out
    EXPECT_FALSE(ball->FollowParent);
    EXPECT_FALSE(mc->IsBallExit);
    EXPECT_FALSE(receiver->IsSideExitPlayer);
    EXPECT_TRUE(taker->IsSideExitPlayer) << "the taker stands a second longer";
    const Vec3 v = BallBody()->velocity();
    EXPECT_NEAR(glm::length(v), 30.f, 1.5f);  // gravity and drag have had a step at it
    EXPECT_LT(v.z * s, 0.f) << "thrown infield, towards the receiver";
    Advance(1.0 + kSlack);
    EXPECT_FALSE(taker->IsSideExitPlayer);
    EXPECT_EQ(MatchEvents::CountOf(MatchEventType::ThrowIn, false), 1);
  }
}

TEST_F(Restarts, GoalCountsReplaysAndTheConcedingSideKicksOff) {
  SmoothFollow* camera = built_.camera;
  engine::Joystick* js = engine::Joystick::Find(scene());
  ASSERT_NE(js, nullptr);
  js->Enable();
  // An own goal: away defender 3 touched last, the goal counts for home.
  mc->LastPlayerTouch = A(3);
  ball->JustCollide = true;
  start_ = engine::Time::time;
  gc->MatchHalf = 2;
  gc->MatchTimerCorrected = 2700 + 75;  // into the second minute of added time
  Named(A(3), "Zanetti");
  mc->GoalScored(true);
  // The banner names him, with the minute, as an own goal.
  GUIManager* gui = built_.guiManager;
  ASSERT_NE(gui, nullptr);
  ASSERT_TRUE(gui->IsPanelActive(65)) << "the goal banner is up";
  EXPECT_EQ(gui->labelTexts[211]->text, "Zanetti 90+2' o.g.");
  EXPECT_EQ(gc->HomeScore, 1);
  EXPECT_EQ(gc->AwayScore, 0);
  EXPECT_TRUE(mc->IsGoalScored);
  EXPECT_TRUE(mc->PlayingMatch) << "open play is not stopped by a goal";
  EXPECT_FALSE(js->isEnabled());
  ASSERT_EQ(MatchEvents::CountOf(MatchEventType::Goal, true), 1);
  EXPECT_EQ(MatchEvents::At(0).rosterIndex, 3);
  EXPECT_FALSE(MatchEvents::At(0).playerHome) << "the own goal names the away defender";
  AdvanceTo(0.5 + kSlack);
  EXPECT_EQ(camera->positionID, 99) << "replay on the defender who touched last";
  EXPECT_NEAR(engine::Distance(camera->tempPosition, Pos(A(3))), 3.5f, 1e-3f);
  AdvanceTo(3.5 - kSlack);
  EXPECT_EQ(camera->positionID, 99);
  AdvanceTo(3.5 + 2 * kSlack);
  EXPECT_EQ(camera->positionID, 0);
  EXPECT_FALSE(gui->IsPanelActive(65)) << "the banner goes with the replay";
  // The conceding (away) side kicks off.
  ExpectNear(Pos(A(10)), Vec3(0.f, 1.f, -1.7f));
  EXPECT_EQ(mc->LastPlayerTouch, A(10));
  EXPECT_TRUE(mc->IsGoalScored);
  EXPECT_FALSE(js->isEnabled());
  AdvanceTo(5.5 + 3 * kSlack);
  EXPECT_TRUE(js->isEnabled()) << "controls return 5.5 s after the goal";
  EXPECT_TRUE(mc->IsGoalScored);
  AdvanceTo(6.25 - kSlack);
  EXPECT_TRUE(mc->IsGoalScored) << "still frozen just before 6.25 s";
  AdvanceTo(6.25 + 4 * kSlack);
  EXPECT_FALSE(mc->IsGoalScored);
  EXPECT_FALSE(ball->JustCollide);
}

// Half time and full time list each side's scorers, one line a footballer with his
// minutes in order; an own goal stands under the side it counted for.
TEST_F(Restarts, ResultPanelListsTheScorersWithTheirMinutes) {
  GUIManager* gui = built_.guiManager;
  struct Goal {
    bool home, scorerHome;
    int index, half, seconds;
  };
  const Goal goals[] = {
      {true, true, 9, 1, 0},             // the first minute is 1'
      {false, false, 10, 1, 44 * 60 + 59},  // 45'
      {true, true, 9, 1, 45 * 60},       // 45+1'
      {true, false, 4, 2, 10 * 60},      // an own goal of the away side: 56'
      {false, false, 10, 2, 47 * 60 + 5},  // 90+3'
      {true, true, -1, 2, 60},           // nobody to credit: left out
  };
  for (const Goal& g : goals) mc->Statistics.Scorer(g.home, g.index, g.scorerHome, g.half, g.seconds);
  const std::string home9 = Named(H(9), "Silva"), away4 = Named(A(4), "Müller"), away10 = Named(A(10), "Kim");
  mc->ShowScorers();
  EXPECT_EQ(gui->labelTexts[212]->text, home9 + " 1', 45+1'\n" + away4 + " 56' o.g.");
  EXPECT_EQ(gui->labelTexts[213]->text, away10 + " 45', 90+3'");
  mc->Statistics.Reset();
  mc->ShowScorers();
  EXPECT_EQ(gui->labelTexts[212]->text, "") << "a new match lists nobody";
}

TEST_F(Restarts, ScoreboardShowsTheScore) {
  GUIManager* gui = built_.guiManager;
  ASSERT_NE(gui, nullptr);
  ASSERT_GT(gui->labelTexts.size(), 14u);
  gc->HomeScore = 3;
  gc->AwayScore = 12;
  gc->UpdateScoreBoard();
  struct Label {
    int id;
    const char* text;
  };
  for (Label l : {Label{11, "3"}, Label{13, "3"}, Label{12, "12"}, Label{14, "12"}}) {
    ASSERT_NE(gui->labelTexts[static_cast<size_t>(l.id)], nullptr);
    EXPECT_EQ(gui->labelTexts[static_cast<size_t>(l.id)]->text, l.text) << "label " << l.id;
  }
}

TEST_F(Restarts, TrophyCeremonyPosesAtOnceWhenTheModelsExist) {
  ASSERT_TRUE(gc->playerGenerated) << "the scene builds the models up front";
  mc->StartSequence(mc->CelebrationInit(true), "CelebrationInit");
  // Same frame: every home footballer stands on his point, celebrating.
  const int firstCelebrations[] = {2, 4, 3, 5, 4, 2, 3, 5, 2, 4, 5};
  // The captain of the celebrating team's record lifts the trophy on point 11.
  const int captain = gc->TeamData(gc->CurrentHomeTeamID)->PlayerCaptainID;
  for (int i = 0; i < 11; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(H(i)->gameObject->activeInHierarchy());
    EXPECT_TRUE(H(i)->IsCelebrating);
    ExpectNear(Pos(H(i)), mc->CelebrationTransform[static_cast<size_t>(i == captain ? 11 : i)]->position());
    const std::string trigger = "celebrate-" + std::to_string(firstCelebrations[i]);
    EXPECT_TRUE(H(i)->playerAnimator && H(i)->playerAnimator->WasTriggerFired(trigger)) << trigger;
    ExpectNear(Pos(A(i)), mc->PerfiladosTransform[static_cast<size_t>(i)]->position());
  }
  EXPECT_TRUE(H(captain)->playerAnimator->WasTriggerFired("levantar-taca-" + std::to_string(gc->TrophyID)));
  EXPECT_TRUE(mc->CelebrationScenaryObject->activeSelf());
  EXPECT_EQ(built_.camera->positionID, 1);
}

TEST_F(Restarts, AGoalInTheShootOutIsNotAMatchGoal) {
  mc->IsPenaltyShooting = true;
  mc->GoalScored(false);
  EXPECT_EQ(gc->AwayScore, 0);
  EXPECT_FALSE(mc->IsGoalScored);
}

}  // namespace
}  // namespace game::testing
