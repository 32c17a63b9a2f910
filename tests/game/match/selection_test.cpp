// Choosing the user's footballer, the kick-off placement and the distance refresh.
#include "MatchFixture.h"

namespace game::testing {
namespace {

class Selection : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    mc->IsPlayerHome = true;
    PlaceBall(Vec3(0.f, 0.5f, 0.f));
    // Everybody far from his own goal unless a case says otherwise.
    for (int i = 0; i < kRosterSize; ++i) H(i)->DistanceFromDefenseGoal = 90.f;
    mc->LastPlayerTouch = A(9);
    A(9)->DistanceFromGoal = 30.f;
  }
  int Selected() const {
    int count = 0, id = -1;
    for (int i = 0; i < kRosterSize; ++i) {
      if (H(i)->SelectedPlayer) ++count, id = i;
      if (A(i)->SelectedPlayer) ++count, id = 100 + i;
    }
    EXPECT_EQ(count, 1) << "exactly one footballer must be selected";
    EXPECT_EQ(mc->SelectedPlayer, id >= 100 ? A(id - 100) : (id >= 0 ? H(id) : nullptr));
    return id;
  }
  // Home footballer i at `d` units from the ball, goal-side (nearer his goal than the toucher).
  void GoalSide(int i, float d) {
    Place(H(i), Vec3(-d, 1.f, 0.f));
    H(i)->DistanceFromDefenseGoal = 10.f;
  }
};

TEST_F(Selection, InAttackTheNearestOutfieldFootballerNeverTheGoalkeeper) {
  mc->IsHomeBall = true;
  Place(H(0), Vec3(0.5f, 1.f, 0.f));  // goalkeeper nearest of all
  Place(H(7), Vec3(3.f, 1.f, 0.f));
  Place(H(5), Vec3(6.f, 1.f, 0.f));
  mc->UpdateSelectedPlayer(false);
  EXPECT_EQ(Selected(), 7);
  // The change command is a defence command, but the rule is the same list: second entry.
  mc->UpdateSelectedPlayer(true);
  EXPECT_EQ(Selected(), 5);
}

TEST_F(Selection, InDefenceTheChangeCommandAlternatesBetweenTheTwoNearestGoalSide) {
  mc->IsHomeBall = false;
  GoalSide(6, 4.f);
  GoalSide(8, 7.f);
  GoalSide(9, 12.f);
  Place(H(1), Vec3(1.f, 1.f, 0.f));  // nearest of all, but not goal-side
  mc->UpdateSelectedPlayer(false);
  EXPECT_EQ(Selected(), 6);
  const int expected[] = {8, 6, 8, 6};
  for (int want : expected) {
    mc->UpdateSelectedPlayer(true);
    EXPECT_EQ(Selected(), want);
  }
}

