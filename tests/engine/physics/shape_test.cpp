// Every shape is as big as authored, scaled, offset and turned with its object: rays from
// outside meet the surface where it should be, and a ray from the inside ignores it.
#include <functional>

#include <limits>

#include "engine/core/Log.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::GameObject;

namespace {

// Checks collider sizes by ray: a table pairs a function that puts one collider on an object at
// the origin with an axis and the distance to the surface along it. A parameterised test builds
// each row in its own scene, casts inwards from outside and outwards from just under the surface,
// then steps the world and compares again, adding the bounds. A second test feeds in unusable
// radii, an unknown direction and a layer that is too high, then reads the captured log and casts
// rays to see which values were used instead.
struct ShapeCase {
  const char* what;
  std::function<void(GameObject*)> make;  // on an object at the origin
  Vec3 towards;                           // the ray comes from 10 units along this axis
  float surface;                          // where the surface is along that axis
};

// Hands the object back so a table row can scale it and add its collider in one expression.
GameObject* Scaled(GameObject* o, Vec3 s) {
  o->transform.SetLocalScale(s);
  return o;
}

}  // namespace

// Each row gets a newly constructed fixture, so its collider is alone in the scene and no other
// shape can answer the ray.
class Shapes : public PhysicsTest, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(Shapes, RaysMeetTheSurfaceWhereItIsAuthored) {
  const ShapeCase& c = GetParam();
  GameObject* o = Object("shape", Vec3(0.f), 0);
  c.make(o);
  engine::RaycastHit hit;
  const Vec3 from = c.towards * 10.f;
  // Cast before any step has run, so a collider just added must already be visible to rays.
  ASSERT_TRUE(world().RayCast(from, -c.towards, 100.f, ~0u, hit)) << c.what;
  // For the 0.5 sphere this is 10 - 0.5 = 9.5.
  EXPECT_NEAR(hit.distance, 10.f - c.surface, 0.005f) << c.what;
  EXPECT_NEAR(glm::dot(hit.normal, c.towards), 1.f, 0.01f) << c.what;
  // From just inside the surface outwards: the shape is not hit.
  const Vec3 inside = c.towards * (c.surface - 0.01f);
  // The thin board starts this ray at its centre (0.01 - 0.01 = 0), the ground plane at y = -0.01,
  // going up through it.
  EXPECT_FALSE(world().RayCast(inside, c.towards, 100.f, ~0u, hit)) << c.what << " from inside";
  // The same holds after a physics step has synced everything.
  Step();
  // Must stop the test on a miss, because hit.collider is dereferenced below.
  ASSERT_TRUE(world().RayCast(from, -c.towards, 100.f, ~0u, hit)) << c.what;
  EXPECT_NEAR(hit.distance, 10.f - c.surface, 0.005f) << c.what << " after a step";
  Vec3 lo, hi;
  hit.collider->GetBounds(lo, hi);
  // One-sided, since bounds may be looser than the shape but must not cut into it. The dot product
  // picks out one component of hi, which works because the axes used are positive.
  EXPECT_GE(glm::dot(hi, c.towards), c.surface - 0.005f) << c.what << " bounds";
}

// Unit length matters: the ray's start and the expected distance both scale with the axis.
const Vec3 kX(1.f, 0.f, 0.f), kY(0.f, 1.f, 0.f), kZ(0.f, 0.f, 1.f);

