// The spatial queries behind the footballers' decisions.
#include "MatchFixture.h"

#include "engine/physics/PhysicsWorld.h"

namespace game::testing {
namespace {

class Queries : public MatchFixture {
 protected:
  void SetUp() override {
    MatchFixture::SetUp();
    PlaceBall(Vec3(0.f, 0.5f, 0.f));
    BallBody()->SetVelocity(Vec3(0.f));
  }
};

TEST_F(Queries, ClosestInPossessionIsTheNearestOutfieldFootballer) {
  mc->IsHomeBall = true;
  Place(H(0), Vec3(0.5f, 1.f, 0.f));
  Place(H(6), Vec3(3.f, 1.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(6));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, false), H(6));
}

TEST_F(Queries, ClosestInDefenceUsesGoalSideAndItsTolerance) {
  mc->IsHomeBall = false;
  mc->LastPlayerTouch = A(9);
  A(9)->DistanceFromGoal = 30.f;
  for (int i = 1; i < kRosterSize; ++i) H(i)->DistanceFromDefenseGoal = 60.f;
  Place(H(2), Vec3(2.f, 1.f, 0.f));
  Place(H(5), Vec3(8.f, 1.f, 0.f));
  // Nobody goal-side: the reserve list answers, nearest first.
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));
  // H5 is 3 further from his goal than the toucher is from it: inside the tolerance of 5.
  H(5)->DistanceFromDefenseGoal = 33.f;
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(5));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, false), H(2));
}

TEST_F(Queries, ClosestLooksAheadWithTheSquareOfTheBallSpeed) {
  mc->IsHomeBall = true;
  Place(H(3), Vec3(-3.f, 1.f, 0.f));
  Place(H(9), Vec3(8.f, 1.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(3));
  // Speed 30 along +x: look-ahead 30 × 0.01 s per unit of speed → 9 units ahead.
  BallBody()->SetVelocity(Vec3(30.f, 0.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(9));
}

TEST_F(Queries, SecondClosest) {
  mc->IsHomeBall = true;
  Place(H(4), Vec3(1.f, 1.f, 0.f));
  Place(H(7), Vec3(2.f, 1.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(7));
  // In defence only footballers between the toucher and their own goal line count.
  mc->IsHomeBall = false;
  mc->LastPlayerTouch = A(9);
  Place(A(9), Vec3(-30.f, 1.f, 0.f));
  for (int i = 1; i < kRosterSize; ++i) Place(H(i), Vec3(-10.f + i, 1.f, 20.f));
  Place(H(6), Vec3(-35.f, 1.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(3)) << "one qualifier: fall back to index 3";
  Place(H(8), Vec3(-40.f, 1.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(8));
}

// Every footballer asks these in the same frame, so the answers are kept between calls:
// whatever moves a footballer (his own transform, the side's shared parent, or a parent
// of that) or changes what the ranking reads must be seen by the very next call.
TEST_F(Queries, RepeatedAsksFollowEveryChangeOfTheirInputs) {
  mc->IsHomeBall = true;
  Place(H(2), Vec3(2.f, 1.f, 0.f));
  Place(H(5), Vec3(-4.f, 1.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2)) << "asked again unchanged";
  // The shipped footballers are roots; here the side hangs under two levels of parents.
  engine::GameObject* group = scene().CreateObject("Stand");
  engine::GameObject* sideObject = scene().CreateObject("HomeSide", group);
  for (int i = 0; i < kRosterSize; ++i) H(i)->gameObject->SetParent(sideObject, true);
  engine::Transform* side = &sideObject->transform;
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2)) << "re-parented where they stood";

  side->SetLocalPosition(side->localPosition() + Vec3(3.f, 0.f, 0.f));  // H2 at 5, H5 at -1
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(5)) << "the side's parent moved";
  side->SetLocalPosition(side->localPosition() - Vec3(3.f, 0.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));
  group->transform.SetLocalPosition(Vec3(3.f, 0.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(5)) << "a parent of the side's parent moved";
  group->transform.SetLocalPosition(Vec3(0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));

  // One footballer under another parent: still answered right, before and after a move.
  H(5)->gameObject->SetParent(nullptr, true);
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));
  Place(H(5), Vec3(-1.f, 1.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(5));
  H(5)->gameObject->SetParent(sideObject, true);
  Place(H(5), Vec3(-4.f, 1.f, 0.f));
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2));

  // What the ranking reads besides positions: possession, the toucher, goal distances.
  mc->IsHomeBall = false;
  mc->LastPlayerTouch = A(9);
  A(9)->DistanceFromGoal = 30.f;
  for (int i = 1; i < kRosterSize; ++i) H(i)->DistanceFromDefenseGoal = 60.f;
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2)) << "nobody goal-side: nearest of the rest";
  H(5)->DistanceFromDefenseGoal = 20.f;
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(5)) << "a goal distance changed";
  A(9)->DistanceFromGoal = 10.f;
  EXPECT_EQ(mc->ClosestPlayerFromBall(true, true), H(2)) << "the toucher's goal distance changed";

  // The second chaser, in defence: only footballers between the toucher and their goal.
  mc->LastPlayerTouch = A(9);
  Place(A(9), Vec3(-30.f, 1.f, 0.f));
  for (int i = 1; i < kRosterSize; ++i) Place(H(i), Vec3(-10.f + i, 1.f, 20.f));
  Place(H(6), Vec3(-35.f, 1.f, 0.f));
  Place(H(8), Vec3(-40.f, 1.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(8));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(8)) << "asked again unchanged";
  Place(A(9), Vec3(-38.f, 1.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(3)) << "the toucher moved: one qualifier, index 3";
  side->SetLocalPosition(Vec3(-10.f, 0.f, 0.f));
  EXPECT_EQ(mc->SecondClosestPlayerFromBall(true), H(8)) << "the side's parent moved";
}

