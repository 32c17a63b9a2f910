// Shots and passes struck by play in the real match scene, with the shipped ball physics
// and footballer volumes: a shot at goal from the edge of the area goes under the bar and
// between the posts, and a pass reaches the team-mate it was meant for.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Joystick.h"
#include "game/match/MatchFixture.h"

namespace game::testing {
namespace {

class StrikeTest : public MatchFixture {
 protected:
  void UserOnTheBall(PlayerController* p, const Vec3& at) {
    p->gameObject->SetActive(true);
    mc->IsPlayerHome = true;
    mc->PlayingMatch = true;
    mc->LastPlayerTouch = p;
    mc->IsHomeBall = true;
    mc->SelectPlayer(p);
    Place(p, at);
  }
  // The ball rolled gently into the footballer at `at` from behind.
  void RollTo(const Vec3& at, const Vec3& from) {
    PlaceBall(Vec3(from.x, 0.3f, from.z));
    BallBody()->SetVelocity(engine::SafeNormalize(Vec3(at.x - from.x, 0.f, at.z - from.z)) * 4.f);
  }
  void Axes(float x, float z) {
    if (auto* js = engine::Joystick::Find(scene())) js->SetAxes(x, z);
  }
};

TEST_F(StrikeTest, AShotFromTheEdgeOfTheAreaIsOnTargetMostOfTheTime) {
  const Vec3 goal = mc->AwayGoalTransform[0]->position();
  const float lineX = goal.x - 0.6f;
  int shots = 0, onTarget = 0;
  for (float distance : {16.f, 20.f, 24.f})
    for (float across : {-4.f, 0.f, 5.f})
      for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SetUp();
        engine::Random::Seed(seed);  // the shot's spread is drawn
        const Vec3 at(goal.x - distance, 1.f, across);
        UserOnTheBall(H(9), at);
        Axes(0.f, 0.f);
        mc->IsShootPending = true;
        RollTo(at, at - Vec3(2.f, 0.f, 0.f));
        bool crossed = false;
        for (int f = 0; f < 240 && !crossed; ++f) {
          Advance(1.0 / 60.0);
          crossed = Ball().x >= lineX;
        }
        ++shots;
        const Vec3 b = Ball();
        onTarget += crossed && b.y < 3.2f - 0.3f && std::fabs(b.z) < 4.6f - 0.3f;
      }
  EXPECT_GE(onTarget * 4, shots * 3) << onTarget << " of " << shots << " shots on target";
}

TEST_F(StrikeTest, APassReachesTheTeamMateItWasMeantFor) {
  for (float distance : {10.f, 20.f, 30.f}) {
    SCOPED_TRACE(distance);
    SetUp();
    const Vec3 at(-10.f, 1.f, 0.f);
    PlayerController* passer = H(9);
    PlayerController* receiver = H(6);
    UserOnTheBall(passer, at);
    receiver->gameObject->SetActive(true);
    Place(receiver, at + Vec3(distance * 0.8f, 0.f, distance * 0.6f));
    Axes(0.8f, 0.6f);
    mc->IsPassPending = true;
    RollTo(at, at - Vec3(2.f, 0.f, 0.f));
    bool arrived = false;
    for (int f = 0; f < 400 && !arrived && !mc->IsBallExit; ++f) {
      Advance(1.0 / 60.0);
      arrived = mc->LastPlayerTouch == receiver;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(mc->Statistics.Of(true).passesCompleted, 1);
  }
}

TEST_F(StrikeTest, AGoalkeeperDoesNotDiveAtHisOwnGoalKick) {
  for (float across : {-6.f, 6.f}) {
    SetUp();
    PlayerController* keeper = H(0);
    for (int i : {0, 2, 5}) H(i)->gameObject->SetActive(true);
    Place(H(5), Vec3(-20.f, 1.f, across * 3.f));
    Place(H(2), Vec3(-38.f, 1.f, -across * 2.f));
    const Vec3 spot(-46.5f, 1.f, across);
    Place(keeper, spot);
    mc->IsPlayerHome = true;
    mc->PlayingMatch = true;
    mc->IsHomeBall = false;  // as the goal-kick restart leaves it
    mc->LastPlayerTouch = A(9);
    keeper->PassOnFirstTouch = true;
    PlaceBall(Vec3(spot.x + 0.2f, 0.3f, spot.z));
    bool dived = false;
    for (int f = 0; f < 120; ++f) {
      Advance(1.0 / 60.0);
      dived = dived || keeper->IsGoalkeeperSideJumping || keeper->IsGoalkeeperUpJumping;
    }
    EXPECT_FALSE(keeper->PassOnFirstTouch) << "the goal kick was taken";
    EXPECT_GT(Ball().x, spot.x + 10.f);
    EXPECT_FALSE(dived);
    EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Dive, true), 0);
  }
}

}  // namespace
}  // namespace game::testing
