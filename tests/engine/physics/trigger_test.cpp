// Trigger volumes: begin, lasting contact on every step, end; to both objects; who sees
// whom; the layer matrix; and handlers that change the scene while events are delivered.
#include <functional>

#include "engine/core/Log.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::Collider;
using engine::GameObject;

namespace {

// Runs a test-supplied action on trigger begin (to change the scene mid-dispatch).
class OnEnterDo : public engine::ComponentOf<OnEnterDo> {
 public:
  // An empty std::function throws when called, hence the check before the call.
  std::function<void(Collider&)> action;
  void OnTriggerEnter(Collider& other) override {
    if (action) action(other);
  }
};

// Expect `log` to be: Enter, then one Stay per step, then Exit, all about `other`.
void ExpectBeginLastEnd(const ContactLog& log, const std::string& other) {
  // ASSERT in a void helper leaves only this helper and the calling test goes on. Three entries
  // are the least that can hold an Enter, one Stay and an Exit.
  ASSERT_GE(log.entries.size(), 3u) << other;
  EXPECT_EQ(log.entries.front().what, "Enter:" + other);
  EXPECT_EQ(log.entries.back().what, "Exit:" + other);
  for (size_t i = 1; i + 1 < log.entries.size(); ++i) EXPECT_EQ(log.entries[i].what, "Stay:" + other);
  // Runs through the last entry, so the Exit has to come on the step right after the final Stay.
  for (size_t i = 1; i < log.entries.size(); ++i)
    EXPECT_EQ(log.entries[i].step, log.entries[i - 1].step + 1) << "one report per step, none skipped";
}

}  // namespace

TEST_F(PhysicsTest, BallThroughAVolumeReportsBeginEachStepThenEndToBothObjects) {
  engine::Rigidbody* ball = Ball(Vec3(0.f, 1.f, 0.f));
  ball->useGravity = false;
  ContactLog* ballLog = Log(ball->gameObject);
  auto* zone = Volume("zone", Vec3(3.f, 1.f, 0.f), 11);
  // Centred at x = 3 with width 1, the box has its near face at 2.5 and its far face at 3.5; the
  // 2.5 in the checks below is that near face.
  zone->size = Vec3(1.f, 2.f, 2.f);
  ContactLog* zoneLog = Log(zone->gameObject);
  float ballFrontAtBegin = 0.f;
  zone->gameObject->AddComponent<OnEnterDo>()->action = [&](Collider& other) {
    ballFrontAtBegin = other.transform->position().x + kBallRadius;
  };
  ball->SetVelocity(Vec3(5.f, 0.f, 0.f));  // 0.1 per step: inside for about 12 steps
  // 60 steps of 0.1 carry the ball from x = 0 to about 6, well past the far face, so the end is
  // recorded too.
  Step(60);
  ExpectBeginLastEnd(*zoneLog, "ball");
  ExpectBeginLastEnd(*ballLog, "zone");
  // Reported on the very step whose result shows the ball reaching into the volume.
  EXPECT_GE(ballFrontAtBegin, 2.5f);
  // One step earlier the ball's front was 0.1 further back and must still have been short of the
  // face: a front of 2.55 passes because 2.45 is outside, while 2.65 would mean a begin reported
  // one step late.
  EXPECT_LT(ballFrontAtBegin - 0.1f, 2.5f);
  EXPECT_GE(zoneLog->Count("Stay:ball"), 8);
  EXPECT_EQ(zoneLog->entries.size(), ballLog->entries.size());
  // The volume does not push the ball.
  EXPECT_NEAR(ball->velocity().x, 5.f, 1e-3f);
}

// Who sees whom: the moving side is placed into the volume by its transform.
struct SeenCase {
  const char* what;
  enum Kind { kTriggerSphere, kTriggerCapsule, kKinematicBody, kStaticBox, kDynamicBall } other;
  bool reported;
};

class TriggerSees : public PhysicsTest, public ::testing::WithParamInterface<SeenCase> {};

