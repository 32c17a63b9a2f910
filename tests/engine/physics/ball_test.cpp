// The ball as a player sees it: how high it bounces, that it rolls to a stop, that a hard
// shot never passes through a post or a thin board, and that the game's teleports and
// velocity changes take effect.
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::Rigidbody;

namespace {

struct BounceCase {
  float restitution;
  float dropHeight;  // of the ball's lowest point
};

class BallBounce : public PhysicsTest, public ::testing::WithParamInterface<BounceCase> {};

// Height of the first rebound's peak (ball's lowest point), sampled every step.
float FirstReboundPeak(PhysicsTest& t, Rigidbody* ball) {
  bool rising = false;
  float peak = -1.f;
  for (int i = 0; i < 1000; ++i) {
    t.Step();
    float y = ball->transform->position().y - 0.11f;
    if (ball->velocity().y > 0.f) rising = true;
    if (rising) {
      peak = std::max(peak, y);
      if (ball->velocity().y < 0.f) break;
    }
  }
  return peak;
}

}  // namespace


TEST_P(BallBounce, ReboundHeightIsRestitutionSquaredTimesDrop) {
  const BounceCase c = GetParam();
  Ground(c.restitution);
  Rigidbody* ball = Ball(Vec3(0.f, c.dropHeight + kBallRadius, 0.f), c.restitution);
  float peak = FirstReboundPeak(*this, ball);
  // Ideal: the rebound speed is e times the impact speed v = sqrt(2 g h), so the peak is
  // e^2 h. The fixed step misjudges each of the two speeds by up to one step of gravity
  // (the step that reaches the ground, the step that resolves the contact), so the rebound
  // speed lies within 2 g dt of e v; the peak is checked against that band.
  const float g = 9.81f, e = c.restitution, v = std::sqrt(2.f * g * c.dropHeight);
  const float slack = 2.f * g * engine::Time::fixedDeltaTime;
  const float low = (e * v - slack) * (e * v - slack) / (2.f * g);
  const float high = (e * v + slack) * (e * v + slack) / (2.f * g);
  EXPECT_GE(peak, low) << "restitution " << e << ", ideal " << e * e * c.dropHeight;
  EXPECT_LE(peak, high) << "restitution " << e << ", ideal " << e * e * c.dropHeight;
}

INSTANTIATE_TEST_SUITE_P(Drops, BallBounce,
                         ::testing::Values(BounceCase{0.6f, 10.f}, BounceCase{0.3f, 10.f},
                                           BounceCase{0.9f, 10.f}, BounceCase{0.6f, 4.f}));

TEST_F(PhysicsTest, DeadBallDoesNotBounceAndComesToRestOnTheGround) {
  Ground(0.f);
  Rigidbody* ball = Ball(Vec3(0.f, 3.f, 0.f), 0.f);
  float highestAfterImpact = 0.f;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Step();
    float y = ball->transform->position().y;
    if (y < 0.2f) landed = true;
    if (landed) highestAfterImpact = std::max(highestAfterImpact, y);
  }
  EXPECT_LT(highestAfterImpact, kBallRadius + 0.02f);
  EXPECT_NEAR(ball->transform->position().y, kBallRadius, 0.02f);
  EXPECT_LT(glm::length(ball->velocity()), 0.05f);
}

TEST_F(PhysicsTest, RollingResistanceStopsARollingBallButNoneKeepsItGoing) {
  engine::PlaneCollider* ground = Ground(0.f, 0.6f);
  Rigidbody* slowed = Ball(Vec3(0.f, kBallRadius, 0.f), 0.f, true, "slowed");
  slowed->gameObject->GetComponent<engine::SphereCollider>()->material.rollingFriction = 0.01f;
  ground->material.rollingFriction = 0.01f;
  Rigidbody* free = Ball(Vec3(0.f, kBallRadius, 5.f), 0.f, true, "free");
  free->gameObject->GetComponent<engine::SphereCollider>()->material.frictionCombine =
      engine::PhysicCombine::Minimum;
  // Minimum of 0 and 0.01: no rolling resistance for this ball.
  free->gameObject->GetComponent<engine::SphereCollider>()->material.rollingFriction = 0.f;
  Step();
  slowed->SetVelocity(Vec3(5.f, 0.f, 0.f));
  free->SetVelocity(Vec3(5.f, 0.f, 0.f));
  Step(500);  // 10 s
  EXPECT_LT(glm::length(slowed->velocity()), 0.1f);
  EXPECT_GT(slowed->transform->position().x, 1.f);
  // The free ball still rolls (after the slip phase it keeps 5/7 of its speed).
  EXPECT_GT(free->velocity().x, 3.f);
  EXPECT_GT(free->transform->position().x, 30.f);
}

