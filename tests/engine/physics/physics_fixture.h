// Small scenes for the physics tests: an empty started scene, helpers that add a ball, a
// ground, boxes and volumes, and a component that records every contact callback it gets.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

using engine::Vec3;

// Every contact callback of its object, as "Enter:<other>", "Stay:<other>", "Exit:<other>",
// "Hit:<other>", tagged with the physics step on which it arrived.
class ContactLog : public engine::ComponentOf<ContactLog> {
 public:
  struct Entry {
    std::string what;
    long step;
    engine::Collision collision;
  };
  std::vector<Entry> entries;
  const engine::PhysicsWorld* world = nullptr;

  void OnTriggerEnter(engine::Collider& o) override { Add("Enter:", o); }
  void OnTriggerStay(engine::Collider& o) override { Add("Stay:", o); }
  void OnTriggerExit(engine::Collider& o) override { Add("Exit:", o); }
  void OnCollisionEnter(const engine::Collision& c) override {
    Add("Hit:", *c.collider);
    entries.back().collision = c;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.what);
    return out;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& e : entries) n += e.what == what;
    return n;
  }

 private:
  void Add(const char* kind, engine::Collider& o) {
    entries.push_back({kind + o.gameObject->name, world ? world->stepCount() : 0, {}});
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() {
    engine::Time::Reset();
    scene.Build();
  }

  engine::PhysicsWorld& world() { return scene.System<engine::PhysicsWorld>(); }

 public:
  // Frames of one physics step each.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) scene.Tick(engine::Time::fixedDeltaTime);
  }

 protected:
  engine::GameObject* Object(const std::string& name, Vec3 pos, int layer = 0) {
    engine::GameObject* o = scene.CreateObject(name);
    o->transform.SetPosition(pos);
    o->layer = layer;
    return o;
  }

  ContactLog* Log(engine::GameObject* o) {
    auto* l = o->AddComponent<ContactLog>();
    l->world = &world();
    return l;
  }

  engine::PlaneCollider* Ground(float bounciness = 0.f, float friction = 0.6f) {
    auto* c = Object("ground", Vec3(0.f))->AddComponent<engine::PlaneCollider>();
    c->material.bounciness = bounciness;
    c->material.dynamicFriction = friction;
    return c;
  }

  // A football: radius 0.11, 0.43 kg.
  engine::Rigidbody* Ball(Vec3 pos, float bounciness = 0.f, bool ccd = true, const std::string& name = "ball") {
    engine::GameObject* o = Object(name, pos);
    auto* c = o->AddComponent<engine::SphereCollider>();
    c->radius = kBallRadius;
    c->material.bounciness = bounciness;
    auto* rb = o->AddComponent<engine::Rigidbody>();
    rb->mass = 0.43f;
    rb->angularDrag = 0.f;
    rb->continuousCollision = ccd;
    return rb;
  }

  template <class C = engine::BoxCollider>
  C* Volume(const std::string& name, Vec3 pos, int layer = 0) {
    auto* c = Object(name, pos, layer)->template AddComponent<C>();
    c->isTrigger = true;
    return c;
  }

  static constexpr float kBallRadius = 0.11f;
  engine::Scene scene;
};

}  // namespace physics_test