class FreestQuery : public Queries {
 protected:
  void SetUp() override {
    Queries::SetUp();
    mc->IsHomeBall = true;
    // Passer home 2 in midfield; receivers 5..10 ahead of him, far enough, not behind.
    Place(H(2), Vec3(0.f, 1.f, 0.f));
    H(2)->DistanceFromGoal = 52.f;
    for (int i = 5; i < kRosterSize; ++i) {
      Place(H(i), Vec3(12.f, 1.f, -25.f + 10.f * (i - 5)));
      H(i)->DistanceFromGoal = 42.f;
      H(i)->ClosestOpponent = 3.f;
    }
  }
  // Footballers active so their colliders are in the physics world (play is not running,
  // so they stand still).
  void ActivateAll() {
    for (int i = 0; i < kRosterSize; ++i) {
      H(i)->gameObject->SetActive(true);
      A(i)->gameObject->SetActive(true);
    }
  }
};

TEST_F(FreestQuery, RanksReceiversByTheirOpponentDistanceAndKeepsRosterOrderOnTies) {
  H(8)->ClosestOpponent = 9.f;
  H(6)->ClosestOpponent = 7.f;
  H(9)->ClosestOpponent = 7.f;
  EXPECT_EQ(mc->FreestPlayerFromOpponents(true, H(2), false), H(8));
  EXPECT_EQ(mc->FreestPlayerFromOpponents(true, H(2), true), H(6));
}

TEST_F(FreestQuery, LeavesOutReceiversTooFarTooNearOrFarBehind) {
  struct Case {
    const char* name;
    Vec3 at;
    float fromGoal;
    bool kept;
  };
  const Case cases[] = {
      {"ordinary receiver", Vec3(12.f, 1.f, 5.f), 42.f, true},
      {"more than 50 away", Vec3(12.f, 1.f, 51.f), 42.f, false},
      {"closer than 5", Vec3(3.f, 1.f, 0.f), 49.f, false},
      {"far behind: 70% of his distance exceeds the passer's", Vec3(-30.f, 1.f, 5.f), 80.f, false},
      {"behind but within the 30% allowance", Vec3(-10.f, 1.f, 5.f), 70.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 5; i < kRosterSize; ++i) H(i)->ClosestOpponent = 1.f;
    Place(H(7), c.at);
    H(7)->DistanceFromGoal = c.fromGoal;
    H(7)->ClosestOpponent = 20.f;
    EXPECT_EQ(mc->FreestPlayerFromOpponents(true, H(2), false) == H(7), c.kept);
  }
}

