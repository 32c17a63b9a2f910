// The per-frame movement decisions: which target a footballer runs at, at what speed
// factor, and when he stands or only drifts by the contact push.
#include <algorithm>
#include <cmath>
#include <string>

#include "PlayersFixture.h"
#include "engine/core/Log.h"

namespace players_test {
namespace {

constexpr float kDt = 0.01f;

class Movement : public PlayersFixture {
 protected:
  void SetUp() override {
    PlayersFixture::SetUp();
    StartPlay(true);
    engine::Time::deltaTime = kDt;
  }
  // One update of a standing footballer; returns his velocity over that frame.
  Vec3 Step(PlayerController* p) {
    Vec3 before = p->Position();
    p->PlayerLastPosition = before;
    p->Update();
    return (p->Position() - before) / kDt;
  }
  // Clears the cached relations so only the case under test applies.
  static void NoRelations(PlayerController* p) {
    p->closestPlayerFromBallTeam = nullptr;
    p->closestPlayerFromBallOpponent = nullptr;
    p->secondClosestPlayerFromBall = nullptr;
  }
  static float Speed(Vec3 v) { return std::hypot(v.x, v.z); }
};

TEST_F(Movement, TurningFactorHoldsAFootballerFacingAwayFromHisRun) {
  struct Case {
    bool selected;
    float bodyOffsetDeg;  // between the body's facing and the run
    float factor;
  };
  // The others turn at 180°/s (1.8° in this frame); the selected one at 720°/s and full speed.
  const Case cases[] = {
      {false, 180.f, 0.f},
      {false, 45.f, 1.f - (45.f - 1.8f) / 90.f},
      {false, 0.f, 1.f},
      {true, 180.f, 1.f},
  };
  for (const Case& c : cases) {
    PlayerController* p = home[6];
    NoRelations(p);
    Place(p, {0.f, 1.f, 0.f});
    PlaceBall({-30.f, 1.f, 0.f});
    // He chases the ball along -x (the chase keeps the factor of the facing step).
    p->closestPlayerFromBallTeam = p;
    p->ballDistance = p->ballDistanceLag = Vec3(-30.f, 0.f, 0.f);
    p->SelectedPlayer = c.selected;
    // Last frame he ran along -x; his body faces the run turned by the offset.
    p->PlayerLastPosition = {0.05f, 1.f, 0.f};
    float a = glm::radians(c.bodyOffsetDeg);
    p->BodyModel()->SetRotation(engine::LookRotation(Vec3(-std::cos(a), 0.f, std::sin(a))));
    Vec3 before = p->Position();
    p->Update();
    Vec3 v = (p->Position() - before) / kDt;
    EXPECT_NEAR(Speed(v), c.factor * p->PlayerSpeed, 0.02f)
        << "selected " << c.selected << " offset " << c.bodyOffsetDeg;
    if (c.factor > 0.f) {
      EXPECT_LT(v.x, 0.f);
    }
  }
}

// A standing footballer turns his body about the vertical alone towards the ball at 180°/s
// (1.8° in this frame), the short way round, landing exactly on the ball's heading when it is
// within the step, whichever way round his orientation is stored. A body left leaning (by a
// kick's facing) straightens by the engine's turning rule.
TEST_F(Movement, BodyTurnsAboutTheVerticalAtItsRate) {
  struct Case {
    float fromDeg;  // heading of the body (the ball's is atan2(1, 0.3), about 73.3°)
    bool negated;   // the same orientation stored as -q
    float leanDeg;  // pitch of the body before the turn
  };
  const Case cases[] = {{72.5f, false, 0.f}, {71.6f, true, 0.f}, {30.f, false, 0.f},  {90.f, true, 0.f},
                        {179.f, false, 0.f}, {200.f, true, 0.f}, {253.5f, false, 0.f}, {30.f, false, 12.f}};
  PlayerController* p = home[6];
  const float ballDeg = glm::degrees(std::atan2(1.f, 0.3f));
  for (const Case& c : cases) {
    NoRelations(p);
    Place(p, {0.f, 1.f, 0.f});
    p->PlayerLastPosition = p->Position();
    p->BallDirection = Vec3(1.f, 0.f, 0.3f);
    engine::Transform* body = p->BodyModel();
    const float a = glm::radians(c.fromDeg), lean = glm::radians(c.leanDeg);
    const engine::Quat start =
        engine::LookRotation(Vec3(std::sin(a) * std::cos(lean), std::sin(lean), std::cos(a) * std::cos(lean)));
    body->SetLocalRotation(c.negated ? -start : start);
    const engine::Quat before = body->rotation();
    p->Update();
    const engine::Quat turned = body->rotation();
    const std::string what = "from " + std::to_string(c.fromDeg) + (c.negated ? " stored negated" : "");
    if (c.leanDeg > 0.f) {
      const engine::Quat upright = engine::LookRotation(Vec3(1.f, 0.f, 0.3f));
      const engine::Quat expected = engine::TurnTowards(before, upright, 180.f, kDt);
      EXPECT_LT(glm::length(turned * engine::Up() - expected * engine::Up()), 1e-5f) << what;
      EXPECT_LT(glm::length(turned * engine::Forward() - expected * engine::Forward()), 1e-5f) << what;
      continue;
    }
    EXPECT_EQ(turned.x, 0.f) << what;
    EXPECT_EQ(turned.z, 0.f) << what;
    const Vec3 f = turned * engine::Forward();
    float left = std::fabs(std::remainder(ballDeg - c.fromDeg, 360.f));
    float now = std::fabs(std::remainder(ballDeg - glm::degrees(std::atan2(f.x, f.z)), 360.f));
    EXPECT_NEAR(now, std::max(0.f, left - 1.8f), 1e-3f) << what;
    // And the same way round as the short way to the ball.
    if (left > 1.8f) {
      EXPECT_LT(now, left) << what;
    }
  }
}

TEST_F(Movement, TargetCasesAndSpeedFactors) {
  enum Who { kWithBall, kChaser, kSelectedRest, kSelectedPressing, kSecondChaser };
  struct Case {
    const char* what;
    Who who;
    bool userSide;
    bool sprint;
    int pressure;
    float factor;  // of PlayerSpeed; 0 = stands
  };
  const Case cases[] = {
      {"user side with the ball, sprint", kWithBall, true, true, 0, 1.3f},
      {"user side with the ball", kWithBall, true, false, 0, 1.f},
      {"computer with the ball never boosted", kWithBall, false, true, 0, 1.f},
      {"selected chaser, sprint", kChaser, true, true, 0, 1.3f},
      {"unselected chaser", kChaser, true, true, 0, 1.f},
      {"selected, joystick at rest", kSelectedRest, true, false, 0, 0.f},
      {"selected, pressing", kSelectedPressing, true, false, 1, 1.3f},
      {"second chaser of the defending side", kSecondChaser, false, true, 0, 1.f},
  };
  for (const Case& c : cases) {
    PlayerController* p = c.userSide ? home[6] : away[6];
    NoRelations(p);
    p->SelectedPlayer = false;
    Place(p, {0.f, 1.f, 0.f});
    mc->IsDribbling = c.sprint;
    mc->PressureLevel = c.pressure;
    mc->LastPlayerTouch = nullptr;
    joystick->SetAxes(0.f, 0.f);
    Vec3 ballAt{0.f, 1.f, 10.f};  // at footballer height: T has no vertical part
    PlaceBall(ballAt);
    p->ballDistance = ballAt - p->Position();
    p->ballDistanceLag = p->ballDistance;
    mc->IsHomeBall = c.who == kSecondChaser ? !p->HomePlayer : p->HomePlayer;
    switch (c.who) {
      case kWithBall:
        p->ballDistance = p->ballDistanceLag = {0.f, 0.f, 2.f};
        mc->LastPlayerTouch = p;
        break;
      case kChaser:
        p->closestPlayerFromBallTeam = p;
        p->SelectedPlayer = std::string_view(c.what).find("unselected") == std::string_view::npos;
        break;
      case kSelectedRest:
      case kSelectedPressing:
        p->SelectedPlayer = true;
        break;
      case kSecondChaser:
        p->secondClosestPlayerFromBall = p;
        break;
    }
    Vec3 v = Step(p);
    EXPECT_NEAR(Speed(v), c.factor * p->PlayerSpeed, 1e-3f) << c.what;
    if (c.factor > 0.f) {
      EXPECT_GT(v.z, 0.f) << c.what << ": runs at the ball";
    }
  }
  mc->PressureLevel = 0;
  mc->IsDribbling = false;
}

TEST_F(Movement, SelectedFootballerFollowsTheJoystickAtRunSpeed) {
  PlayerController* p = home[6];
  NoRelations(p);
  p->SelectedPlayer = true;
  mc->IsHomeBall = true;
  Place(p, {0.f, 1.f, 0.f});
  p->ballDistance = {20.f, 0.f, 20.f};
  joystick->SetAxes(0.f, -1.f);
  Vec3 v = Step(p);
  EXPECT_NEAR(v.z, -p->PlayerSpeed, 1e-3f);
  EXPECT_NEAR(v.x, 0.f, 1e-3f);
}

TEST_F(Movement, PositionMarkersByPossessionAndRestart) {
  struct Case {
    const char* what;
    bool ownBall, ballExit, corner, keeperBall;
    float ballX;
    bool toAttack;
    float factor;
  };
  // Home footballer: attack marker far +x, defence marker far -x; speeds 0.8 and 0.6.
  const Case cases[] = {
      {"own ball in play", true, false, false, false, 10.f, true, 0.8f},
      {"other side has the ball", false, false, false, false, 10.f, false, 0.6f},
      {"own throw-in in own half", true, true, false, false, -10.f, false, 0.6f},
      {"own throw-in in their half", true, true, false, false, 10.f, true, 0.8f},
      {"own corner", true, true, true, false, -10.f, true, 0.8f},
      {"own goalkeeper holds: speed factor unchanged", true, false, false, true, -40.f, false, 1.f},
      {"their goalkeeper holds", false, false, false, true, 40.f, false, 0.6f},
  };
  for (const Case& c : cases) {
    PlayerController* p = home[6];
    NoRelations(p);
    p->SelectedPlayer = false;
    Place(p, {0.f, 1.f, 0.f});
    p->AttackPosition->SetPosition({30.f, 1.f, 0.f});
    p->DefensePosition->SetPosition({-30.f, 1.f, 0.f});
    p->GoToAttackSpeed = 0.8f;
    p->GoToDefenseSpeed = 0.6f;
    p->PassOnFirstTouch = false;
    mc->IsHomeBall = c.ownBall;
    mc->IsBallExit = c.ballExit;
    mc->IsCorner = c.corner;
    mc->IsGoalkeeperBall = c.keeperBall;
    PlaceBall({c.ballX, 0.3f, 0.f});
    p->ballDistance = Vec3(0.f);  // no pull towards the ball
    Vec3 v = Step(p);
    EXPECT_NEAR(Speed(v), c.factor * p->PlayerSpeed, 1e-3f) << c.what;
    EXPECT_EQ(v.x > 0.f, c.toAttack) << c.what;
  }
  mc->IsBallExit = mc->IsCorner = mc->IsGoalkeeperBall = false;
}

TEST_F(Movement, ShortTargetSlowsDownOnArrival) {
  PlayerController* p = home[6];
  NoRelations(p);
  mc->IsHomeBall = false;
  Place(p, {0.f, 1.f, 0.f});
  p->DefensePosition->SetPosition({0.5f, 1.f, 0.f});
  p->ballDistance = Vec3(0.f);
  Vec3 v = Step(p);
  EXPECT_NEAR(v.x, 0.5f, 1e-3f) << "moves by T per second inside the last unit";
}

TEST_F(Movement, GoalkeeperRushesANearBallOnlyWhenTheOtherSideHasIt) {
  PlayerController* k = home[0];
  NoRelations(k);
  for (bool otherSideHasIt : {true, false}) {
    Place(k, {-49.f, 1.f, 0.f});
    // His markers lie away from the ball, so only the rush runs at it.
    k->DefensePosition->SetPosition({-49.f, 1.f, -5.f});
    k->AttackPosition->SetPosition({-49.f, 1.f, -5.f});
    mc->IsHomeBall = !otherSideHasIt;
    PlaceBall({-43.f, 0.3f, 3.f});
    k->ballDistance = Vec3(6.f, -0.7f, 3.f);
    Vec3 v = Step(k);
    EXPECT_EQ(v.z > 0.f, otherSideHasIt);
  }
}

TEST_F(Movement, StoppagesOnlyPushOrWalkOff) {
  PlayerController* p = home[6];
  NoRelations(p);
  Place(p, {0.f, 1.f, 0.f});
  p->CollidingDirection = {0.f, 0.f, 1.f};
  // Not playing: only the push, at run speed.
  mc->PlayingMatch = false;
  Vec3 v = Step(p);
  EXPECT_NEAR(v.z, p->PlayerSpeed, 1e-3f);
  EXPECT_NEAR(v.x, 0.f, 1e-3f);
  // Walking to the bench whether or not play runs.
  p->CollidingDirection = Vec3(0.f);
  mc->GoToBanch = true;
  v = Step(p);
  Vec3 toBench = glm::normalize(mc->HomeBanchTransform->position() - p->Position());
  EXPECT_NEAR(glm::dot(glm::normalize(Vec3(v.x, 0.f, v.z)), glm::normalize(Vec3(toBench.x, 0.f, toBench.z))), 1.f, 1e-3f);
  mc->GoToBanch = false;
  // Frozen states during play.
  mc->PlayingMatch = true;
  p->IsSideExitPlayer = true;
  EXPECT_NEAR(Speed(Step(p)), 0.f, 1e-6f);
  p->IsSideExitPlayer = false;
  mc->IsGoalScored = true;
  EXPECT_NEAR(Speed(Step(p)), 0.f, 1e-6f);
  mc->IsGoalScored = false;
  // Knocked down during play: only the push.
  p->Tackled = true;
  p->CollidingDirection = {1.f, 0.f, 0.f};
  v = Step(p);
  EXPECT_NEAR(v.x, p->PlayerSpeed, 1e-3f);
  p->Tackled = false;
}

TEST_F(Movement, SideJumpingGoalkeeperStopsOnHisHitPoint) {
  PlayerController* k = home[0];
  Place(k, {-49.f, 1.f, 0.f});
  k->IsGoalkeeperSideJumping = true;
  k->DefenseHitPoint = {-49.f, 0.f, 0.1f};
  Step(k);
  EXPECT_NEAR(k->Position().z, 0.1f, 1e-5f);
  EXPECT_NEAR(k->Position().x, -49.f, 1e-5f);
  k->DefenseHitPoint = {-49.f, 0.f, 3.f};
  Step(k);
  EXPECT_NEAR(k->Position().z, 0.1f + k->PlayerSpeed * 3.5f * kDt, 1e-4f);
}

TEST_F(Movement, HighlightShowsTheCommandOfTheSelectedFootballer) {
  struct Case {
    bool shoot, pass, sprint;
    int pressure;
    int shown;
  };
  const Case cases[] = {
      {false, false, false, 0, 0}, {true, true, true, 1, 1}, {false, true, true, 0, 3},
      {false, false, true, 0, 2},  {false, false, false, 1, 2},
  };
  PlayerController* p = home[6];
  p->SelectedPlayer = true;
  for (const Case& c : cases) {
    mc->IsShootPending = c.shoot;
    mc->IsPassPending = c.pass;
    mc->IsDribbling = c.sprint;
    mc->PressureLevel = c.pressure;
    Step(p);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(p->ParticleHighlightObjects[static_cast<size_t>(k)]->activeSelf(), k == c.shown);
  }
  p->SelectedPlayer = false;
  Step(p);
  for (auto* o : p->ParticleHighlightObjects) EXPECT_FALSE(o->activeSelf());
}

TEST_F(Movement, NameLabelShowsForTheSidesNearestToTheBall) {
  PlayerController* p = home[6];
  PlayerController* k = home[0];
  ASSERT_NE(p->PlayerName, nullptr);
  EXPECT_EQ(p->PlayerName->characterSize, 0.f) << "hidden at start-up";
  p->closestPlayerFromBallTeam = p;
  Step(p);
  EXPECT_GT(p->PlayerName->characterSize, 0.f);
  p->closestPlayerFromBallTeam = home[7];
  Step(p);
  EXPECT_EQ(p->PlayerName->characterSize, 0.f);
  k->ballDistance = {9.f, 0.f, 0.f};
  Step(k);
  EXPECT_GT(k->PlayerName->characterSize, 0.f);
  k->ballDistance = {11.f, 0.f, 0.f};
  Step(k);
  EXPECT_EQ(k->PlayerName->characterSize, 0.f);
}

TEST_F(Movement, StartUpFindsTheChildLayout) {
  PlayerController* p = home[3];
  ASSERT_NE(p->BodyShapeObject, nullptr);
  EXPECT_EQ(p->BodyShapeObject->name, "Body");
  EXPECT_EQ(p->BootsShapeObject->name, "Boots");
  EXPECT_EQ(p->HairShapeObjectsParent->name, "Hair");
  ASSERT_EQ(p->HairShapeObjects.size(), 3u) << "the parent first, inactive variants included";
  EXPECT_EQ(p->HairShapeObjects[0]->gameObject->name, "Hair");
  EXPECT_EQ(p->GoalkeeperBallParent->gameObject->name, "Hand");
  EXPECT_NE(p->playerAnimator, nullptr);
  EXPECT_EQ(p->ballRigidBody, ballBody);
}

TEST_F(Movement, ResetPlayerPutsHimBackFacingTheCentre) {
  PlayerController* p = home[6];
  Place(p, {10.f, 1.f, 10.f});
  p->Tackled = true;
  p->IsCelebrating = true;
  p->ResetPlayer();
  EXPECT_EQ(p->Position(), p->InitialPosition->position());
  EXPECT_FALSE(p->Tackled);
  EXPECT_FALSE(p->IsCelebrating);
  Vec3 f = p->BodyModel()->forward();
  Vec3 toCentre = glm::normalize(Vec3(-p->Position().x, 0.f, -p->Position().z));
  EXPECT_NEAR(glm::dot(f, toCentre), 1.f, 1e-4f);
}

}  // namespace
}  // namespace players_test

