// Ball contact branches: what one touch does to the ball and to possession.
#include <cmath>

#include "PlayersFixture.h"

namespace players_test {
namespace {

using game::MatchEventType;
using game::MatchEvents;

// The tests hand the collider straight to BallCollide, so a velocity read right afterwards is what
// the touch set, before gravity or movement. Tests that check a duration run the scene with
// RunFor.
class BallContact : public PlayersFixture {
 protected:
  // A user-side outfield footballer on the ball near the centre.
  PlayerController* UserOnBall(int index = 6) {
    StartPlay(true);
    PlayerController* p = home[static_cast<size_t>(index)];
    Place(p, {-5.f, 1.f, 0.f});
    PlaceBall({-4.6f, 0.3f, 0.f});
    // Naming him as last toucher makes the next contact a touch of his own rather than a steal
    // from an opponent.
    mc->LastPlayerTouch = p;
    return p;
  }
  float HorizontalSpeed() const {
    Vec3 v = ballBody->velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
  }
};

TEST_F(BallContact, UserDribbleTouchFollowsTheJoystick) {
  struct Case {
    float h, v;
    bool sprint;
    float speed;
  };
  const Case cases[] = {
      {0.f, 0.f, false, 0.f},   // at rest the ball stops dead
      {0.f, 0.f, true, 0.f},
      {1.f, 0.f, false, 9.f},
      {0.6f, 0.8f, false, 9.f},
      {0.f, -1.f, true, 12.f},  // sprint held
  };
  for (const Case& c : cases) {
    PlayerController* p = UserOnBall();
    // The ball arrives moving, so a result of 0 shows that the touch stopped it, and a result of 9
    // or 12 that the old velocity was replaced, not added to.
    PlaceBall({-4.6f, 0.3f, 0.f}, {3.f, 0.f, 2.f});
    joystick->SetAxes(c.h, c.v);
    mc->IsDribbling = c.sprint;
    p->BallCollide(*ballCollider);
    Vec3 vel = ballBody->velocity();
    EXPECT_NEAR(glm::length(vel), c.speed, 1e-3f) << c.h << "," << c.v << " sprint " << c.sprint;
    // A ball at rest has no direction, and normalising the zero vector would give NaN.
    if (c.speed > 0.f) {
      Vec3 dir = glm::normalize(vel);
      Vec3 joy = glm::normalize(Vec3(joystick->Horizontal(), 0.f, joystick->Vertical()));
      EXPECT_NEAR(glm::dot(dir, joy), 1.f, 1e-4f);
    }
    EXPECT_EQ(mc->LastPlayerTouch, p);
    EXPECT_TRUE(mc->IsHomeBall);
  }
}

TEST_F(BallContact, RestartPassWithUnitDirectionHasFixedSpeed) {
  // Kick-off taker of the user's side: the pass to team-mate 1 travels at about 30.5 and
  // rises at about 6 whatever the distance.
  PlayerController* p = UserOnBall(10);
  // The receivers are about 4 and 46 units away, yet both passes expect one speed. The lane is a
  // unit step along the ground plus a rise of 0.2, length sqrt(1.04) = 1.02, so the speed is 30 +
  // 1.02 / 2 = 30.5 and the vertical part 0.2 / 1.02 of that, about 6.
  for (Vec3 receiverAt : {Vec3(-8.f, 1.f, 3.f), Vec3(-40.f, 1.f, -30.f)}) {
    Place(home[1], receiverAt);
    p->PassOnFirstTouch = true;
    p->BallCollide(*ballCollider);
    Vec3 vel = ballBody->velocity();
    EXPECT_NEAR(glm::length(vel), 30.f + std::sqrt(1.04f) / 2.f, 1e-2f);
    EXPECT_NEAR(vel.y, 0.2f / std::sqrt(1.04f) * (30.f + std::sqrt(1.04f) / 2.f), 1e-2f);
    Vec3 toReceiver = glm::normalize(Vec3(receiverAt.x - p->Position().x, 0.f, receiverAt.z - p->Position().z));
    EXPECT_NEAR(glm::dot(glm::normalize(Vec3(vel.x, 0.f, vel.z)), toReceiver), 1.f, 1e-4f);
    EXPECT_FALSE(p->PassOnFirstTouch);
  }
  EXPECT_TRUE(SoundPlayed(game::kSoundKick));
}

TEST_F(BallContact, CornerTakerWhoIsTheUsualReceiverPassesToATeamMate) {
  // Footballer 1 takes corners and is also the restart receiver; his own position must not
  // become the pass target (that would send the ball straight up).
  PlayerController* p = UserOnBall(1);
  Place(p, {51.f, 1.f, 40.f});
  PlaceBall({51.5f, 0.3f, 40.2f});
  Place(home[8], {40.f, 1.f, 20.f});
  mc->RefreshDistances();
  p->PassOnFirstTouch = true;
  p->BallCollide(*ballCollider);
  Vec3 vel = ballBody->velocity();
  // Aimed at himself, the lane would have no horizontal part. The restart pass in the test above
  // has about 29.9 along the ground and 6 upwards, which fits both limits.
  EXPECT_GT(std::hypot(vel.x, vel.z), 25.f);
  EXPECT_LT(vel.y, 10.f);
}

TEST_F(BallContact, UserShotLeavesAtFixedSpeedWithTableYaw) {
  PlayerController* p = UserOnBall();
  Place(p, {35.f, 1.f, 0.f});
  PlaceBall({35.4f, 0.3f, 0.f});
  const float spread[] = {0, -4, 4, -8, 8, -2};
  // One shot shows one yaw, so thirty are taken, and each must match an offset from the table. The
  // fixed seed in SetUp makes the series repeat.
  for (int k = 0; k < 30; ++k) {
    PlaceBall({35.4f, 0.3f, 0.f});
    mc->IsShootPending = true;
    joystick->SetAxes(1.f, 0.f);
    p->BallCollide(*ballCollider);
    Vec3 vel = ballBody->velocity();
    // A unit ground direction with a rise of 0.23, times 50: about 51.3 in total.
    EXPECT_NEAR(glm::length(vel), 50.f * std::sqrt(1.f + 0.23f * 0.23f), 1e-2f);
    EXPECT_FALSE(mc->IsShootPending);
    // The aim point nearest the joystick direction is the goal's reference point (dead ahead),
    // so the yaw is one of the table's offsets.
    Vec3 aim = mc->AwayGoalTransform[0]->position() - p->Position();
    // atan2(x, z) measures yaw from +z, so the line to the away goal is at 90 degrees. Offsets of
    // up to 8 degrees stay far from the jump at 180, and the plain difference needs no wrapping.
    float base = std::atan2(aim.x, aim.z), got = std::atan2(vel.x, vel.z);
    float yaw = glm::degrees(got - base);
    bool inTable = false;
    for (float a : spread) inTable = inTable || std::fabs(yaw - a) < 0.05f;
    EXPECT_TRUE(inTable) << yaw;
  }
  EXPECT_EQ(MatchEvents::Shots(true), 30);
}

TEST_F(BallContact, PassRequestGoesToTheTeamMateInTheJoystickDirection) {
  PlayerController* p = UserOnBall();
  mc->SelectedPlayer = p;
  p->SelectedPlayer = true;
  Place(home[7], {-5.f, 1.f, 15.f});  // straight along +z
  joystick->SetAxes(0.f, 1.f);
  mc->IsPassPending = true;
  p->BallCollide(*ballCollider);
  Vec3 vel = ballBody->velocity();
  EXPECT_NEAR(vel.x / glm::length(Vec3(vel.x, 0.f, vel.z)), 0.f, 1e-3f);
  EXPECT_GT(vel.z, 0.f);
  // Rule P for a real distance: 30 + half of the lane's length.
  float lp = glm::length(Vec3(0.f, 0.2f, 15.f));
  // The lane is not cut to a unit step as in the restart pass: its length of about 15 gives 30 +
  // 7.5 = 37.5.
  EXPECT_NEAR(glm::length(vel), 30.f + lp / 2.f, 1e-2f);
  EXPECT_FALSE(mc->IsPassPending);
  EXPECT_EQ(mc->LastPlayerPosse, p);
}

TEST_F(BallContact, UnplayableContactsLeaveTheBallAlone) {
  struct Case {
    float speed;
    bool opponentLast;
    bool playable;
  };
  const Case cases[] = {
      {29.f, true, true},   {31.f, true, false},  // after an opponent: below 30
      {49.f, false, true},  {51.f, false, false}, // after a team-mate: below 50
  };
  for (const Case& c : cases) {
    PlayerController* p = UserOnBall();
    mc->LastPlayerTouch = c.opponentLast ? away[6] : home[7];
    Place(away[6], {30.f, 1.f, 30.f});
    // With the joystick at rest a playable ball is stopped dead and an unplayable one keeps its
    // speed, so the velocity alone tells the two apart.
    joystick->SetAxes(0.f, 0.f);
    Vec3 v(c.speed, 0.f, 0.f);
    PlaceBall({-4.6f, 0.3f, 0.f}, v);
    p->Tackling = true;
    p->BallCollide(*ballCollider);
    if (c.playable)
      EXPECT_NEAR(glm::length(ballBody->velocity()), 0.f, 1e-4f) << c.speed;
    else
      EXPECT_NEAR(ballBody->velocity().x, c.speed, 1e-3f) << c.speed;
    EXPECT_FALSE(p->Tackling) << "every contact ends the lunge";
  }
}

TEST_F(BallContact, ComputerClearsFarFromGoalUnderPressureAndShootsNearIt) {
  StartPlay(true);
  PlayerController* p = away[6];  // computer side attacks the home goal at -x
  // 80 units from goal, 3 touches, opponent 4 away: clearance at aim point 0 or 1.
  Place(p, {27.f, 1.f, 0.f});
  PlaceBall({26.6f, 0.3f, 0.f});
  mc->LastPlayerTouch = p;
  // These three values are set by hand, since no refresh runs here, and they decide the branch.
  // The distance agrees with the position: from x = 27 to the aim points at -52.6 is 79.6.
  p->DistanceFromGoal = 80.f;
  p->ClosestOpponent = 4.f;
  p->BallTouches = 3;
  p->BallCollide(*ballCollider);
  Vec3 vel = ballBody->velocity();
  Vec3 flat = glm::normalize(Vec3(vel.x, 0.f, vel.z));
  bool atFirstTwo = false;
  for (int k = 0; k < 2; ++k) {
    Vec3 to = mc->HomeGoalTransform[static_cast<size_t>(k)]->position() - p->Position();
    // The limit of 0.99999 allows about 0.26 degrees. Seen from here, points 0 and 1 are 1.6
    // degrees apart and point 2 is another degree on, so a ball sent at point 2 fails.
    atFirstTwo = atFirstTwo || glm::dot(flat, glm::normalize(Vec3(to.x, 0.f, to.z))) > 0.99999f;
  }
  EXPECT_TRUE(atFirstTwo);
  EXPECT_GE(glm::length(Vec3(vel.x, 0.f, vel.z)), 40.f - 1e-3f);
  EXPECT_EQ(p->BallTouches, 0);

  // 20 units from goal with one touch: a shot (counted), the touch count cleared.
  Place(p, {-32.f, 1.f, 0.f});
  PlaceBall({-32.4f, 0.3f, 0.f});
  p->DistanceFromGoal = 20.f;
  p->ClosestOpponent = 10.f;
  p->BallTouches = 1;
  mc->IsHomeBall = false;
  int shots = MatchEvents::Shots(false);
  p->BallCollide(*ballCollider);
  EXPECT_EQ(MatchEvents::Shots(false), shots + 1);
  EXPECT_LT(ballBody->velocity().x, -35.f);
  EXPECT_TRUE(mc->FirstShootOK);
  EXPECT_FALSE(mc->IsHomeBall);
  EXPECT_EQ(mc->LastPlayerTouch, p);
}

TEST_F(BallContact, ComputerDribbleNeverRepeatsADirection) {
  StartPlay(true);
  PlayerController* p = away[6];
  Place(p, {0.f, 1.f, 0.f});
  p->DistanceFromGoal = 50.f;
  // Unlike the values in the previous test, these call for neither a clearance nor a shot, which
  // leaves the dribble.
  p->ClosestOpponent = 20.f;
  mc->LastPlayerTouch = p;
  mc->IsHomeBall = false;
  int previous = p->LastDribbleIndex;
  EXPECT_EQ(previous, 0) << "so the first dribble is never straight at the goal";
  for (int k = 0; k < 6; ++k) {
    p->BallTouches = 0;  // keep it dribbling
    PlaceBall({-0.4f, 0.3f, 0.f});
    p->BallCollide(*ballCollider);
    EXPECT_NE(p->LastDribbleIndex, previous);
    previous = p->LastDribbleIndex;
    EXPECT_NEAR(glm::length(ballBody->velocity()), 9.f, 1e-3f);
  }
  // Outside the pitch box every candidate is skipped: he takes index 0, straight at goal.
  Place(p, {-61.f, 1.f, 0.f});
  PlaceBall({-61.4f, 0.3f, 0.f});
  p->BallTouches = 0;
  p->BallCollide(*ballCollider);
  EXPECT_EQ(p->LastDribbleIndex, 0);
}

TEST_F(BallContact, ComputerPassesToTheFreestTeamMateAfterTwoTouches) {
  StartPlay(true);
  PlayerController* p = away[3];
  Place(p, {10.f, 1.f, 0.f});
  PlaceBall({9.6f, 0.3f, 0.f});
  mc->LastPlayerTouch = p;
  mc->IsHomeBall = false;
  mc->RefreshDistances();
  // This must follow RefreshDistances, which would overwrite the value with the real distance of
  // about 62.6.
  p->DistanceFromGoal = 60.f;
  p->BallTouches = 2;
  // The expected receiver is asked for before the contact, because the contact changes possession
  // and touch counts. He must not be the passer himself, whose direction would be a zero vector.
  PlayerController* f1 = mc->FreestPlayerFromOpponents(false, p, false);
  ASSERT_NE(f1, p);
  p->BallCollide(*ballCollider);
  Vec3 vel = ballBody->velocity();
  Vec3 to = f1->Position() - p->Position();
  EXPECT_GT(glm::dot(glm::normalize(Vec3(vel.x, 0.f, vel.z)), glm::normalize(Vec3(to.x, 0.f, to.z))), 0.999f);
  EXPECT_EQ(mc->LastPlayerPosse, p);
  EXPECT_EQ(p->BallTouches, 0);
}

TEST_F(BallContact, GoalkeeperCatchesSlowBallsAndParriesFastOnes) {
  StartPlay(true);
  PlayerController* k = home[0];
  Place(k, {-49.f, 1.f, 0.f});
  mc->LastPlayerTouch = away[9];

  // Fast: parry, the along-pitch component reversed and quartered, vertical × 1.5.
  PlaceBall({-48.6f, 1.f, 0.f}, {-40.f, 2.f, 8.f});
  k->BallCollide(*ballCollider);
  Vec3 v = ballBody->velocity();
  // Sideways motion is quartered too but keeps its sign: -40 becomes 10, 8 becomes 2, and 2
  // upwards becomes 3.
  EXPECT_NEAR(v.x, 10.f, 1e-3f);
  EXPECT_NEAR(v.y, 3.f, 1e-3f);
  EXPECT_NEAR(v.z, 2.f, 1e-3f);
  EXPECT_TRUE(k->IsGoalkeeperJumping);
  EXPECT_FALSE(mc->IsGoalkeeperBall);
  EXPECT_FALSE(mc->IsHomeBall) << "the flag names the side opposite the goalkeeper";
  EXPECT_EQ(mc->LastPlayerTouch, home[2]);
  RunFor(0.75f);
  EXPECT_FALSE(k->IsGoalkeeperJumping) << "the parry dive lasts 0.7 s";

  // Slow: catch; the ball rides in the hands.
  PlaceBall({-48.6f, 1.f, 0.f}, {-20.f, 0.f, 0.f});
  k->BallCollide(*ballCollider);
  EXPECT_TRUE(mc->IsGoalkeeperBall);
  EXPECT_TRUE(ball->FollowParent);
  EXPECT_EQ(ball->ParentTransform, k->GoalkeeperBallParent);
  EXPECT_FALSE(mc->IsHomeBall);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Catch, true), 1);
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::Parry, true), 1);
}