TEST_P(TriggerSees, OtherKindsOfCollider) {
  const SeenCase c = GetParam();
  auto* volume = Volume<engine::SphereCollider>("volume", Vec3(0.f, 1.f, 0.f), 8);
  // With radius 0.5, a centre placed 0.3 away at the same height lies inside the volume, so the
  // overlap does not depend on the other shape's size.
  volume->radius = 0.5f;
  ContactLog* volumeLog = Log(volume->gameObject);
  GameObject* other = Object("other", Vec3(10.f, 1.f, 0.f), 9);
  switch (c.other) {
    // No Rigidbody is added here or for the capsule trigger: two bare triggers have to report each
    // other.
    case SeenCase::kTriggerSphere: other->AddComponent<engine::SphereCollider>()->isTrigger = true; break;
    case SeenCase::kTriggerCapsule: {
      auto* cap = other->AddComponent<engine::CapsuleCollider>();
      cap->isTrigger = true;
      cap->radius = 0.3f;
      cap->height = 1.8f;
      break;
    }
    case SeenCase::kKinematicBody:
      other->AddComponent<engine::CapsuleCollider>()->radius = 0.3f;
      other->AddComponent<engine::Rigidbody>()->isKinematic = true;
      break;
    case SeenCase::kStaticBox: other->AddComponent<engine::BoxCollider>(); break;
    case SeenCase::kDynamicBall: {
      other->AddComponent<engine::SphereCollider>()->radius = kBallRadius;
      // Gravity would pull the ball away from the spot where the test places it.
      other->AddComponent<engine::Rigidbody>()->useGravity = false;
      break;
    }
  }
  ContactLog* otherLog = Log(other);
  // The objects are 10 apart during these steps, so a report made now would show up as an extra
  // entry in the exact lists below.
  Step(2);
  other->transform.SetPosition(Vec3(0.3f, 1.f, 0.f));
  Step(3);
  other->transform.SetPosition(Vec3(10.f, 1.f, 0.f));
  // The first step after the move gives the Exit; the second shows that nothing follows it.
  Step(2);
  if (c.reported) {
    EXPECT_EQ(volumeLog->Names(), (std::vector<std::string>{"Enter:other", "Stay:other", "Stay:other",
                                                           "Exit:other"}))
        << c.what;
    EXPECT_EQ(otherLog->Names(), (std::vector<std::string>{"Enter:volume", "Stay:volume", "Stay:volume",
                                                          "Exit:volume"}))
        << c.what;
  } else {
    EXPECT_TRUE(volumeLog->entries.empty()) << c.what;
    EXPECT_TRUE(otherLog->entries.empty()) << c.what;
  }
}

