// Solid contacts: the step two bodies first touch is reported to both, once per touch, with
// the other side, a contact point and the closing velocity.
#include "physics_fixture.h"

using namespace physics_test;
using engine::GameObject;

TEST_F(PhysicsTest, BallStrikingTheCrossbarIsReportedOnceToBallAndFrame) {
  GameObject* bar = Object("crossbar", Vec3(5.f, 2.44f, 0.f));
  auto* barShape = bar->AddComponent<engine::CylinderCollider>();
  barShape->radius = 0.08f;
  barShape->height = 7.32f;
  barShape->direction = 2;
  ContactLog* barLog = Log(bar);
  engine::Rigidbody* ball = Ball(Vec3(0.f, 2.44f, 0.f), 0.5f);
  ball->useGravity = false;
  ContactLog* ballLog = Log(ball->gameObject);
  ball->SetVelocity(Vec3(30.f, 0.f, 0.f));
  Step(30);
  ASSERT_EQ(barLog->Names(), (std::vector<std::string>{"Hit:ball"}));
  ASSERT_EQ(ballLog->Names(), (std::vector<std::string>{"Hit:crossbar"}));
  const engine::Collision& seenByBar = barLog->entries[0].collision;
  const engine::Collision& seenByBall = ballLog->entries[0].collision;
  EXPECT_EQ(seenByBar.gameObject, ball->gameObject);
  EXPECT_EQ(seenByBall.collider, barShape);
  EXPECT_NEAR(seenByBall.relativeVelocity.x, 30.f, 0.5f);
  EXPECT_NEAR(seenByBar.relativeVelocity.x, -30.f, 0.5f);
  EXPECT_NEAR(seenByBall.point.x, 5.f - 0.08f, 0.05f);
  EXPECT_LT(seenByBall.normal.x, -0.9f);  // from the bar towards the ball
  EXPECT_GT(seenByBar.normal.x, 0.9f);
}

TEST_F(PhysicsTest, ABallComingToRestOnTheGroundReportsOneTouchNotOnePerStep) {
  engine::PlaneCollider* ground = Ground(0.f);
  ContactLog* groundLog = Log(ground->gameObject);
  engine::Rigidbody* ball = Ball(Vec3(0.f, 0.5f, 0.f), 0.f);
  Step(100);
  EXPECT_EQ(groundLog->Names(), (std::vector<std::string>{"Hit:ball"}));
  // Lifted off and dropped again: a new touch.
  ball->transform->SetPosition(Vec3(0.f, 1.f, 0.f));
  Step(100);
  EXPECT_EQ(groundLog->Count("Hit:ball"), 2);
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesTheBall) {
  Ground(0.f);
  engine::Rigidbody* ball = Ball(Vec3(0.f, kBallRadius, 0.f), 0.f);
  GameObject* foot = Object("foot", Vec3(-1.f, 0.2f, 0.f));
  auto* boot = foot->AddComponent<engine::BoxCollider>();
  boot->size = Vec3(0.3f);
  auto* body = foot->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  ContactLog* ballLog = Log(ball->gameObject);
  Step(5);
  for (int i = 0; i < 20; ++i) {
    foot->transform.Translate(Vec3(0.1f, 0.f, 0.f));  // 5 units per second
    Step();
  }
  EXPECT_GT(ball->transform->position().x, 0.3f);
  EXPECT_GT(ball->velocity().x, 1.f);
  EXPECT_NEAR(foot->transform.position().x, 1.f, 1e-4f);  // never moved by the contact
  EXPECT_EQ(ballLog->Count("Hit:foot"), 1);
}

TEST_F(PhysicsTest, KinematicBodiesReportTheSpeedOfTheirTransform) {
  // A footballer: a trigger volume and a kinematic body on the root, moved by its controller.
  GameObject* player = Object("player", Vec3(0.f, 1.f, 0.f), 8);
  auto* volume = player->AddComponent<engine::CapsuleCollider>();
  volume->isTrigger = true;
  auto* body = player->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  Step(2);
  EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-5f);
  for (int i = 0; i < 5; ++i) {
    player->transform.Translate(Vec3(0.f, 0.f, 0.1f));
    player->transform.RotateAroundUp(1.f);
    Step();
  }
  EXPECT_NEAR(body->velocity().z, 5.f, 1e-3f);
  EXPECT_NEAR(body->velocity().x, 0.f, 1e-3f);
  EXPECT_NEAR(std::abs(body->angularVelocity().y), glm::radians(1.f) / 0.02f, 1e-2f);
  Step();
  EXPECT_NEAR(glm::length(body->velocity()), 0.f, 1e-5f);  // stood still for a step
}

// An unturned body's turn is measured once and kept while it stays unturned; anything
// that sets or changes the turn in between is what the next step measures from.
TEST_F(PhysicsTest, KinematicTurnIsMeasuredAfterEveryChange) {
  GameObject* player = Object("player", Vec3(0.f, 1.f, 0.f), 8);
  player->AddComponent<engine::CapsuleCollider>()->isTrigger = true;
  auto* body = player->AddComponent<engine::Rigidbody>();
  body->isKinematic = true;
  const float turnRate = glm::radians(2.f) / 0.02f;  // 2 degrees a step
  struct Phase {
    const char* what;
    int steps;
    bool turn;         // 2 degrees about up before each step
    bool setSpin;      // SetAngularVelocity before the first step
    float expectedY;   // |angular velocity y| after the phase
  } phases[] = {
      {"standing", 4, false, false, 0.f},
      {"turning", 3, true, false, turnRate},
      {"standing again", 3, false, false, 0.f},
      {"spin set by hand, still unturned", 2, false, true, 0.f},
      {"turning once more", 1, true, false, turnRate},
      {"spin set by hand then one still step", 1, false, true, 0.f},
  };
  for (const Phase& ph : phases) {
    SCOPED_TRACE(ph.what);
    if (ph.setSpin) body->SetAngularVelocity(Vec3(0.f, 7.f, 0.f));
    for (int i = 0; i < ph.steps; ++i) {
      if (ph.turn) player->transform.RotateAroundUp(2.f);
      Step();
    }
    EXPECT_NEAR(std::abs(body->angularVelocity().y), ph.expectedY, 1e-2f);
  }
}

TEST_F(PhysicsTest, LayerMatrixLetsTheBallPassThroughBodiesItShouldIgnore) {
  GameObject* wall = Object("wall", Vec3(3.f, 1.f, 0.f), 15);
  wall->AddComponent<engine::BoxCollider>()->size = Vec3(0.5f, 3.f, 3.f);
  engine::Rigidbody* ball = Ball(Vec3(0.f, 1.f, 0.f), 0.f);
  ball->useGravity = false;
  world().SetLayerCollision(0, 15, false);
  ball->SetVelocity(Vec3(10.f, 0.f, 0.f));
  Step(50);
  EXPECT_GT(ball->transform->position().x, 8.f);
  EXPECT_NEAR(ball->velocity().x, 10.f, 1e-3f);
}