TEST_F(BallContact, GoalkeeperAfterAGoalPlaysLikeAnOutfieldFootballer) {
  StartPlay(true);
  PlayerController* k = home[0];
  Place(k, {-49.f, 1.f, 0.f});
  mc->LastPlayerTouch = away[9];
  mc->IsGoalScored = true;
  joystick->SetAxes(0.f, 0.f);
  PlaceBall({-48.6f, 1.f, 0.f}, {-10.f, 0.f, 0.f});
  // The ball comes at 10, slower than the 20 that was caught in the test before, so the goal flag
  // is what prevents the catch.
  k->BallCollide(*ballCollider);
  EXPECT_FALSE(mc->IsGoalkeeperBall);
  EXPECT_FALSE(ball->FollowParent);
  EXPECT_NEAR(glm::length(ballBody->velocity()), 0.f, 1e-4f) << "a user-side touch at rest";
  EXPECT_EQ(mc->LastPlayerTouch, k);
  EXPECT_TRUE(mc->IsHomeBall);
}

TEST_F(BallContact, CaughtBallIsThrownAfterTwoSecondsToAnEarlyTeamMate) {
  StartPlay(true);
  PlayerController* k = home[0];
  Place(k, {-49.f, 1.f, 0.f});
  mc->LastPlayerTouch = away[9];
  PlaceBall({-48.6f, 1.f, 0.f}, {-10.f, 0.f, 0.f});
  k->BallCollide(*ballCollider);
  ASSERT_TRUE(mc->IsGoalkeeperBall);
  // An opponent whose volume overlaps the ball in the keeper's hands cannot play it.
  PlayerController* striker = away[9];
  Place(striker, k->GoalkeeperBallParent->position());
  PlayerController* lastBefore = mc->LastPlayerTouch;
  const bool homeBallBefore = mc->IsHomeBall;
  striker->OnTriggerEnter(*ballCollider);
  for (int step = 0; step < 30; ++step) striker->OnTriggerStay(*ballCollider);
  EXPECT_EQ(mc->LastPlayerTouch, lastBefore);
  EXPECT_EQ(mc->IsHomeBall, homeBallBefore);
  // He is moved away before the clock runs, so he does not overlap the ball as it leaves the
  // hands.
  Place(striker, {30.f, 1.f, 30.f});
  RunFor(1.9f);
  EXPECT_TRUE(ball->FollowParent);
  EXPECT_NEAR(glm::length(ballObject->transform.position() - k->GoalkeeperBallParent->position()), 0.f, 1e-3f);
  RunFor(0.12f);
  EXPECT_FALSE(ball->FollowParent);
  // Thrown at about 40 (gravity has acted for a few steps) towards one of roster elements 1..4.
  Vec3 v = ballBody->velocity();
  EXPECT_NEAR(glm::length(v), 40.f, 3.f);
  bool atEarlyMate = false;
  // Footballers may move during the run, so the check is loose: 0.99 allows about 8 degrees, while
  // the four start points lie at least 25 degrees apart as seen from the goalkeeper.
  for (int r = 1; r <= 4; ++r) {
    Vec3 to = home[static_cast<size_t>(r)]->Position() - k->Position();
    atEarlyMate = atEarlyMate || glm::dot(glm::normalize(Vec3(v.x, 0.f, v.z)),
                                          glm::normalize(Vec3(to.x, 0.f, to.z))) > 0.99f;
  }
  EXPECT_TRUE(atEarlyMate);
  EXPECT_TRUE(mc->IsGoalkeeperBall);
  RunFor(1.f);
  EXPECT_FALSE(mc->IsGoalkeeperBall);
  EXPECT_FALSE(mc->IsBallExit);
}

