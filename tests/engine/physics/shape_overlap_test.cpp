// Trigger overlaps are judged without Bullet's pair finding: the direct tests for spheres,
// capsules and a sphere in a box give the answer Bullet's GJK gives on the same volumes, and
// a trigger pair that touches only because a volume is long, tilted or flat is still found.
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "engine/physics/Collider.h"
#include "engine/physics/ShapeOverlap.h"
#include "physics_fixture.h"

using namespace physics_test;
using engine::ColliderShape;
using engine::ShapeVolume;

namespace {

// A volume with its Bullet shape, as the world builds them (dims as the world keeps them).
struct Made {
  std::unique_ptr<btConvexShape> shape;
  ShapeVolume v;
};

Made Make(ColliderShape type, engine::Vec3 dims, int axis, const btTransform& pose) {
  Made m;
  switch (type) {
    case ColliderShape::Sphere: m.shape = std::make_unique<btSphereShape>(dims.x); break;
    case ColliderShape::Box:
      // Sharp edges, as Bullet's own sphere-box test sees a box.
      m.shape = std::make_unique<btBoxShape>(btVector3(dims.x, dims.y, dims.z));
      m.shape->setMargin(0.f);
      break;
    case ColliderShape::Capsule: {
      const float cyl = 2.f * (dims.y - dims.x);
      if (axis == 0) m.shape = std::make_unique<btCapsuleShapeX>(dims.x, cyl);
      else if (axis == 2) m.shape = std::make_unique<btCapsuleShapeZ>(dims.x, cyl);
      else m.shape = std::make_unique<btCapsuleShape>(dims.x, cyl);
      break;
    }
    default: m.shape = std::make_unique<btCylinderShape>(btVector3(dims.x, dims.y, dims.x)); break;
  }
  m.v.type = type;
  m.v.pose = pose;
  m.v.dims = dims;
  m.v.axis = axis;
  m.v.shape = m.shape.get();
  engine::Bounds(m.v, engine::Extent(m.v));
  return m;
}

bool Inside(const ShapeVolume& v, const btVector3& p) {
  return p.x() >= v.lo.x() && p.y() >= v.lo.y() && p.z() >= v.lo.z() && p.x() <= v.hi.x() &&
         p.y() <= v.hi.y() && p.z() <= v.hi.z();
}

struct Kind {
  ColliderShape type;
  engine::Vec3 dims;
  int axis;
};

}  // namespace

TEST(ShapeOverlap, DirectTestsAgreeWithBulletsGjkAwayFromTouching) {
  const Kind kinds[] = {
      {ColliderShape::Sphere, {0.3f, 0.f, 0.f}, 1},  {ColliderShape::Sphere, {1.2f, 0.f, 0.f}, 1},
      {ColliderShape::Capsule, {0.9f, 1.f, 0.f}, 1}, {ColliderShape::Capsule, {0.4f, 1.5f, 0.f}, 0},
      {ColliderShape::Capsule, {0.2f, 2.f, 0.f}, 2}, {ColliderShape::Box, {2.f, 0.5f, 1.f}, 1},
      {ColliderShape::Box, {0.1f, 3.f, 0.4f}, 1},
  };
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> place(-3.f, 3.f), turn(-1.f, 1.f);
  for (const Kind& ka : kinds)
    for (const Kind& kb : kinds) {
      int overlapping = 0, apart = 0;
      for (int n = 0; n < 300; ++n) {
        btQuaternion qa(turn(rng), turn(rng), turn(rng), 1.f), qb(turn(rng), turn(rng), turn(rng), 1.f);
        qa.normalize();
        qb.normalize();
        Made a = Make(ka.type, ka.dims, ka.axis, btTransform(qa, btVector3(place(rng), place(rng), place(rng))));
        Made b = Make(kb.type, kb.dims, kb.axis, btTransform(qb, btVector3(place(rng), place(rng), place(rng))));
        const float d = engine::GjkDistance(a.v, b.v);
        if (std::fabs(d) < 1e-3f) continue;  // touching: rounding may go either way
        const bool expected = d < 0.f;
        ASSERT_EQ(engine::Overlap(a.v, b.v), expected)
            << static_cast<int>(ka.type) << " against " << static_cast<int>(kb.type) << ", case " << n << ", gap " << d;
        ASSERT_EQ(engine::OverlapByGjk(a.v, b.v), expected);
        // Overlapping volumes always have meeting bounds (the sweep relies on it).
        if (expected) {
          ASSERT_TRUE(a.v.lo.x() <= b.v.hi.x() && b.v.lo.x() <= a.v.hi.x() && a.v.lo.y() <= b.v.hi.y() &&
                      b.v.lo.y() <= a.v.hi.y() && a.v.lo.z() <= b.v.hi.z() && b.v.lo.z() <= a.v.hi.z());
        }
        (expected ? overlapping : apart)++;
      }
      EXPECT_GT(overlapping, 0) << "the random placements should cover both answers";
      EXPECT_GT(apart, 0);
    }
}

