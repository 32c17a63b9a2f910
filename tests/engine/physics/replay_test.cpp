// A match is a pure function of its inputs: the same scene and the same kicks give the same
// ball path and the same contact reports, bit for bit, in a second scene and after the scene
// is rebuilt in place (the game's restart).
#include <cstring>

#include "physics_fixture.h"

using namespace physics_test;
using engine::GameObject;

namespace {

struct Trace {
  std::vector<Vec3> path;
  std::vector<std::string> reports;
  bool operator==(const Trace& o) const {
    if (path.size() != o.path.size() || reports != o.reports) return false;
    return std::memcmp(path.data(), o.path.data(), path.size() * sizeof(Vec3)) == 0;
  }
};

Trace* gTrace = nullptr;

class Reporter : public engine::ComponentOf<Reporter> {
 public:
  void OnTriggerEnter(engine::Collider& o) override { Note("enter", o); }
  void OnTriggerExit(engine::Collider& o) override { Note("exit", o); }
  void OnCollisionEnter(const engine::Collision& c) override { Note("hit", *c.collider); }

 private:
  void Note(const char* what, engine::Collider& o) {
    if (gTrace) gTrace->reports.push_back(gameObject->name + " " + what + " " + o.gameObject->name);
  }
};

void BuildPitch(engine::Scene& s) {
  s.CreateObject("ground")->AddComponent<engine::PlaneCollider>()->material.bounciness = 0.4f;
  for (int i = 0; i < 6; ++i) {
    GameObject* post = s.CreateObject("post" + std::to_string(i));
    post->transform.SetLocalPosition(Vec3(8.f + 2.f * i, 1.2f, (i % 2 ? 1.f : -1.f) * 0.5f));
    auto* c = post->AddComponent<engine::CylinderCollider>();
    c->radius = 0.08f;
    c->height = 2.4f;
    post->AddComponent<Reporter>();
  }
  for (int i = 0; i < 4; ++i) {
    GameObject* zone = s.CreateObject("zone" + std::to_string(i));
    zone->transform.SetLocalPosition(Vec3(4.f * i, 1.f, 0.f));
    auto* z = zone->AddComponent<engine::BoxCollider>();
    z->isTrigger = true;
    z->size = Vec3(1.f, 2.f, 6.f);
    zone->AddComponent<Reporter>();
  }
  GameObject* ball = s.CreateObject("ball");
  ball->transform.SetLocalPosition(Vec3(0.f, 0.11f, 0.f));
  auto* sc = ball->AddComponent<engine::SphereCollider>();
  sc->radius = 0.11f;
  sc->material.bounciness = 0.6f;
  sc->material.rollingFriction = 0.004f;
  auto* rb = ball->AddComponent<engine::Rigidbody>();
  rb->mass = 0.43f;
  rb->continuousCollision = true;
  ball->AddComponent<Reporter>();
}

// 300 steps of play with a kick every 40 steps, traced.
Trace Play(engine::Scene& s) {
  Trace t;
  gTrace = &t;
  auto* rb = s.Find("ball")->GetComponent<engine::Rigidbody>();
  for (int i = 0; i < 300; ++i) {
    if (i % 40 == 0) {
      rb->transform->SetPosition(Vec3(0.f, 0.11f, 0.2f * (i / 40 % 3) - 0.2f));
      rb->SetVelocity(Vec3(20.f + i * 0.05f, 3.f + (i / 40 % 4), 0.7f * ((i / 40) % 3) - 0.7f));
    }
    s.Tick(engine::Time::fixedDeltaTime);
    t.path.push_back(rb->transform->position());
  }
  gTrace = nullptr;
  return t;
}

}  // namespace

TEST(Replay, SameInputsGiveTheSameMatchInAnotherSceneAndAfterARebuild) {
  engine::Time::Reset();
  engine::Scene first(BuildPitch);
  first.Build();
  Trace a = Play(first);
  ASSERT_GT(a.reports.size(), 10u) << "the kicks should hit posts and cross zones";

  engine::Scene second(BuildPitch);
  second.Build();
  Trace b = Play(second);
  EXPECT_TRUE(a == b) << "a second scene";

  first.Build();  // the game's restart: the same scene object, rebuilt in place
  Trace c = Play(first);
  EXPECT_TRUE(a == c) << "after a rebuild";
  EXPECT_EQ(a.reports, c.reports);
}