namespace players_test {
namespace {

TEST_F(Movement, KickClipsHoldAFootballerAndSideDivesKeepTheKeepersClip) {
  PlayerController* p = home[6];
  ASSERT_TRUE(p->playerAnimator->hasController()) << "footballer state machine from assets";
  NoRelations(p);
  p->closestPlayerFromBallTeam = p;
  p->ballDistanceLag = {0.f, 0.f, 10.f};
  for (const char* trigger : {"shoot", "pass"}) {
    p->playerAnimator->Play("Parado");
    p->SetTrigger(trigger);
    p->playerAnimator->Advance(0.01f);
    ASSERT_TRUE(p->CurrentClip() == "Chute" || p->CurrentClip() == "Passe") << p->CurrentClip();
    EXPECT_NEAR(Speed(Step(p)), 0.f, 1e-6f) << trigger << ": still while kicking";
    // A ball arriving during the kick passes through.
    mc->LastPlayerTouch = home[7];
    PlaceBall({0.4f, 0.3f, 0.f}, {5.f, 0.f, 0.f});
    p->BallCollide(*ballCollider);
    EXPECT_NEAR(ballBody->velocity().x, 5.f, 1e-4f) << trigger;
  }
  // A goalkeeper in a side dive is not sent back to his idle or run by the per-frame update.
  PlayerController* k = home[0];
  k->playerAnimator->Play("Pulo Direita");
  k->playerAnimator->ClearTriggerHistory();
  k->BallDirection = {1.f, 0.f, 0.f};
  Step(k);
  EXPECT_FALSE(k->playerAnimator->WasTriggerFired("goalkeeper-idle"));
  k->playerAnimator->Play("Goleiro Parado");
  Step(k);
  EXPECT_TRUE(k->playerAnimator->WasTriggerFired("goalkeeper-idle"));
}

}  // namespace
}  // namespace players_test