TEST(ShapeOverlap, BoundsHoldTheWholeTurnedVolume) {
  // The far ends of a tilted capsule and the corners of a turned box lie inside the bounds.
  const btQuaternion tilt(btVector3(1, 1, 0).normalized(), 0.7f);
  Made cap = Make(ColliderShape::Capsule, {0.5f, 2.f, 0.f}, 1, btTransform(tilt, btVector3(1, 2, 3)));
  const btVector3 up = cap.v.pose.getBasis().getColumn(1);
  EXPECT_TRUE(Inside(cap.v, cap.v.pose.getOrigin() + up * 2.f));
  EXPECT_TRUE(Inside(cap.v, cap.v.pose.getOrigin() - up * 2.f));
  Made box = Make(ColliderShape::Box, {2.f, 0.5f, 1.f}, 1, btTransform(tilt, btVector3(-4, 0, 1)));
  for (int c = 0; c < 8; ++c) {
    const btVector3 corner((c & 1) ? 2.f : -2.f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 1.f : -1.f);
    EXPECT_TRUE(Inside(box.v, box.v.pose(corner))) << "corner " << c;
  }
}

// In a world: a long thin touchline, a tilted capsule and a plane each see a ball that
// reaches only their far end, and stop seeing it once it leaves.
TEST_F(PhysicsTest, TriggersReachedOnlyAtTheirFarEndsReportTheBall) {
  struct Case {
    const char* what;
    std::function<void(engine::GameObject*)> make;
    engine::Vec3 ballAt;
  };
  const Case cases[] = {
      {"touchline",
       [](engine::GameObject* o) {
         auto* box = o->AddComponent<engine::BoxCollider>();
         box->isTrigger = true;
         box->size = engine::Vec3(100.f, 0.2f, 0.2f);
       },
       {49.8f, 0.f, 0.f}},
      {"tilted capsule",
       [](engine::GameObject* o) {
         auto* cap = o->AddComponent<engine::CapsuleCollider>();
         cap->isTrigger = true;
         cap->radius = 0.2f;
         cap->height = 6.f;
         cap->direction = 0;
         o->transform.SetRotation(engine::EulerDeg(0.f, 45.f, 0.f));
       },
       {2.05f, 0.f, -2.05f}},
      {"plane",
       [](engine::GameObject* o) {
         auto* plane = o->AddComponent<engine::PlaneCollider>();
         plane->isTrigger = true;
       },
       {30.f, -0.1f, 30.f}},
  };
  for (const Case& c : cases) {
    engine::GameObject* o = Object(c.what, Vec3(0.f));
    c.make(o);
    engine::Rigidbody* ball = Ball(c.ballAt);
    ball->useGravity = false;
    physics_test::ContactLog* log = Log(o);
    Step(2);
    ASSERT_FALSE(log->entries.empty()) << c.what;
    EXPECT_EQ(log->entries.front().what, "Enter:" + ball->gameObject->name) << c.what;
    ball->gameObject->transform.SetPosition(c.ballAt + engine::Vec3(0.f, 5.f, 0.f));
    Step(2);
    EXPECT_EQ(log->entries.back().what, "Exit:" + ball->gameObject->name) << c.what;
    scene.Destroy(o);
    scene.Destroy(ball->gameObject);
    Step(1);
  }
}