TEST_F(BallContact, HoldCutShortLetsTheBallGo) {
  // A kick-off placement, or the goalkeeper leaving the pitch, during a hold must not leave
  // the ball glued to his hands (nor the hold flag up with no throw to come).
  for (bool deactivate : {false, true}) {
    // SetUp runs once per test, so the second case needs its own scene. The build makes new
    // footballers, hence k is fetched after it.
    scene.Build();
    joystick->Enable();
    StartPlay(true);
    PlayerController* k = home[0];
    Place(k, {-49.f, 1.f, 0.f});
    mc->LastPlayerTouch = away[9];
    PlaceBall({-48.6f, 1.f, 0.f}, {-10.f, 0.f, 0.f});
    k->BallCollide(*ballCollider);
    ASSERT_TRUE(ball->FollowParent);
    RunFor(0.5f);
    if (deactivate)
      k->gameObject->SetActive(false);
    else
      k->ResetPlayer();
    EXPECT_FALSE(ball->FollowParent) << deactivate;
    EXPECT_FALSE(mc->IsGoalkeeperBall) << deactivate;
    PlaceBall({0.f, 0.5f, 0.f});
    // With the 0.5 s before, this passes the two-second mark, so a throw still pending would show
    // as a speed of about 40.
    RunFor(2.f);
    Vec3 v = ballBody->velocity();
    EXPECT_LT(std::hypot(v.x, v.z), 1.f) << "no throw came " << deactivate;
  }
}

