/*
 * BuildDemoScene creates the objects and hands one Rigidbody pointer, the ball's, to four
 * DemoFootballers and to DemoKickOff, so they all act on the same body. DemoKickOff waits, then
 * drops the ball, while each footballer on every update either runs towards it or kicks it by
 * setting its velocity. Both draw from the shared engine::Random stream, so the order of the draws
 * is part of what a seed reproduces.
 */
#include "apps/matchday-sim/DemoScene.h"

#include <cmath>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Sequence.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace matchday_sim {
namespace {

constexpr float kBallRadius = 0.11f;
constexpr float kBallMass = 0.43f;
constexpr float kHalfLength = 52.f;  // the pitch's half length (x) and half width (z)
constexpr float kHalfWidth = 34.f;
constexpr float kRunSpeed = 6.5f;
constexpr float kReach = 0.9f;     // a footballer kicks when the ball is this near
constexpr float kKickRest = 0.8f;  // seconds before the same footballer kicks again

// Runs to the ball and, when near it and rested, kicks it in a random direction.
class DemoFootballer : public engine::ComponentOf<DemoFootballer> {
 public:
  engine::Rigidbody* ball = nullptr;
  bool IsResting = false;

  void RemapReferences(const engine::CloneMap& map) override { ball = map.Map(ball); }

  void Update() override {
    if (!ball) return;
    engine::Vec3 me = transform->position();
    engine::Vec3 target = ball->transform->position();
    // Flattens the target to the footballer's own height: he runs level, and the reach test below
    // measures horizontal distance alone.
    target.y = me.y;
    engine::Vec3 to = target - me;
    const float step = kRunSpeed * engine::Time::deltaTime;
    if (glm::length(to) > kReach) {
      transform->SetPosition(engine::MoveTowards(me, target, step));
      // In this branch the direction is longer than kReach, so LookRotation does not get a zero
      // vector.
      transform->SetRotation(
          engine::TurnTowards(transform->rotation(), engine::LookRotation(to), 720.f, engine::Time::deltaTime));
    } else if (!IsResting && ball->transform->position().y < 1.f) {
      Kick();
    }
  }

 private:
  // Replaces the ball's velocity rather than adding to it. The horizontal part has length speed
  // whatever the angle: 90 degrees at 10 gives about (0, lift, 10). Each draw has its own
  // statement, which fixes the order in which the three leave the random stream.
  void Kick() {
    const float angle = engine::Random::Range(0.f, 360.f);
    const float speed = engine::Random::Range(6.f, 18.f);
    const float lift = engine::Random::Range(0.f, 6.f);
    ball->SetVelocity({speed * std::cos(glm::radians(angle)), lift, speed * std::sin(glm::radians(angle))});
    StartSequence(KickRestSequence(), "KickRestSequence");
  }
  engine::Sequence KickRestSequence() {
    IsResting = true;
    co_await engine::Wait{kKickRest};
    IsResting = false;
  }
};

// Drops the ball from above the centre spot once the scene is running.
class DemoKickOff : public engine::ComponentOf<DemoKickOff> {
 public:
  engine::Rigidbody* ball = nullptr;
  void Start() override { StartSequence(DropSequence(), "DropSequence"); }

 private:
  engine::Sequence DropSequence() {
    co_await engine::Wait{0.5f};
    ball->transform->SetPosition({0.f, 4.f, 0.f});
    ball->SetVelocity({engine::Random::Range(-1.f, 1.f), 0.f, engine::Random::Range(-1.f, 1.f)});
  }
};

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
  engine::GameObject* pitch = scene.CreateObject("Pitch");
  pitch->AddComponent<engine::PlaneCollider>()->material.dynamicFriction = 0.5f;
  // Boards round the pitch keep the ball in play.
  const struct {
    const char* name;
    engine::Vec3 at, size;
  } boards[] = {
      {"Board North", {0.f, 0.5f, kHalfWidth + 0.5f}, {2.f * kHalfLength + 2.f, 1.f, 1.f}},
      {"Board South", {0.f, 0.5f, -kHalfWidth - 0.5f}, {2.f * kHalfLength + 2.f, 1.f, 1.f}},
      {"Board East", {kHalfLength + 0.5f, 0.5f, 0.f}, {1.f, 1.f, 2.f * kHalfWidth}},
      {"Board West", {-kHalfLength - 0.5f, 0.5f, 0.f}, {1.f, 1.f, 2.f * kHalfWidth}},
  };
  // The inner faces lie on the pitch's edge: Board North is centred at z = 34.5 and is 1 deep, so
  // it starts at z = 34. North and south are 106 long and so close the corners too.
  for (const auto& b : boards) {
    engine::GameObject* o = scene.CreateObject(b.name);
    o->transform.SetLocalPosition(b.at);
    auto* box = o->AddComponent<engine::BoxCollider>();
    box->size = b.size;
    box->material.bounciness = 0.4f;
  }

  engine::GameObject* ballObject = scene.CreateObject("Ball");
  ballObject->transform.SetLocalPosition({0.f, kBallRadius, 0.f});
  auto* sphere = ballObject->AddComponent<engine::SphereCollider>();
  sphere->radius = kBallRadius;
  sphere->material.bounciness = 0.6f;
  sphere->material.rollingFriction = 0.004f;
  auto* ball = ballObject->AddComponent<engine::Rigidbody>();
  ball->mass = kBallMass;
  ball->drag = 0.1f;
  // A kick of 18 m/s moves the ball 0.3 m in a frame of 1/60 s, more than its 0.22 m diameter.
  ball->continuousCollision = true;

  const engine::Vec3 starts[] = {{-20.f, 1.f, -10.f}, {-20.f, 1.f, 10.f}, {20.f, 1.f, -10.f}, {20.f, 1.f, 10.f}};
  int number = 1;
  for (const engine::Vec3& start : starts) {
    // The names count from Footballer 1 to Footballer 4 in the order of starts.
    engine::GameObject* f = scene.CreateObject("Footballer " + std::to_string(number++));
    f->transform.SetLocalPosition(start);
    f->AddComponent<DemoFootballer>()->ball = ball;
  }
  scene.CreateObject("KickOff")->AddComponent<DemoKickOff>()->ball = ball;
}

}  // namespace matchday_sim