namespace players_test {
namespace {

TEST_F(Movement, BallPredictionLooksFurtherAheadFromFurtherAway) {
  for (float gap : {12.5f, 25.f}) {
    scene.Build();  // play not started: nobody runs, the prediction refreshes regardless
    joystick->Enable();
    ballBody->useGravity = false;
    PlayerController* p = home[6];
    Place(p, {-gap, 1.f, 0.f});
    PlaceBall({0.f, 1.f, 0.f}, {10.f, 0.f, 0.f});
    const double start = engine::Time::time;
    RunFor(0.3f);
    ASSERT_GE(engine::Time::time - start, 0.25);
    // One twenty-fifth of a second of look-ahead per unit of distance: at the refresh the
    // ball was near x = 2.5, so the prediction is that plus 10 × distance / 25.
    const float ballAtRefresh = 2.5f;
    const float expected = ballAtRefresh + 10.f * (gap + ballAtRefresh) / 25.f;
    EXPECT_NEAR(p->BallFuturePosition.x, expected, 0.35f) << gap;
    EXPECT_NEAR(p->BallFuturePosition.z, 0.f, 1e-4f);
  }
}

}  // namespace
}  // namespace players_test

namespace players_test {
namespace {

TEST_F(PlayersFixture, FootballerWithoutMarkersSaysSoAndStandsSafely) {
  engine::Log::Capture log;
  PlayerController* p = home[8];
  p->gameObject->SetActive(false);
  p->InitialPosition = nullptr;
  p->DefensePosition = nullptr;
  p->gameObject->SetActive(true);
  EXPECT_TRUE(log.Contains("Home8 is missing scene data: position markers"));
  StartPlay(true);
  mc->IsHomeBall = false;
  p->ResetPlayer();
  engine::Time::deltaTime = 0.01f;
  p->Update();
  EXPECT_TRUE(std::isfinite(p->Position().x));
}

}  // namespace
}  // namespace players_test