TEST_F(BallContact, GoalKickDistanceSetsItsPace) {
  StartPlay(true);
  PlayerController* k = home[0];
  Place(k, {-48.5f, 1.f, 6.f});
  PlaceBall({-46.5f, 0.5f, 6.f});
  k->PassOnFirstTouch = true;
  k->BallCollide(*ballCollider);
  Vec3 D = home[5]->Position() - k->Position();
  // Pace grows by 1 for each 3 units of distance. From the goalkeeper at (-48.5, 6) to home 5 at
  // (-28, -30) is 41.4 units, so 41.4 / 60 * 20 + 30 = 43.8, and the upward part is 0.3 of that,
  // 13.1.
  float kpace = glm::length(D) / 60.f * 20.f + 30.f;
  Vec3 u = glm::normalize(D);
  Vec3 v = ballBody->velocity();
  EXPECT_NEAR(v.x, kpace * u.x, 1e-3f);
  EXPECT_NEAR(v.y, kpace * 0.3f, 1e-3f);
  EXPECT_NEAR(v.z, kpace * u.z, 1e-3f);
  EXPECT_FALSE(k->PassOnFirstTouch);
}

TEST_F(BallContact, PenaltyTakerShootsAtTheChosenPoint) {
  mc->IsPlayerHome = true;
  mc->PenaltyPlayerTargetID = 2;
  mc->PenaltyCPUTargetID = 3;
  // Includes the goalkeeper as taker: he must shoot, not catch his own kick.
  for (PlayerController* taker : {home[10], away[7], home[0]}) {
    Place(taker, {-40.f, 1.f, 0.f});
    PlaceBall({-41.f, 0.5f, 0.f});
    taker->IsShootingPenalty = true;
    taker->BallCollide(*ballCollider);
    // Both sides shoot at the home goal here; the taker's side just picks which target index
    // applies.
    int target = taker->HomePlayer ? 2 : 3;
    Vec3 u = glm::normalize(mc->HomeGoalTransform[static_cast<size_t>(target)]->position() - taker->Position());
    Vec3 v = ballBody->velocity();
    EXPECT_NEAR(v.x, 40.f * u.x, 1e-3f);
    // The rise is a fixed 4, whatever the height of the aim point.
    EXPECT_NEAR(v.y, 4.f, 1e-3f);
    EXPECT_NEAR(v.z, 40.f * u.z, 1e-3f);
    EXPECT_FALSE(taker->IsShootingPenalty);
    EXPECT_FALSE(mc->IsGoalkeeperBall);
  }
}