// Test names come from the index, 0 to 4 in the order listed, because the descriptions contain
// spaces, which GoogleTest does not accept in names.
INSTANTIATE_TEST_SUITE_P(Kinds, TriggerSees,
                         ::testing::Values(SeenCase{"another trigger", SeenCase::kTriggerSphere, true},
                                           SeenCase{"a capsule trigger", SeenCase::kTriggerCapsule, true},
                                           SeenCase{"a kinematic body", SeenCase::kKinematicBody, true},
                                           SeenCase{"the dynamic ball", SeenCase::kDynamicBall, true},
                                           SeenCase{"fixed scenery", SeenCase::kStaticBox, false}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(PhysicsTest, LayerMatrixSilencesAndRestoresReportsForOverlapsAlreadyFound) {
  auto* a = Volume<engine::SphereCollider>("a", Vec3(0.f), 8);
  auto* b = Volume<engine::SphereCollider>("b", Vec3(0.2f, 0.f, 0.f), 9);
  (void)b;
  ContactLog* log = Log(a->gameObject);
  Step(2);
  ASSERT_EQ(log->Names(), (std::vector<std::string>{"Enter:b", "Stay:b"}));
  world().SetLayerCollision(8, 9, false);
  // Set as (8, 9) but read as (9, 8): the matrix is symmetric.
  EXPECT_FALSE(world().GetLayerCollision(9, 8));
  log->entries.clear();
  Step(3);
  // Filtered pairs end without an exit report being required; nothing lasts.
  EXPECT_EQ(log->Count("Stay:b"), 0);
  EXPECT_EQ(log->Count("Enter:b"), 0);
  // The spheres have not moved, so lifting the filter alone must start a fresh contact with a new
  // Enter. The swapped arguments must reach the same pair.
  world().SetLayerCollision(9, 8, true);
  log->entries.clear();
  Step(2);
  EXPECT_EQ(log->Names(), (std::vector<std::string>{"Enter:b", "Stay:b"}));
  // A layer change of the object itself is picked up too.
  world().SetLayerCollision(8, 20, false);
  // b leaves layer 9, which may meet 8 again, for layer 20, whose pair with 8 has just been
  // switched off.
  b->gameObject->layer = 20;
  log->entries.clear();
  Step(2);
  EXPECT_EQ(log->Count("Stay:b"), 0);
}

TEST_F(PhysicsTest, OutOfRangeLayersAreRefusedWithALogLine) {
  engine::Log::Capture capture;
  // 32 is the first value above the range and -1 the first below it, so both limits are tried.
  world().SetLayerCollision(3, 32, false);
  world().SetLayerCollision(-1, 3, false);
  EXPECT_TRUE(capture.Contains("layers are 0..31"));
  EXPECT_TRUE(world().GetLayerCollision(3, 3));
  EXPECT_FALSE(world().GetLayerCollision(3, 40));
}

TEST_F(PhysicsTest, InactiveOrDisabledVolumesLeaveTheWorldAndComeBackWithANewBegin) {
  auto* zone = Volume("zone", Vec3(0.f));
  auto* probe = Volume<engine::SphereCollider>("probe", Vec3(0.f));
  ContactLog* log = Log(probe->gameObject);
  Step(2);
  EXPECT_EQ(world().colliderCount(), 2);
  zone->gameObject->SetActive(false);
  // Checked with no Step in between: deactivating takes the collider out of the world at once.
  EXPECT_EQ(world().colliderCount(), 1);
  Step(3);
  zone->gameObject->SetActive(true);
  Step(1);
  zone->SetEnabled(false);
  Step(2);
  zone->SetEnabled(true);
  Step(1);
  // The first two steps give Enter and Stay; after that each return gets a single step and so a
  // single Enter. Steps with the zone gone add nothing, and leaving this way gives no Exit.
  EXPECT_EQ(log->Names(), (std::vector<std::string>{"Enter:zone", "Stay:zone", "Enter:zone", "Enter:zone"}));
}

TEST_F(PhysicsTest, HandlersMayMoveDeactivateAndDestroyDuringDelivery) {
  // Three volumes overlap the probe on the same step; the first handler removes the others
  // in different ways, and no report may reach a removed collider afterwards.
  auto* probe = Volume<engine::SphereCollider>("probe", Vec3(0.f));
  ContactLog* probeLog = Log(probe->gameObject);
  auto* a = Volume("a", Vec3(0.1f, 0.f, 0.f));
  auto* b = Volume("b", Vec3(-0.1f, 0.f, 0.f));
  auto* c = Volume("c", Vec3(0.f, 0.1f, 0.f));
  bool cReached = false;  // c is freed at the end of the frame: record in the test
  c->gameObject->AddComponent<OnEnterDo>()->action = [&](Collider&) { cReached = true; };
  auto* act = probe->gameObject->AddComponent<OnEnterDo>();
  act->action = [&](Collider& other) {
    // Acts only for a. The zero counts for b and c below hold only if a's report is delivered
    // first.
    if (&other != a) return;
    b->gameObject->SetActive(false);
    scene.Destroy(c->gameObject);
    // Destroy frees c only at the end of the frame, so the pointer still works here; deactivating
    // takes its collider out of the world without waiting for that.
    c->gameObject->SetActive(false);
    a->transform->SetPosition(Vec3(50.f, 0.f, 0.f));
    a->gameObject->AddComponent<ContactLog>();  // adding components mid-delivery is fine
  };
  Step(3);
  EXPECT_EQ(probeLog->Count("Enter:a"), 1);
  EXPECT_EQ(probeLog->Count("Enter:b"), 0);
  EXPECT_EQ(probeLog->Count("Enter:c"), 0);
  EXPECT_EQ(probeLog->Count("Exit:a"), 1);  // moved away: ends on the next step
  EXPECT_FALSE(cReached);
  EXPECT_EQ(world().colliderCount(), 2);
}

TEST_F(PhysicsTest, ClonedTemplatesCarryTheirShapesAndRegisterOnTheirOwn) {
  GameObject* tmpl = Object("template", Vec3(0.f, 1.f, 0.f));
  auto* shape = tmpl->AddComponent<engine::SphereCollider>();
  shape->radius = 0.3f;
  shape->isTrigger = true;
  shape->material.bounciness = 0.7f;
  Log(tmpl);
  tmpl->SetActive(false);
  EXPECT_EQ(world().colliderCount(), 0);
  GameObject* copy = scene.Instantiate(*tmpl);
  copy->SetActive(true);
  auto* copyShape = copy->GetComponent<engine::SphereCollider>();
  ASSERT_NE(copyShape, nullptr);
  EXPECT_TRUE(copyShape->inWorld());
  EXPECT_FALSE(shape->inWorld());
  EXPECT_FLOAT_EQ(copyShape->radius, 0.3f);
  EXPECT_TRUE(copyShape->isTrigger);
  EXPECT_FLOAT_EQ(copyShape->material.bounciness, 0.7f);
  EXPECT_EQ(world().colliderCount(), 1);
  auto* probe = Volume<engine::SphereCollider>("probe", Vec3(0.f, 1.f, 0.f));
  (void)probe;
  Step(1);
  EXPECT_EQ(copy->GetComponent<ContactLog>()->Names(), (std::vector<std::string>{"Enter:probe"}));
  // The copy has its own log, so its reports must not appear in the template's.
  EXPECT_TRUE(tmpl->GetComponent<ContactLog>()->entries.empty());
}

TEST_F(PhysicsTest, RebuildingTheSceneEmptiesTheWorldAndRegistersTheNewObjects) {
  engine::Scene s([](engine::Scene& sc) {
    sc.CreateObject("ground")->AddComponent<engine::PlaneCollider>();
    auto* ball = sc.CreateObject("ball");
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>();
  });
  s.Build();
  engine::PhysicsWorld& w = s.System<engine::PhysicsWorld>();
  EXPECT_EQ(w.colliderCount(), 2);
  s.Build();
  // Still 2 rather than 4, because the first build's colliders are gone. w was taken before the
  // rebuild, so the world has to survive it as the same object.
  EXPECT_EQ(w.colliderCount(), 2);
  EXPECT_TRUE(s.Find("ball")->GetComponent<engine::Rigidbody>()->isSimulated());
}