TEST_F(FreestQuery, APasserBelowFiveGetsAReceiverAndOnlyHimselfWhenNobodyQualifies) {
  EXPECT_NE(mc->FreestPlayerFromOpponents(true, H(2), false), H(2));
  for (int i = 5; i < kRosterSize; ++i) Place(H(i), Vec3(1.f, 1.f, 0.4f * i));  // all too near
  EXPECT_EQ(mc->FreestPlayerFromOpponents(true, H(2), false), H(2));
  EXPECT_EQ(mc->FreestPlayerFromOpponents(true, H(2), true), H(2));
}

TEST_F(FreestQuery, AnOpponentInTheLaneBlocksThePass) {
  Place(H(7), Vec3(20.f, 1.f, 0.f));
  PlaceBall(Vec3(0.f, 0.5f, -30.f));
  ActivateAll();
  // A physics step puts the colliders where the footballers stand; the refresh rewrites
  // the distances, so the keys are set after it.
  auto freest = [&] {
    Advance(0.05);
    for (int i = 5; i < kRosterSize; ++i) H(i)->ClosestOpponent = 1.f;
    H(7)->ClosestOpponent = 20.f;
    H(2)->DistanceFromGoal = 52.f;
    for (int i = 5; i < kRosterSize; ++i) H(i)->DistanceFromGoal = 42.f;
    return mc->FreestPlayerFromOpponents(true, H(2), false);
  };
  EXPECT_EQ(freest(), H(7));
  Place(A(5), Vec3(10.f, 1.f, 0.f));  // right in the lane
  EXPECT_NE(freest(), H(7));
  // A team-mate in the lane does not block it.
  Place(A(5), Vec3(10.f, 1.f, 30.f));
  Place(H(4), Vec3(10.f, 1.f, 0.f));
  EXPECT_EQ(freest(), H(7));
}

TEST_F(Queries, MinorAnglePlayer) {
  mc->IsPlayerHome = true;
  mc->SelectPlayer(2);
  Place(H(2), Vec3(0.f, 1.f, 0.f));
  Place(H(5), Vec3(20.f, 1.f, 8.f));   // ~22° off +x, 21.5 away
  Place(H(6), Vec3(10.f, 1.f, 6.f));   // ~31° off, nearer: within best + 15
  Place(H(7), Vec3(10.f, 1.f, -20.f)); // 63° off
  EXPECT_EQ(mc->MinorAnglePlayer(true, Vec3(1.f, 0.f, 0.f), Pos(H(2))), H(6));
  // Nobody within 45°: the selected footballer comes back.
  EXPECT_EQ(mc->MinorAnglePlayer(true, Vec3(0.f, 0.f, 1.f), Pos(H(2))), H(2));
  // A zero direction makes every angle 0: the nearest team-mate within 80 wins.
  EXPECT_EQ(mc->MinorAnglePlayer(true, Vec3(0.f), Pos(H(2))), H(6));
}

TEST_F(Queries, MinorAngleGoalTargetPicksTheClosestAngleFirstOnTies) {
  const Vec3 from(30.f, 1.f, 0.f);
  const auto& goal = mc->AwayGoalTransform;
  // Aim exactly at point 4: that point wins.
  EXPECT_EQ(mc->MinorAngleGoalTarget(true, goal[4]->position() - from, from), goal[4]->position());
  // The away side attacks the home goal.
  EXPECT_LT(mc->MinorAngleGoalTarget(false, Vec3(-1.f, 0.f, 0.f), from).x, 0.f);
  // Two points at the same angle (5 moved further along the line to 1): the lower index.
  goal[5]->SetPosition(from + 1.5f * (goal[1]->position() - from));
  EXPECT_EQ(mc->MinorAngleGoalTarget(true, goal[1]->position() - from, from), goal[1]->position());
}

}  // namespace
}  // namespace game::testing
