// Difficulty levels: the stored setting and its binding, the computer's fair shoot-out,
// team ratings, and what Normal changes in play (shots through a lane, blocks and read
// passes, balls played forward, parries turned round the post, the clock's pace), each
// against Classic.
#include <gtest/gtest.h>

#include "engine/platform/SettingsStore.h"
#include "engine/ui/UiBindings.h"
#include "game/difficulty/Difficulty.h"
#include "game/difficulty/LooseBall.h"
#include "game/difficulty/ShootOutMind.h"
#include "game/difficulty/TeamRatings.h"
#include "game/match/MatchFixture.h"
#include "game/scene/StadiumData.h"

namespace game::testing {
namespace {

// Each test starts from an empty in-memory store (Classic) and leaves it so.
class DifficultyTest : public MatchFixture {
 protected:
  void SetUp() override {
    engine::SettingsStore::UseFolderForInstance("");
    engine::SettingsStore::Instance().DeleteAll();
    Difficulty::Reload();
    MatchFixture::SetUp();
  }
  void TearDown() override {
    MatchFixture::TearDown();
    engine::SettingsStore::Instance().DeleteAll();
    Difficulty::Reload();
  }
  void Store(int level) {
    engine::SettingsStore::Instance().SetInt("Difficulty", level);
    Difficulty::Reload();
  }
  // Live play, the user at home: `homeBall` says whose ball it is; `lastTouch` had it last.
  void LivePlay(bool homeBall, PlayerController* lastTouch) {
    mc->IsPlayerHome = true;
    mc->PlayingMatch = true;
    mc->IsHomeBall = homeBall;
    mc->LastPlayerTouch = lastTouch;
  }
};

TEST_F(DifficultyTest, TheStoredLevelAndTheSettingsMenusBinding) {
  EXPECT_EQ(Difficulty::Current(), DifficultyLevel::Classic);  // nothing stored: Classic
  engine::UiBindings* b = engine::UiBindings::Of(scene());
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->Has("SetDifficulty"));
  struct Case { int pressed; DifficultyLevel now; int stored; };
  const Case cases[] = {{2, DifficultyLevel::Hard, 2}, {1, DifficultyLevel::Normal, 1},
                        {3, DifficultyLevel::Normal, 1},  // refused, unchanged
                        {-1, DifficultyLevel::Normal, 1}, {0, DifficultyLevel::Classic, 0}};
  for (const Case& c : cases) {
    b->Invoke("SetDifficulty", c.pressed);
    EXPECT_EQ(Difficulty::Current(), c.now) << c.pressed;
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("Difficulty"), c.stored) << c.pressed;
  }
  // A damaged stored value plays Classic and is left for the menu to overwrite.
  Store(9);
  EXPECT_EQ(Difficulty::Current(), DifficultyLevel::Classic);
  DifficultyLevel parsed{};
  EXPECT_TRUE(Difficulty::Parse("hard", parsed));
  EXPECT_EQ(parsed, DifficultyLevel::Hard);
  EXPECT_FALSE(Difficulty::Parse("Hard", parsed));
}

TEST(ShootOutMindTest, NormalIgnoresTheUserAndHardReadsHisHabits) {
  const DifficultyRules& normal = Difficulty::RulesFor(DifficultyLevel::Normal);
  const DifficultyRules& hard = Difficulty::RulesFor(DifficultyLevel::Hard);
  ShootOutMind mind;
  for (int k = 0; k < 4; ++k) mind.UserKicked(3);  // always shoots left
  for (int k = 0; k < 4; ++k) mind.UserDived(2);   // always dives right
  // Normal: the draw alone decides, every target reachable, the user's aim included.
  EXPECT_EQ(mind.KeeperDive(normal, 0, 0.f), 2);
  EXPECT_EQ(mind.KeeperDive(normal, 1, 0.f), 6);
  EXPECT_EQ(mind.KeeperDive(normal, 2, 0.f), 3);
  EXPECT_EQ(mind.KickerAim(normal, 0, 0.f), 2);  // even where the user usually dives
  // Hard leans on the habit when its lean draw says so, else plays the draw.
  EXPECT_EQ(mind.KeeperDive(hard, 0, 0.f), 3);
  EXPECT_NE(mind.KickerAim(hard, 0, 0.f), 2);
  EXPECT_EQ(mind.KeeperDive(hard, 1, 0.99f), 6);
  // With no habit known yet, Hard plays the draw.
  ShootOutMind fresh;
  EXPECT_EQ(fresh.KeeperDive(hard, 1, 0.f), 6);
  EXPECT_EQ(fresh.KickerAim(hard, 2, 0.f), 3);
}