// Expected surfaces are half extents after scaling. The box with z size 4 scaled by 0.5 ends at 4
// * 0.5 / 2 = 1, and the sphere scaled (2, 1, 1) reaches 1 even along y, where the scale is 1.
INSTANTIATE_TEST_SUITE_P(
    Table, Shapes,
    ::testing::Values(
        ShapeCase{"sphere", [](GameObject* o) { o->AddComponent<engine::SphereCollider>()->radius = 0.5f; }, kX, 0.5f},
        ShapeCase{"sphere scaled by its largest axis",
                  [](GameObject* o) { Scaled(o, Vec3(2.f, 1.f, 1.f))->AddComponent<engine::SphereCollider>(); }, kY, 1.f},
        ShapeCase{"box x", [](GameObject* o) { o->AddComponent<engine::BoxCollider>()->size = Vec3(1.f, 2.f, 4.f); }, kX, 0.5f},
        ShapeCase{"box y", [](GameObject* o) { o->AddComponent<engine::BoxCollider>()->size = Vec3(1.f, 2.f, 4.f); }, kY, 1.f},
        ShapeCase{"box z scaled",
                  [](GameObject* o) { Scaled(o, Vec3(1.f, 1.f, 0.5f))->AddComponent<engine::BoxCollider>()->size = Vec3(1.f, 2.f, 4.f); },
                  kZ, 1.f},
        ShapeCase{"thin board", [](GameObject* o) { o->AddComponent<engine::BoxCollider>()->size = Vec3(0.02f, 3.f, 3.f); }, kX, 0.01f},
        ShapeCase{"box offset by center",
                  [](GameObject* o) {
                    auto* b = o->AddComponent<engine::BoxCollider>();
                    // The top face is at centre 1 plus half height 0.5, hence 1.5.
                    b->center = Vec3(0.f, 1.f, 0.f);
                  },
                  kY, 1.5f},
        ShapeCase{"capsule along x, tip",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<engine::CapsuleCollider>();
                    // Height includes the round caps: the tip is at 2 / 2 = 1, not 1.3.
                    c->radius = 0.3f, c->height = 2.f, c->direction = 0;
                  },
                  kX, 1.f},
        ShapeCase{"capsule along x, side",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<engine::CapsuleCollider>();
                    c->radius = 0.3f, c->height = 2.f, c->direction = 0;
                  },
                  kY, 0.3f},
        ShapeCase{"capsule shorter than its diameter is a sphere",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<engine::CapsuleCollider>();
                    // Half the height is 0.1, less than the radius, so the radius decides and the
                    // top is at 0.4.
                    c->radius = 0.4f, c->height = 0.2f;
                  },
                  kY, 0.4f},
        ShapeCase{"upright capsule turned onto its side",
                  [](GameObject* o) {
                    // A quarter turn about z lays the capsule's long axis along x, where the ray
                    // then meets 1.8 / 2 = 0.9 instead of the radius 0.3.
                    o->transform.SetEulerAngles(Vec3(0.f, 0.f, 90.f));
                    auto* c = o->AddComponent<engine::CapsuleCollider>();
                    c->radius = 0.3f, c->height = 1.8f;
                  },
                  kX, 0.9f},
        ShapeCase{"crossbar cylinder along z, end",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<engine::CylinderCollider>();
                    // Flat ends add no radius: 7.32 / 2 = 3.66.
                    c->radius = 0.06f, c->height = 7.32f, c->direction = 2;
                  },
                  kZ, 3.66f},
        ShapeCase{"post cylinder, side",
                  [](GameObject* o) {
                    auto* c = o->AddComponent<engine::CylinderCollider>();
                    c->radius = 0.06f, c->height = 2.44f;
                  },
                  kX, 0.06f},
        ShapeCase{"ground plane", [](GameObject* o) { o->AddComponent<engine::PlaneCollider>(); }, kY, 0.f}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(PhysicsTest, BadShapeValuesGetDefaultsAndOneLogLine) {
  // Set up before the colliders exist, so that nothing logged about them is missed.
  engine::Log::Capture capture;
  auto* s = Object("broken", Vec3(0.f))->AddComponent<engine::SphereCollider>();
  s->radius = -3.f;
  auto* c = Object("odd", Vec3(5.f, 0.f, 0.f))->AddComponent<engine::CapsuleCollider>();
  c->direction = 7;
  c->radius = std::numeric_limits<float>::quiet_NaN();
  auto* far = Object("far layer", Vec3(-5.f, 0.f, 0.f), 40)->AddComponent<engine::BoxCollider>();
  // Several steps, so a warning repeated on each one would show up in the line count below.
  Step(3);
  EXPECT_TRUE(capture.Contains("collider on 'broken'"));
  EXPECT_TRUE(capture.Contains("collider on 'odd'"));
  EXPECT_TRUE(capture.Contains("collider on 'far layer' is on a layer outside 0..31"));
  int lines = 0;
  for (const auto& l : capture.Lines()) lines += l.find("'broken'") != std::string::npos;
  EXPECT_EQ(lines, 1);
  engine::RaycastHit hit;
  ASSERT_TRUE(world().RayCast(Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 100.f, ~0u, hit));
  EXPECT_NEAR(hit.distance, 9.5f, 0.01f);  // default radius 0.5
  // Layer 40 is expected to end up as 31, so a mask with just that bit must find the box.
  ASSERT_TRUE(world().RayCast(Vec3(-5.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 100.f, 1u << 31, hit));
  EXPECT_EQ(hit.collider, far);
  EXPECT_EQ(hit.layer, 31);
}
