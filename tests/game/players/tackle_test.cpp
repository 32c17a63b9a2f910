// Tackles and body contact: the lunge, its guards, knock-downs and the push apart.
#include <cmath>

#include "PlayersFixture.h"

namespace players_test {
namespace {

using game::MatchEventType;
using game::MatchEvents;

class Tackles : public PlayersFixture {
 protected:
  engine::Collider& Volume(PlayerController* p) {
    return *p->gameObject->GetComponent<engine::CapsuleCollider>();
  }
};

TEST_F(Tackles, TackleIsRefusedWhileTheBallIsOutOrHeld) {
  StartPlay(true);
  PlayerController* p = home[6];
  struct Case {
    bool ballExit, keeperBall, lunges;
  };
  for (Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true}}) {
    mc->IsBallExit = c.ballExit;
    mc->IsGoalkeeperBall = c.keeperBall;
    p->PerformTackle();
    EXPECT_EQ(p->Tackling, c.lunges);
    RunFor(0.1f);
    EXPECT_FALSE(p->Tackling) << "the lunge lasts 0.06 s";
  }
}

TEST_F(Tackles, LungeRunsAtTheBallAtTwoAndAHalfTimesRunSpeed) {
  StartPlay(true);
  PlayerController* p = home[6];
  Place(p, {0.f, 1.f, 0.f});
  p->ballDistance = {0.f, 0.f, 4.f};
  p->Tackling = true;
  engine::Time::deltaTime = 0.01f;
  p->Update();
  EXPECT_NEAR(p->Position().z, 2.5f * p->PlayerSpeed * 0.01f, 1e-4f);
  p->Tackling = false;
}

TEST_F(Tackles, TacklingStealRecordsTheTackleAndTheFall) {
  StartPlay(true);
  PlayerController* tackler = home[6];
  PlayerController* holder = away[6];
  Place(tackler, {0.f, 1.f, 0.f});
  Place(holder, {1.5f, 1.f, 0.f});
  PlaceBall({0.5f, 0.3f, 0.f}, {-3.f, 0.f, 0.f});
  mc->LastPlayerTouch = holder;
  tackler->PerformTackle();
  ASSERT_TRUE(tackler->Tackling);
  tackler->OnTriggerEnter(*ballCollider);
  EXPECT_FALSE(tackler->Tackling) << "a successful tackle ends the lunge at once";
  EXPECT_TRUE(holder->Tackled);
  EXPECT_EQ(mc->LastPlayerTouch, tackler);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Tackle, true), 1);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::KnockDown, false), 1);
}

TEST_F(Tackles, KnockedDownFootballerIgnoresTheBallAndBodyContact) {
  StartPlay(true);
  PlayerController* p = home[6];
  Place(p, {0.f, 1.f, 0.f});
  p->Tackled = true;
  mc->LastPlayerTouch = away[6];
  PlaceBall({0.2f, 0.3f, 0.f}, {1.f, 0.f, 0.f});
  p->OnTriggerEnter(*ballCollider);
  for (int k = 0; k < 20; ++k) p->OnTriggerStay(*ballCollider);
  EXPECT_NEAR(ballBody->velocity().x, 1.f, 1e-5f);
  EXPECT_EQ(mc->LastPlayerTouch, away[6]);
  p->OnTriggerStay(Volume(away[6]));
  EXPECT_TRUE(engine::IsZero(p->CollidingDirection));
}

TEST_F(Tackles, RestingBallIsReplayedEveryFifteenSteps) {
  StartPlay(true);
  PlayerController* p = away[6];  // computer side: each play is a dribble touch
  Place(p, {0.f, 1.f, 0.f});
  mc->LastPlayerTouch = p;
  mc->IsHomeBall = false;
  p->DistanceFromGoal = 50.f;
  p->OnTriggerEnter(*ballCollider);
  EXPECT_EQ(p->BallTouches, 1);
  for (int k = 0; k < 14; ++k) p->OnTriggerStay(*ballCollider);
  EXPECT_EQ(p->BallTouches, 1);
  EXPECT_EQ(p->BallInPlayerCount, 14);
  p->OnTriggerStay(*ballCollider);
  EXPECT_EQ(p->BallInPlayerCount, 0);
  EXPECT_GE(p->BallTouches, 2);
}