TEST_F(DifficultyTest, TeamRatingsChangeTheSidesOnlyAboveClassic) {
  // Vietnam (slow, weak) against Germany (fast, strong) from the shipped table.
  gc->CurrentHomeTeamID = 0;
  gc->CurrentAwayTeamID = 10;
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    Store(level);
    mc->ResetPlayers(true);
    const SkillFactors& weak = H(5)->Skills;
    const SkillFactors& strong = A(5)->Skills;
    if (level == 0) {
      EXPECT_EQ(weak.speed, 1.f);
      EXPECT_EQ(strong.speed, 1.f);
      EXPECT_EQ(weak.passErrorDeg, 0.f);
      EXPECT_EQ(weak.shotSpread, 1.f);
      EXPECT_EQ(A(0)->Skills.keeperReach, 1.f);
    } else {
      EXPECT_GT(strong.speed, weak.speed);
      EXPECT_LT(strong.passErrorDeg, weak.passErrorDeg);
      EXPECT_LT(strong.shotSpread, weak.shotSpread);
      EXPECT_GT(A(0)->Skills.keeperReach, H(0)->Skills.keeperReach);
    }
  }
}

TEST_F(DifficultyTest, KickOffPlacesVaryOnlyAboveClassic) {
  for (int level : {0, 1}) {
    Store(level);
    mc->ResetPlayers(true);
    const Vec3 first = Pos(H(6));
    mc->ResetPlayers(true);
    const Vec3 second = Pos(H(6));
    if (level == 0) {
      ExpectNear(first, second);
    } else {
      EXPECT_GT(engine::Distance(first, second), 1e-3f);
      EXPECT_LT(first.x, 0.f);  // still in his own half
      EXPECT_LT(second.x, 0.f);
    }
  }
}

TEST_F(DifficultyTest, AtNormalTheComputerShootsThroughAnOpenLane) {
  // An away (computer) footballer 27 units from the home goal with the ball, his first touch,
  // nobody between him and the goal: Classic dribbles on, Normal shoots.
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    SetUp();
    Store(level);
    PlayerController* striker = A(9);
    striker->gameObject->SetActive(true);
    LivePlay(false, striker);
    const Vec3 goal = mc->HomeGoalTransform[0]->position();
    Place(striker, Vec3(goal.x + 27.f, 1.f, 3.f));
    mc->RefreshDistances();
    PlaceBall(Vec3(goal.x + 29.f, 0.3f, 3.f));
    BallBody()->SetVelocity(Vec3(-4.f, 0.f, 0.f));
    mc->LastBallStriker = nullptr;
    for (int f = 0; f < 120 && mc->LastBallStriker != striker; ++f) Advance(1.0 / 60.0);
    ASSERT_EQ(mc->LastBallStriker, striker) << "he reached the ball";
    EXPECT_EQ(mc->Statistics.Of(false).shots, level == 0 ? 0 : 1);
  }
}

TEST_F(DifficultyTest, AboveClassicDefendersBlockShotsAndReadPasses) {
  // The user's footballer strikes the ball at a computer defender standing in its path, ten
  // times for each speed: Classic lets every one through; Normal and Hard block fast balls
  // (deflected, the defender's side touched last) and take some slower passes.
  struct Case { int level; float speed; };
  for (const Case c : {Case{0, 45.f}, Case{1, 45.f}, Case{2, 45.f}, Case{1, 33.f}}) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << " speed " << c.speed);
    int stopped = 0, through = 0;
    for (int k = 0; k < 10; ++k) {
      SetUp();
      engine::Random::Seed(200 + static_cast<uint64_t>(k));  // ten different draws
      Store(c.level);
      mc->ResetPlayers(true);  // the sides' ratings
      PlayerController* kicker = H(9);
      PlayerController* defender = A(3);
      defender->gameObject->SetActive(true);
      LivePlay(true, kicker);
      Place(kicker, Vec3(0.f, 1.f, -30.f));
      Place(defender, Vec3(10.f, 1.f, 0.f));
      mc->LastBallStriker = kicker;
      PlaceBall(Vec3(4.f, 0.4f, 0.f));
      BallBody()->SetVelocity(Vec3(c.speed, 0.f, 0.f));
      Advance(0.5);
      if (mc->LastPlayerTouch == defender) ++stopped;
      if (Ball().x > 14.f) ++through;
      TearDown();
    }
    if (c.level == 0) {
      EXPECT_EQ(stopped, 0);
      EXPECT_EQ(through, 10);
    } else {
      EXPECT_GT(stopped, 0);
      EXPECT_LT(through, 10);
    }
  }
  SetUp();
}

