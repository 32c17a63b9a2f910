// Cost of the physics world at match size: 22 footballer volumes running about, their ray
// colliders, the ball in play, goal frames and the zones around the pitch. Reports the time
// of one physics step (with contact dispatch) and of a pass-lane ray cast, and counts heap
// allocations of any kind (Bullet's included) per step once the world has warmed up (the
// target is none).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "AllocationCounter.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr int kBallLayer = 0;

// Moves a footballer round a circle, as the match code moves them by their transforms.
class Runner : public engine::ComponentOf<Runner> {
 public:
  // Angle on the circle in radians; each runner starts at a different one, so they don't move in
  // step.
  float phase = 0.f;
  Vec3 centre{0.f};
  void Update() override {
    // 0.8 rad/s on a circle of radius 6 is 4.8 units a second, or about 0.1 per 0.02 s tick.
    phase += engine::Time::deltaTime * 0.8f;
    transform->SetPosition(centre + Vec3(std::cos(phase) * 6.f, 1.f, std::sin(phase) * 6.f));
  }
};

// Fills the scene both benchmarks share: ground, two goals, 22 runners with a ray capsule each,
// and the ball that Kick later finds by name.
void BuildMatch(engine::Scene& s) {
  engine::PhysicsWorld& w = s.System<engine::PhysicsWorld>();
  // Starts with every pair off, each unordered pair visited once, so only the pairs switched on
  // below can touch. This must come before them, or it would undo them.
  for (int a = 0; a < 32; ++a)
    for (int b = a; b < 32; ++b) w.SetLayerCollision(a, b, false);
  // Layers 15 and 16, the ray capsules, are left out here and below, so they make no contacts.
  for (int l : {0, 8, 9, 10, 11, 12, 13, 14}) w.SetLayerCollision(kBallLayer, l, true);
  w.SetLayerCollision(8, 8, true);
  w.SetLayerCollision(8, 9, true);
  w.SetLayerCollision(9, 9, true);

  s.CreateObject("ground")->AddComponent<engine::PlaneCollider>()->material.bounciness = 0.5f;
  for (float x : {-52.5f, 52.5f}) {
    for (float z : {-3.66f, 3.66f}) {
      GameObject* post = s.CreateObject("post");
      post->transform.SetLocalPosition(Vec3(x, 1.22f, z));
      auto* c = post->AddComponent<engine::CylinderCollider>();
      c->radius = 0.06f;
      c->height = 2.44f;
    }
    GameObject* bar = s.CreateObject("bar");
    bar->transform.SetLocalPosition(Vec3(x, 2.44f, 0.f));
    auto* c = bar->AddComponent<engine::CylinderCollider>();
    c->radius = 0.06f;
    c->height = 7.32f;
    // Lays the bar along z, where its length of 7.32 spans the posts at -3.66 and 3.66.
    c->direction = 2;
    GameObject* mouth = s.CreateObject("mouth");
    mouth->layer = x < 0.f ? 11 : 12;
    // Shifts the box outwards by half its depth, so its front face lies on the goal line: for x =
    // -52.5 it reaches from -54.5 to -52.5.
    mouth->transform.SetLocalPosition(Vec3(x + (x < 0.f ? -1.f : 1.f), 1.2f, 0.f));
    auto* m = mouth->AddComponent<engine::BoxCollider>();
    m->isTrigger = true;
    m->size = Vec3(2.f, 2.4f, 7.3f);
  }
  for (int i = 0; i < 22; ++i) {
    GameObject* p = s.CreateObject("player");
    p->layer = i < 11 ? 8 : 9;
    p->transform.SetLocalPosition(Vec3(-40.f + 4.f * i, 1.f, 0.f));
    auto* v = p->AddComponent<engine::CapsuleCollider>();
    v->isTrigger = true;
    v->radius = 0.5f;
    auto* rb = p->AddComponent<engine::Rigidbody>();
    rb->isKinematic = true;
    auto* run = p->AddComponent<Runner>();
    run->phase = 0.3f * i;
    // Centres lie 4 apart along x in three rows, at z = -8, 0 and 8, so neighbouring circles
    // overlap.
    run->centre = Vec3(-40.f + 4.f * i, 0.f, (i % 3) * 8.f - 8.f);
    // A child of the runner, so it is carried along without a Runner of its own.
    GameObject* ray = s.CreateObject("ray", p);
    ray->layer = i < 11 ? 15 : 16;
    auto* rc = ray->AddComponent<engine::CapsuleCollider>();
    rc->radius = 0.4f;
  }
  GameObject* ball = s.CreateObject("ball");
  ball->layer = kBallLayer;
  ball->transform.SetLocalPosition(Vec3(0.f, 0.11f, 0.f));
  auto* sc = ball->AddComponent<engine::SphereCollider>();
  sc->radius = 0.11f;
  sc->material.bounciness = 0.6f;
  sc->material.rollingFriction = 0.004f;
  auto* rb = ball->AddComponent<engine::Rigidbody>();
  rb->mass = 0.43f;
  // A kick moves the ball about 0.6 in a 0.02 s step, far more than a post's 0.12 thickness, so
  // discrete tests could miss it.
  rb->continuousCollision = true;
}

// Kicks on every 100th step, starting with step 0, and turns the direction by 10 radians each
// time; the horizontal speed stays 30.
void Kick(engine::Scene& s, long step) {
  auto* ball = s.Find("ball")->GetComponent<engine::Rigidbody>();
  if (step % 100 == 0) ball->SetVelocity(Vec3(std::sin(step * 0.1f) * 30.f, 8.f, std::cos(step * 0.1f) * 30.f));
}

void BM_PhysicsStepMatch(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene(BuildMatch);
  scene.Build();
  long step = 0;
  for (int i = 0; i < 3000; ++i) {  // warm up pools and pair caches
    Kick(scene, step++);
    scene.Tick(0.02f);
  }
  long allocations = 0;
  for (auto _ : state) {
    Kick(scene, step++);
    // Read after Kick, so only allocations made during the tick count, though the kick's time is
    // still measured.
    long before = bench_alloc::count.load(std::memory_order_relaxed);
    scene.Tick(0.02f);
    allocations += bench_alloc::count.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_step"] =
      benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PhysicsStepMatch);

void BM_PassLaneRay(benchmark::State& state) {
  engine::Time::Reset();
  engine::Scene scene(BuildMatch);
  scene.Build();
  // One tick before the casts; the scene then stands still, so the loop times ray casts alone.
  scene.Tick(0.02f);
  engine::PhysicsWorld& w = scene.System<engine::PhysicsWorld>();
  engine::RaycastHit hit;
  int i = 0;
  for (auto _ : state) {
    Vec3 from(-40.f + 4.f * (i % 11), 1.f, 0.f);
    Vec3 dir(std::cos(i * 0.7f), 0.f, std::sin(i * 0.7f));
    benchmark::DoNotOptimize(w.RayCast(from, dir, std::numeric_limits<float>::infinity(), ~0u, hit));
    ++i;
  }
}
BENCHMARK(BM_PassLaneRay);

}  // namespace