TEST_F(Tackles, FootballersInContactPushEachOtherApart) {
  StartPlay(true);
  PlayerController* a = home[6];
  PlayerController* b = away[6];
  Place(a, {0.f, 1.f, 0.f});
  Place(b, {0.8f, 1.f, 0.f});
  a->OnTriggerStay(Volume(b));
  EXPECT_NEAR(a->CollidingDirection.x, -1.f, 1e-5f);
  EXPECT_NEAR(b->CollidingDirection.x, 1.f, 1e-5f);
  // Apart again, so only the contacts made here count.
  Place(b, {20.f, 1.f, 20.f});
  // A stoppage pushes at run speed; both clear 0.5 s after the last contact.
  mc->PlayingMatch = false;
  engine::Time::deltaTime = 0.01f;
  a->PlayerLastPosition = a->Position();
  a->Update();
  EXPECT_NEAR(a->Position().x, -a->PlayerSpeed * 0.01f, 1e-4f);
  RunFor(0.3f);
  a->OnTriggerStay(Volume(b));  // renewed contact restarts a's own clearing
  RunFor(0.35f);
  EXPECT_FALSE(engine::IsZero(a->CollidingDirection));
  RunFor(0.25f);
  EXPECT_TRUE(engine::IsZero(a->CollidingDirection));
  EXPECT_TRUE(engine::IsZero(b->CollidingDirection));
}

// Each contact clears the other footballer's push 0.5 s later whatever he touched since, and
// the clears a footballer runs go with him when his object goes inactive.
TEST_F(Tackles, ContactClearsRunOutPerContactAndLeaveWithTheirFootballer) {
  StartPlay(true);
  mc->PlayingMatch = false;  // nothing runs on its own
  PlayerController* a = home[6];
  PlayerController* b = away[6];
  PlayerController* c = away[7];
  auto pushOf = [](PlayerController* p) { return !engine::IsZero(p->CollidingDirection); };
  // Far apart, so only the contacts made here count.
  auto placeApart = [&] {
    Place(a, {0.f, 1.f, 0.f});
    Place(b, {20.f, 1.f, 20.f});
    Place(c, {-20.f, 1.f, 20.f});
  };
  struct Case {
    const char* what;
    bool deactivateA;  // a's object goes inactive before his clear runs out
    bool bPushedAt055;
  };
  const Case cases[] = {
      {"a's clear of b runs out at 0.5 s though b touched c at 0.3 s", false, false},
      {"a gone: his clear of b goes with him, b's own runs at 0.8 s", true, true},
  };
  for (const Case& k : cases) {
    placeApart();
    a->OnTriggerStay(Volume(b));  // a clears himself and b at 0.5 s
    RunFor(0.3f);
    b->OnTriggerStay(Volume(c));  // b's own clear moves to 0.8 s; c's at 0.8 s
    EXPECT_TRUE(pushOf(b)) << k.what;
    if (k.deactivateA) a->gameObject->SetActive(false);
    RunFor(0.25f);
    EXPECT_EQ(pushOf(b), k.bPushedAt055) << k.what;
    EXPECT_TRUE(pushOf(c)) << k.what;
    RunFor(0.3f);
    EXPECT_FALSE(pushOf(b)) << k.what;
    EXPECT_FALSE(pushOf(c)) << k.what;
    if (k.deactivateA) a->gameObject->SetActive(true);
    a->CollidingDirection = b->CollidingDirection = c->CollidingDirection = Vec3(0.f);
  }
}

TEST_F(Tackles, ContactPushDuringPlayAddsOneUnitPerSecond) {
  StartPlay(true);
  PlayerController* p = home[6];
  p->closestPlayerFromBallTeam = nullptr;
  p->secondClosestPlayerFromBall = nullptr;
  p->closestPlayerFromBallOpponent = nullptr;
  p->SelectedPlayer = false;
  Place(p, {0.f, 1.f, 0.f});
  p->DefensePosition->SetPosition({0.f, 1.f, 0.f});
  mc->IsHomeBall = false;
  p->ballDistance = Vec3(0.f);
  p->CollidingDirection = {0.f, 0.f, -1.f};
  engine::Time::deltaTime = 0.01f;
  p->Update();
  EXPECT_NEAR(p->Position().z, -0.01f, 1e-5f);
}

TEST_F(Tackles, ComputerTacklesANearBallByItself) {
  StartPlay(true);  // the user plays home; the away side is the computer's
  PlayerController* p = away[6];
  Place(p, {0.f, 1.f, 0.f});
  Place(home[6], {2.f, 1.f, 0.f});
  PlaceBall({0.5f, 0.3f, 0.f});
  p->ballDistance = {0.5f, -0.7f, 0.f};
  p->closestPlayerFromBallOpponent = home[6];
  mc->LastPlayerTouch = home[6];
  engine::Time::deltaTime = 0.01f;
  p->PlayerLastPosition = p->Position();
  p->Update();
  EXPECT_TRUE(p->Tackling);
  // The user's side never does.
  PlayerController* u = home[7];
  Place(u, {10.f, 1.f, 10.f});
  u->ballDistance = {0.5f, -0.7f, 0.f};
  u->closestPlayerFromBallOpponent = away[6];
  mc->LastPlayerTouch = away[6];
  u->PlayerLastPosition = u->Position();
  u->Update();
  EXPECT_FALSE(u->Tackling);
}

}  // namespace
}  // namespace players_test
