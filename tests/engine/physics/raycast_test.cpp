// Ray casts as the pass-lane test uses them: first hit, its distance, layer mask, triggers
// skipped unless asked, and the passer's own collider around the ray's origin ignored.
#include <functional>
#include <limits>

#include "physics_fixture.h"

using namespace physics_test;
using engine::RaycastHit;

namespace {
constexpr uint32_t kAll = ~0u;
}

class RayCastTest : public PhysicsTest {
 protected:
  // Footballer-like capsules (1.8 high, radius 0.3) standing along +x.
  engine::CapsuleCollider* Footballer(const std::string& name, float x, int layer) {
    auto* c = Object(name, Vec3(x, 1.f, 0.f), layer)->AddComponent<engine::CapsuleCollider>();
    c->radius = 0.3f;
    c->height = 1.8f;
    return c;
  }
};

TEST_F(RayCastTest, ReportsTheFirstHitWithItsDistanceLayerAndObject) {
  Footballer("far", 12.f, 16);
  auto* near = Footballer("near", 6.f, 16);
  RaycastHit hit;
  ASSERT_TRUE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(2.f, 0.f, 0.f), 100.f, kAll, hit));
  EXPECT_EQ(hit.collider, near);
  EXPECT_EQ(hit.gameObject->name, "near");
  EXPECT_EQ(hit.layer, 16);
  EXPECT_NEAR(hit.distance, 5.7f, 0.01f);
  EXPECT_NEAR(hit.point.x, 5.7f, 0.01f);
  EXPECT_NEAR(hit.normal.x, -1.f, 0.01f);
}

struct MaskCase {
  const char* what;
  uint32_t mask;
  bool hitTriggers;
  float maxDistance;
  const char* expected;  // nullptr: no hit
};

class RayCastCases : public RayCastTest, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(RayCastCases, MaskTriggersAndLength) {
  const MaskCase c = GetParam();
  // Along +x: a trigger zone at 2, a home footballer at 5 (15), an away one at 9 (16).
  auto* zone = Volume("zone", Vec3(2.f, 1.f, 0.f), 11);
  zone->size = Vec3(0.5f, 3.f, 3.f);
  Footballer("home", 5.f, 15);
  Footballer("away", 9.f, 16);
  RaycastHit hit;
  bool got = world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), c.maxDistance, c.mask, hit, c.hitTriggers);
  if (!c.expected) {
    EXPECT_FALSE(got) << c.what << " hit " << (got ? hit.gameObject->name : "");
  } else {
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(hit.gameObject->name, c.expected) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RayCastCases,
    ::testing::Values(MaskCase{"all layers skip the trigger", kAll, false, 100.f, "home"},
                      MaskCase{"triggers when asked", kAll, true, 100.f, "zone"},
                      MaskCase{"away layer only", 1u << 16, false, 100.f, "away"},
                      MaskCase{"home layer masked out", kAll & ~(1u << 15), false, 100.f, "away"},
                      MaskCase{"nothing on the mask", 1u << 3, false, 100.f, nullptr},
                      MaskCase{"too short", kAll, false, 4.f, nullptr},
                      MaskCase{"unlimited length", kAll & ~(1u << 15), false,
                               std::numeric_limits<float>::infinity(), "away"},
                      MaskCase{"zero length", kAll, false, 0.f, nullptr}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(RayCastTest, ARayFromInsideAColliderIgnoresItButSeesWhatIsBeyond) {
  // The passer stands in his own capsule; the lane is blocked by the opponent beyond.
  Footballer("passer", 0.f, 15);
  Footballer("opponent", 4.f, 16);
  Object("ground", Vec3(0.f))->AddComponent<engine::PlaneCollider>();
  RaycastHit hit;
  ASSERT_TRUE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), 100.f, kAll, hit));
  EXPECT_EQ(hit.gameObject->name, "opponent");
  EXPECT_NEAR(hit.distance, 3.7f, 0.01f);
  // Straight down from inside the passer: the ground below, not the passer.
  ASSERT_TRUE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(0.f, -1.f, 0.f), 100.f, kAll, hit));
  EXPECT_EQ(hit.gameObject->name, "ground");
  EXPECT_NEAR(hit.distance, 1.f, 0.01f);
  // A zero direction is no ray at all.
  EXPECT_FALSE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(0.f), 100.f, kAll, hit));
}

TEST_F(RayCastTest, RaysSeeCollidersWhereTheirObjectsAreAfterTheNextStep) {
  auto* mover = Footballer("mover", 5.f, 16);
  auto* ball = Ball(Vec3(0.f, 20.f, 0.f), 0.f);
  RaycastHit hit;
  Step();
  mover->transform->SetPosition(Vec3(-5.f, 1.f, 0.f));
  Step();
  EXPECT_FALSE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(1.f, 0.f, 0.f), 100.f, kAll, hit));
  ASSERT_TRUE(world().RayCast(Vec3(0.f, 1.f, 0.f), Vec3(-1.f, 0.f, 0.f), 100.f, kAll, hit));
  EXPECT_EQ(hit.collider, mover);
  // A fast ball is found where the last step left it, not where it was before.
  ball->useGravity = false;
  ball->SetVelocity(Vec3(0.f, 0.f, 50.f));
  Step();
  const Vec3 at = ball->transform->position();
  ASSERT_TRUE(world().RayCast(Vec3(at.x, 0.f, at.z), Vec3(0.f, 1.f, 0.f), 100.f, kAll, hit));
  EXPECT_EQ(hit.gameObject, ball->gameObject);
  EXPECT_NEAR(hit.distance, at.y - kBallRadius, 0.01f);
}