TEST_F(Selection, InDefenceFallbacksTwoAndThree) {
  struct Case {
    const char* name;
    int goalSide;  // -1: nobody qualifies
    int first, afterChange, afterSecondChange;
  };
  const Case cases[] = {
      {"nobody goal-side: 2 then 3 whatever their distances", -1, 2, 3, 2},
      {"only footballer 2 qualifies: list is 2, 2, 3", 2, 2, 2, 2},
      {"only footballer 7 qualifies: list is 7, 2, 3", 7, 7, 2, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    mc->IsHomeBall = false;
    Place(H(3), Vec3(1.f, 1.f, 0.f));  // 3 nearer the ball than 2
    Place(H(2), Vec3(9.f, 1.f, 0.f));
    if (c.goalSide >= 0) GoalSide(c.goalSide, 5.f);
    mc->UpdateSelectedPlayer(false);
    EXPECT_EQ(Selected(), c.first);
    mc->UpdateSelectedPlayer(true);
    EXPECT_EQ(Selected(), c.afterChange);
    mc->UpdateSelectedPlayer(true);
    EXPECT_EQ(Selected(), c.afterSecondChange);
  }
}

TEST_F(Selection, EqualDistancesKeepRosterOrder) {
  mc->IsHomeBall = true;
  Place(H(8), Vec3(0.f, 1.f, 4.f));
  Place(H(4), Vec3(0.f, 1.f, -4.f));
  mc->UpdateSelectedPlayer(false);
  EXPECT_EQ(Selected(), 4);
}

TEST_F(Selection, TheAwayUserSelectsFromTheAwayRoster) {
  mc->IsPlayerHome = false;
  mc->IsHomeBall = false;
  Place(A(6), Vec3(2.f, 1.f, 0.f));
  Place(H(6), Vec3(1.f, 1.f, 0.f));
  mc->UpdateSelectedPlayer(false);
  EXPECT_EQ(Selected(), 106);
}

TEST_F(Selection, SelectingByReferenceClearsBothSides) {
  mc->SelectPlayer(3);
  mc->SelectPlayer(A(5));
  EXPECT_EQ(Selected(), 105);
}

TEST_F(Selection, AwayKickOffPlacesTheTakerAndLeavesPossessionAlone) {
  mc->IsHomeBall = true;
  BallBody()->SetVelocity(Vec3(5.f, 0.f, 0.f));
  PlaceBall(Vec3(20.f, 0.5f, 10.f));
  mc->ResetPlayers(false);
  ExpectNear(Pos(A(10)), Vec3(0.f, 1.f, -1.7f));
  EXPECT_TRUE(A(10)->PassOnFirstTouch);
  EXPECT_FALSE(H(10)->PassOnFirstTouch);
  EXPECT_EQ(mc->LastPlayerTouch, A(10));
  EXPECT_TRUE(mc->IsHomeBall);
  ExpectNear(Ball(), Vec3(0.f, 0.5f, 0.f));
  ExpectNear(BallBody()->velocity(), Vec3(0.f));
  // Everybody else is back on his kick-off marker.
  ExpectNear(Pos(H(4)), H(4)->InitialPosition->position());
  ExpectNear(Pos(A(0)), A(0)->InitialPosition->position());
}

TEST_F(Selection, HomeKickOffTakerStandsOnTheOtherSideOfTheBall) {
  mc->ResetPlayers(true);
  ExpectNear(Pos(H(10)), Vec3(0.f, 1.f, 1.7f));
  EXPECT_EQ(mc->LastPlayerTouch, H(10));
}

class Refresh : public MatchFixture {};

TEST_F(Refresh, DistancesToBothGoalsAndTheNearestOpponentGoalSide) {
  const Vec3 awayGoal = mc->AwayGoalTransform[0]->position();
  const Vec3 homeGoal = mc->HomeGoalTransform[0]->position();
  Place(H(5), Vec3(10.f, 1.f, 0.f));
  Place(A(3), Vec3(14.f, 1.f, 0.f));  // between H5 and the goal he attacks: counts
  Place(A(4), Vec3(8.f, 1.f, 0.f));   // behind him, within the margin: counts and is nearer
  Place(A(6), Vec3(-20.f, 1.f, 0.f)); // far behind: never counts
  for (int pass = 0; pass < 2; ++pass) mc->RefreshDistances();  // the first pass sees old distances
  EXPECT_NEAR(H(5)->DistanceFromGoal, engine::Distance(Pos(H(5)), awayGoal), 1e-3f);
  EXPECT_NEAR(H(5)->DistanceFromDefenseGoal, engine::Distance(Pos(H(5)), homeGoal), 1e-3f);
  EXPECT_NEAR(H(5)->ClosestOpponent, 2.f, 1e-3f);
  EXPECT_NEAR(A(3)->DistanceFromGoal, engine::Distance(Pos(A(3)), homeGoal), 1e-3f);
}

TEST_F(Refresh, NoOpponentGoalSideKeepsThePreviousValue) {
  // Home 9 deep in the away half with every opponent far behind him.
  Place(H(9), Vec3(45.f, 1.f, 0.f));
  for (int i = 0; i < kRosterSize; ++i) Place(A(i), Vec3(-45.f, 1.f, -30.f + 6.f * i));
  mc->RefreshDistances();  // the first pass compares against the distances stored before
  H(9)->ClosestOpponent = 42.f;
  mc->RefreshDistances();
  EXPECT_FLOAT_EQ(H(9)->ClosestOpponent, 42.f);
}

TEST_F(Refresh, RunsEveryTenthOfASecondOfGameTime) {
  Place(H(2), Vec3(-10.f, 1.f, 0.f));
  H(2)->DistanceFromGoal = -1.f;
  engine::Time::timeScale = 1.f;
  Advance(0.05);
  EXPECT_FLOAT_EQ(H(2)->DistanceFromGoal, -1.f);
  Advance(0.06);
  EXPECT_GT(H(2)->DistanceFromGoal, 0.f);
  EXPECT_EQ(mc->RunningSequences("UpdateClosestOpponent"), 1);
}

}  // namespace
}  // namespace game::testing