TEST_F(DifficultyTest, AtNormalTheComputerPlaysTheBallUpToHisForward) {
  // A computer midfielder in his own half with the ball and a forward far up the pitch: at
  // Normal the ball goes forward to the forward; at Classic it does not get there.
  for (int level : {0, 1}) {
    SCOPED_TRACE(level);
    SetUp();
    Store(level);
    PlayerController* mid = A(6);
    PlayerController* forward = A(9);
    mid->gameObject->SetActive(true);
    forward->gameObject->SetActive(true);
    LivePlay(false, mid);
    Place(mid, Vec3(12.f, 1.f, 4.f));
    Place(forward, Vec3(-22.f, 1.f, -6.f));
    mc->RefreshDistances();
    PlaceBall(Vec3(10.5f, 0.3f, 4.f));
    bool reached = false;
    for (int f = 0; f < 60 * 8 && !reached; ++f) {
      Advance(1.0 / 60.0);
      reached = mc->LastPlayerTouch == forward;
    }
    EXPECT_EQ(reached, level == 1);
  }
}

TEST(LooseBallTest, PokesRunToTheNearerTouchAndBlocksNearGoalGoBehindWideOfThePosts) {
  engine::Random::Seed(5);
  const GoalData goal;  // the away goal line, at +x
  for (int k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    for (float z : {-20.f, 25.f}) {
      const Vec3 v = LooseBall::Poked(Vec3(10.f, 1.f, z));
      EXPECT_GT(v.z * z, 0.f);                        // towards the nearer touchline
      EXPECT_GT(std::fabs(v.z), std::fabs(v.x));      // more across than along
    }
    // Blocked 10 units out in front of the goal, whatever the shot's angle.
    for (const Vec3 at : {Vec3(goal.lineX - 10.f, 1.f, 1.f), Vec3(goal.lineX - 6.f, 1.f, -3.f),
                          Vec3(goal.lineX - 12.f, 1.f, 0.f)}) {
      const Vec3 shot(30.f, 2.f, -at.z);
      ASSERT_TRUE(LooseBall::GoesBehind(shot, goal.lineX - at.x, goal.lineX));
      const Vec3 v = LooseBall::DeflectedWide(at, goal.lineX, 40.f);
      ASSERT_GT(v.x, 0.f);
      const float zAtLine = at.z + v.z * (goal.lineX - at.x) / v.x;  // where it crosses the line
      EXPECT_GT(std::fabs(zAtLine), goal.halfWidth);
    }
  }
  // Far from his goal, or with the ball running back up the pitch, it does not go behind.
  EXPECT_FALSE(LooseBall::GoesBehind(Vec3(30.f, 0.f, 0.f), 45.f, goal.lineX));
  EXPECT_FALSE(LooseBall::GoesBehind(Vec3(-30.f, 0.f, 2.f), 8.f, goal.lineX));
}