// A collider that has sat still for a while is worked out again whenever anything it
// depends on changes: its parent's pose or scale, its own values, or its parent.
TEST_F(RayCastTest, ASettledColliderFollowsChangesToItsParentAndItsValues) {
  engine::GameObject* holder = Object("holder", Vec3(5.f, 0.f, 0.f));
  engine::GameObject* child = scene.CreateObject("child", holder);
  child->transform.SetLocalPosition(Vec3(0.f, 1.f, 0.f));
  auto* capsule = child->AddComponent<engine::CapsuleCollider>();
  capsule->radius = 0.3f;
  capsule->height = 1.8f;
  struct Case {
    const char* change;
    std::function<void()> apply;
    Vec3 rayFrom;    // cast along +x
    float distance;  // to the capsule's near side
  };
  const Case cases[] = {
      {"settled", [] {}, Vec3(0.f, 1.5f, 0.f), 4.7f},
      {"parent moved", [&] { holder->transform.SetPosition(Vec3(8.f, 0.f, 0.f)); }, Vec3(0.f, 1.5f, 0.f), 7.7f},
      // Centre now at height 2 and the radius doubled.
      {"parent scaled", [&] { holder->transform.SetLocalScale(Vec3(2.f)); }, Vec3(0.f, 1.5f, 0.f), 7.4f},
      {"own radius", [&] { capsule->radius = 0.5f; }, Vec3(0.f, 1.5f, 0.f), 7.f},
      {"own centre", [&] { capsule->center = Vec3(-1.f, 0.f, 0.f); }, Vec3(0.f, 1.5f, 0.f), 5.f},
      // Its local values now place it at x = -1 with radius 0.5.
      {"parent dropped", [&] { child->transform.SetParent(nullptr, false); }, Vec3(-5.f, 1.f, 0.f), 3.5f},
  };
  for (const Case& c : cases) {
    c.apply();
    Step(4);  // settled again before the next change
    RaycastHit hit;
    ASSERT_TRUE(world().RayCast(c.rayFrom, Vec3(1.f, 0.f, 0.f), 100.f, kAll, hit)) << c.change;
    EXPECT_EQ(hit.collider, capsule) << c.change;
    EXPECT_NEAR(hit.distance, c.distance, 0.02f) << c.change;
  }
}

// A collider on a layer that collides with nothing is there for rays alone; rays still see
// it where the last step put it, however many steps it moved without being looked for.
TEST_F(RayCastTest, ARayOnlyColliderIsSeenWhereTheLastStepPutIt) {
  for (int l = 0; l < engine::PhysicsWorld::kLayerCount; ++l) world().SetLayerCollision(16, l, false);
  auto* lane = Footballer("lane", 5.f, 16);
  RaycastHit hit;
  auto across = [&](float z) { return world().RayCast(Vec3(0.f, 1.f, z), Vec3(1.f, 0.f, 0.f), 100.f, kAll, hit); };
  Step();
  for (float z : {2.f, 4.f, 6.f}) {  // sideways, out of the bounds it had
    lane->transform->SetPosition(Vec3(5.f, 1.f, z));
    Step();
  }
  ASSERT_TRUE(across(6.f));
  EXPECT_EQ(hit.collider, lane);
  EXPECT_NEAR(hit.distance, 4.7f, 0.02f);
  EXPECT_FALSE(across(0.f));
  lane->transform->SetPosition(Vec3(5.f, 1.f, -6.f));  // not seen there until a step has run
  EXPECT_TRUE(across(6.f));
  EXPECT_FALSE(across(-6.f));
  Step(2);
  EXPECT_FALSE(across(6.f));
  ASSERT_TRUE(across(-6.f));
  EXPECT_NEAR(hit.distance, 4.7f, 0.02f);
  EXPECT_FALSE(world().RayCast(Vec3(0.f, 1.f, -6.f), Vec3(1.f, 0.f, 0.f), 100.f, 1u << 15, hit)) << "masked out";
  // Moved unseen, then its layer starts colliding: it meets a ball at the place the step put it.
  auto* ball = Ball(Vec3(5.4f, 1.f, 9.f));
  ball->useGravity = false;
  ContactLog* log = Log(ball->gameObject);
  lane->transform->SetPosition(Vec3(5.f, 1.f, 9.f));
  Step(2);
  EXPECT_EQ(log->Count("Hit:lane"), 0) << "its layer still collides with nothing";
  world().SetLayerCollision(16, 0, true);
  Step(2);
  EXPECT_EQ(log->Count("Hit:lane"), 1);
}