TEST_F(BallContact, StealKnocksTheNearbyHolderDownForOneSecond) {
  StartPlay(true);
  PlayerController* thief = home[6];
  PlayerController* holder = away[6];
  Place(thief, {0.f, 1.f, 0.f});
  PlaceBall({0.4f, 0.3f, 0.f}, {2.f, 0.f, 0.f});
  // The far case has to come first: after a knock-down the flag stays up while no time passes, and
  // a gap of 6 would then find the holder still down.
  for (float gap : {6.f, 4.f}) {
    Place(holder, {gap, 1.f, 0.f});
    mc->LastPlayerTouch = holder;
    PlaceBall({0.4f, 0.3f, 0.f}, {2.f, 0.f, 0.f});
    thief->BallCollide(*ballCollider);
    EXPECT_EQ(holder->Tackled, gap <= 5.f) << gap;
    EXPECT_EQ(mc->LastPlayerTouch, thief);
  }
  EXPECT_EQ(MatchEvents::CountOf(MatchEventType::KnockDown, false), 1);
  // No time has passed since the knock-down, so 0.9 s and 1.1 s fall on either side of one second.
  RunFor(0.9f);
  EXPECT_TRUE(holder->Tackled);
  RunFor(0.2f);
  EXPECT_FALSE(holder->Tackled);
}

}  // namespace
}  // namespace players_test