TEST_F(DifficultyTest, AboveClassicAChallengeNearTouchKnocksTheBallOut) {
  // A computer defender in his own half, 13 units from the touchline, steals the ball off
  // the user's footballer, ten times a level: Classic wins it clean and plays on, Normal and
  // Hard mostly knock it out for a throw-in to the user's side within a second.
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    int out = 0;
    for (int k = 0; k < 10; ++k) {
      SetUp();
      engine::Random::Seed(100 + static_cast<uint64_t>(k));
      Store(level);
      PlayerController* holder = H(9);
      PlayerController* defender = A(3);
      holder->gameObject->SetActive(true);
      defender->gameObject->SetActive(true);
      LivePlay(true, holder);
      Place(holder, Vec3(27.f, 1.f, 28.f));
      Place(defender, Vec3(30.f, 1.f, 28.f));
      mc->LastBallStriker = holder;
      mc->RefreshDistances();
      PlaceBall(Vec3(28.8f, 0.3f, 28.f));
      BallBody()->SetVelocity(Vec3(3.f, 0.f, 0.f));
      bool exited = false;
      for (int f = 0; f < 60 && !exited; ++f) {
        Advance(1.0 / 60.0);
        exited = mc->IsBallExit;
      }
      if (exited) {
        ++out;
        EXPECT_EQ(mc->LastPlayerTouch, defender);
      }
      TearDown();
    }
    if (level == 0)
      EXPECT_EQ(out, 0);
    else
      EXPECT_GE(out, 5);
  }
  SetUp();
}

TEST_F(DifficultyTest, AboveClassicAParryGoesRoundThePostForACorner) {
  // The user's shot, struck hard at the computer's goalkeeper from a few angles, with him on
  // his line or off it: Classic parries it back into play; Normal and Hard turn it over the
  // goal line wide of the posts, a corner to the user's side, and never into the goal.
  struct Case { Vec3 keeper; Vec3 shot; };
  const Case cases[] = {{Vec3(50.f, 1.f, 0.f), Vec3(40.f, 2.f, 0.f)},
                        {Vec3(46.f, 1.f, 2.f), Vec3(38.f, 1.f, -6.f)},
                        {Vec3(49.f, 1.f, -3.f), Vec3(42.f, 3.f, 8.f)},
                        {Vec3(44.f, 1.f, 0.5f), Vec3(36.f, 0.f, 1.f)}};
  for (int level : {0, 1, 2}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "level " << level << " keeper " << c.keeper.x << "," << c.keeper.z);
      SetUp();
      Store(level);
      PlayerController* striker = H(9);
      PlayerController* keeper = A(0);
      keeper->gameObject->SetActive(true);
      LivePlay(true, striker);
      mc->LastBallStriker = striker;
      Place(keeper, c.keeper);
      const Vec3 dir = engine::SafeNormalize(Vec3(c.shot.x, 0.f, c.shot.z));
      PlaceBall(c.keeper - 2.f * dir + Vec3(0.f, -0.4f, 0.f));
      BallBody()->SetVelocity(c.shot);
      bool parried = false, corner = false;
      for (int f = 0; f < 60 * 3 && !corner; ++f) {
        Advance(1.0 / 60.0);
        parried = parried || mc->LastBallStriker == keeper;
        corner = mc->Statistics.Of(true).corners > 0;
      }
      ASSERT_TRUE(parried);
      EXPECT_EQ(corner, level != 0);
      EXPECT_EQ(gc->HomeScore, 0);
      TearDown();
    }
  }
  SetUp();
}

TEST_F(DifficultyTest, AboveClassicAHalfHoldsMoreLivePlayIn45Minutes) {
  // The same 22 seconds of live play: Classic's clock shows its 10 s a tick of 0.22 s, about
  // 16:40 (each tick ends on a frame); Normal and Hard show less of the half gone, in the
  // same 10 s steps, and still get to added time.
  int32_t shown[3] = {};
  for (int level : {0, 1, 2}) {
    SCOPED_TRACE(level);
    SetUp();
    Store(level);
    mc->StopBall();
    PlaceBall(Vec3(0.f, 0.5f, 0.f));
    gc->MatchTimer = GameController::kHalfSeconds;
    mc->PlayingMatch = true;
    gc->StartSequence(gc->TimerRun(), "TimerRun");
    Advance(22.0);
    shown[level] = GameController::kHalfSeconds - gc->MatchTimer;
    EXPECT_EQ(shown[level] % GameController::kClockStep, 0);
    for (int f = 0; f < 60 * 200 && gc->MatchTimer > 0; ++f) Advance(1.0 / 60.0);
    EXPECT_LE(gc->MatchTimer, 0);
    TearDown();
  }
  EXPECT_NEAR(shown[0], 1000, 5 * GameController::kClockStep);
  EXPECT_LT(shown[1], shown[0]);
  EXPECT_LT(shown[2], shown[0]);
  SetUp();
}

}  // namespace
}  // namespace game::testing