TEST_F(PhysicsTest, DragSlowsAFlyingBallByOnePlusDragTimesDtPerStep) {
  Rigidbody* ball = Ball(Vec3(0.f, 50.f, 0.f), 0.f);
  ball->useGravity = false;
  ball->drag = 0.5f;
  ball->SetVelocity(Vec3(10.f, 0.f, 0.f));
  Step(50);
  const float expected = 10.f * std::pow(1.f / (1.f + 0.5f * 0.02f), 50.f);
  EXPECT_NEAR(ball->velocity().x, expected, 0.01f);
  EXPECT_NEAR(ball->transform->position().y, 50.f, 1e-4f);  // no gravity
}

TEST_F(PhysicsTest, GravityAcceleratesAFreeBall) {
  Rigidbody* ball = Ball(Vec3(0.f, 100.f, 0.f), 0.f);
  Step(50);
  EXPECT_NEAR(ball->velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(ball->transform->position().y, 100.f - 0.5f * 9.81f, 0.15f);
}

// A hard shot at a thin obstacle, head-on and off-centre. Tunnelling shows as a ball that
// keeps its velocity, or that is seen inside the obstacle.
struct ShotCase {
  const char* what;
  bool post;        // upright cylinder post, else a thin board facing the shot
  float thickness;  // post radius or board thickness
  float speed;
};

class HardShot : public PhysicsTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(HardShot, NeverPassesThroughThinSolids) {
  const ShotCase c = GetParam();
  const Vec3 at(5.f, 1.f, 0.f);
  engine::GameObject* wall = Object("wall", at);
  engine::Collider* solid = nullptr;
  if (c.post) {
    auto* post = wall->AddComponent<engine::CylinderCollider>();
    post->radius = c.thickness;
    post->height = 2.44f;
    solid = post;
  } else {
    auto* board = wall->AddComponent<engine::BoxCollider>();
    board->size = Vec3(c.thickness, 3.f, 3.f);
    solid = board;
  }
  solid->material.bounciness = 0.5f;
  const float reach = c.post ? kBallRadius + c.thickness : kBallRadius + 0.5f * c.thickness;
  // Ball centre to the obstacle's surface, minus the ball's radius (negative = inside).
  auto clearance = [&](Vec3 p) {
    Vec3 d = p - at;
    float gap = c.post ? std::sqrt(d.x * d.x + d.z * d.z) : std::abs(d.x);
    return gap - reach;
  };
  for (float offset : {0.f, 0.05f, 0.09f}) {
    Rigidbody* ball = Ball(Vec3(0.f, 1.f, offset), 0.5f, true, "shot");
    ball->useGravity = false;
    ball->SetVelocity(Vec3(c.speed, 0.f, 0.f));
    float worst = 1e9f;
    for (int i = 0; i < 25; ++i) {
      Step();
      worst = std::min(worst, clearance(ball->transform->position()));
    }
    const Vec3 v = ball->velocity();
    // A real contact sinks in by less than half the ball before it is pushed out.
    EXPECT_GT(worst, -0.5f * kBallRadius) << c.what << ", offset " << offset;
    EXPECT_GT(glm::length(v - Vec3(c.speed, 0.f, 0.f)), 0.2f * c.speed)
        << c.what << ", offset " << offset << ": the ball went on as if nothing was there";
    if (offset == 0.f || !c.post) {
      EXPECT_LT(v.x, 0.f) << c.what << ", offset " << offset << ": head-on, the ball comes back";
      EXPECT_LT(ball->transform->position().x, at.x) << c.what << ", offset " << offset;
    }
    scene.Destroy(ball->gameObject);
    Step();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shots, HardShot,
    ::testing::Values(ShotCase{"post r0.06 at 50", true, 0.06f, 50.f},
                      ShotCase{"post r0.1 at 50", true, 0.1f, 50.f},
                      ShotCase{"post r0.06 at 60", true, 0.06f, 60.f},
                      ShotCase{"board 0.02 at 50", false, 0.02f, 50.f},
                      ShotCase{"board 0.05 at 60", false, 0.05f, 60.f}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PhysicsTest, TeleportedBallRestartsFromItsNewPositionWithTheVelocitySet) {
  Ground(0.f);
  Rigidbody* ball = Ball(Vec3(10.f, 5.f, 3.f), 0.f);
  ball->SetVelocity(Vec3(3.f, 0.f, 0.f));
  Step(20);
  // A kick-off: the game puts the ball on the spot and stops it.
  ball->transform->SetPosition(Vec3(0.f, kBallRadius, 0.f));
  ball->SetVelocity(Vec3(0.f));
  ball->SetAngularVelocity(Vec3(0.f));
  Step();
  EXPECT_NEAR(glm::length(ball->transform->position() - Vec3(0.f, kBallRadius, 0.f)), 0.f, 0.01f);
  EXPECT_LT(glm::length(ball->velocity()), 0.25f);
  // A held ball: the game sets the position every frame, the body follows it.
  for (int i = 0; i < 5; ++i) {
    ball->transform->SetPosition(Vec3(1.f + i, 1.5f, 0.f));
    Step();
    EXPECT_NEAR(ball->transform->position().x, 1.f + i, 0.01f);
  }
}

TEST_F(PhysicsTest, NonFiniteVelocitiesAreRefusedAndTheBallKeepsPlaying) {
  engine::Log::Capture capture;
  Ground(0.f);
  Rigidbody* ball = Ball(Vec3(0.f, 1.f, 0.f), 0.f);
  ball->SetVelocity(Vec3(2.f, 0.f, 0.f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  ball->SetVelocity(Vec3(nan, 0.f, 0.f));
  ball->SetAngularVelocity(Vec3(0.f, std::numeric_limits<float>::infinity(), 0.f));
  EXPECT_TRUE(capture.Contains("SetVelocity on 'ball' ignored a non-finite vector"));
  EXPECT_TRUE(capture.Contains("SetAngularVelocity on 'ball' ignored a non-finite vector"));
  EXPECT_FLOAT_EQ(ball->velocity().x, 2.f);
  Step(10);
  const Vec3 p = ball->transform->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_GT(p.x, 0.2f);
}

TEST_F(PhysicsTest, ABodyTurnedKinematicFollowsItsTransformAndFallsAgainWhenReleased) {
  Ground(0.f);
  Rigidbody* ball = Ball(Vec3(0.f, 3.f, 0.f), 0.f);
  Step(5);
  EXPECT_TRUE(ball->isSimulated());
  ball->isKinematic = true;  // held
  for (int i = 0; i < 10; ++i) {
    ball->transform->SetPosition(Vec3(0.1f * i, 2.f, 0.f));
    Step();
  }
  EXPECT_FALSE(ball->isSimulated());
  EXPECT_NEAR(ball->transform->position().y, 2.f, 1e-5f);
  EXPECT_NEAR(ball->velocity().x, 5.f, 1e-3f);  // the holder's hand speed
  ball->isKinematic = false;                    // thrown
  ball->SetVelocity(Vec3(0.f, 0.f, 4.f));
  Step(10);
  EXPECT_TRUE(ball->isSimulated());
  EXPECT_LT(ball->transform->position().y, 2.f);
  EXPECT_GT(ball->transform->position().z, 0.5f);
  // Disabling the body leaves its collider as a fixed solid where it stopped.
  ball->SetEnabled(false);
  const Vec3 stopped = ball->transform->position();
  Step(10);
  EXPECT_EQ(ball->transform->position(), stopped);
  engine::RaycastHit hit;
  ASSERT_TRUE(world().RayCast(stopped + Vec3(0.f, 5.f, 0.f), Vec3(0.f, -1.f, 0.f), 10.f, ~0u, hit));
  EXPECT_EQ(hit.gameObject, ball->gameObject);
}

TEST_F(PhysicsTest, AClonedBallIsABallOfItsOwn) {
  Ground(0.f);
  Rigidbody* original = Ball(Vec3(0.f, 2.f, 0.f), 0.6f);
  original->mass = 0.45f;
  original->drag = 0.1f;
  original->gameObject->SetActive(false);
  engine::GameObject* copy = scene.Instantiate(*original->gameObject);
  copy->transform.SetPosition(Vec3(3.f, 2.f, 0.f));
  copy->SetActive(true);
  auto* body = copy->GetComponent<Rigidbody>();
  ASSERT_NE(body, nullptr);
  EXPECT_FLOAT_EQ(body->mass, 0.45f);
  EXPECT_FLOAT_EQ(body->drag, 0.1f);
  EXPECT_TRUE(body->continuousCollision);
  Step(10);
  EXPECT_TRUE(body->isSimulated());
  EXPECT_FALSE(original->isSimulated());
  EXPECT_LT(copy->transform.position().y, 2.f);
  EXPECT_EQ(original->transform->position(), Vec3(0.f, 2.f, 0.f));
  EXPECT_NEAR(copy->transform.position().x, 3.f, 1e-4f);
}

TEST_F(PhysicsTest, AFastGroundPassRunsFreelyAlongTheTurfAndIntoAPost) {
  // The swept test must not snag on the ground the ball rolls over.
  Ground(0.f, 0.6f);
  engine::GameObject* postObj = Object("post", Vec3(20.f, 1.22f, 0.f));
  auto* post = postObj->AddComponent<engine::CylinderCollider>();
  post->radius = 0.06f;
  post->height = 2.44f;
  ContactLog* postLog = Log(postObj);
  Rigidbody* ball = Ball(Vec3(0.f, kBallRadius, 0.f), 0.3f);
  Step();
  ball->SetVelocity(Vec3(30.f, 0.f, 0.f));
  ball->SetAngularVelocity(Vec3(0.f, 0.f, -30.f / kBallRadius));  // rolling, not sliding
  float highest = 0.f;
  for (int i = 0; i < 25; ++i) {
    Step();
    highest = std::max(highest, ball->transform->position().y);
  }
  EXPECT_GT(ball->transform->position().x, 12.f);
  EXPECT_LT(highest, kBallRadius + 0.02f);
  Step(25);
  EXPECT_EQ(postLog->Count("Hit:ball"), 1);
  EXPECT_LT(ball->transform->position().x, 20.f);
  EXPECT_LT(ball->velocity().x, 0.f);
}
