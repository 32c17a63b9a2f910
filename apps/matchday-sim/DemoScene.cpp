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

namespace matchday_sim {
namespace {

constexpr float kGravity = -9.81f;
constexpr float kBallRadius = 0.11f;
constexpr float kBounce = 0.55f;          // share of the vertical speed kept by a bounce
constexpr float kRollingDrag = 0.6f;      // per second, on the ground
constexpr float kHalfLength = 52.f;       // the pitch's half length (x) and half width (z)
constexpr float kHalfWidth = 34.f;
constexpr float kRunSpeed = 6.5f;
constexpr float kReach = 0.9f;            // a footballer kicks when the ball is this near
constexpr float kKickRest = 0.8f;         // seconds before the same footballer kicks again

// A ball moved by hand-written ballistics: gravity, bounces that lose energy, rolling
// drag, and walls at the touchlines so it stays on the pitch.
class DemoBall : public engine::ComponentOf<DemoBall> {
 public:
  engine::Vec3 velocity{0.f};

  void Update() override {
    const float dt = engine::Time::deltaTime;
    engine::Vec3 p = transform->position();
    velocity.y += kGravity * dt;
    p += velocity * dt;
    if (p.y < kBallRadius) {
      p.y = kBallRadius;
      velocity.y = velocity.y < -0.5f ? -velocity.y * kBounce : 0.f;
    }
    if (p.y <= kBallRadius + 1e-4f) {
      const float keep = engine::Clamp01(1.f - kRollingDrag * dt);
      velocity.x *= keep;
      velocity.z *= keep;
    }
    if (p.x < -kHalfLength || p.x > kHalfLength) {
      p.x = glm::clamp(p.x, -kHalfLength, kHalfLength);
      velocity.x = -velocity.x * kBounce;
    }
    if (p.z < -kHalfWidth || p.z > kHalfWidth) {
      p.z = glm::clamp(p.z, -kHalfWidth, kHalfWidth);
      velocity.z = -velocity.z * kBounce;
    }
    transform->SetPosition(p);
  }
};

// Runs to the ball and, when near it and rested, kicks it in a random direction.
class DemoFootballer : public engine::ComponentOf<DemoFootballer> {
 public:
  DemoBall* ball = nullptr;
  bool IsResting = false;

  void RemapReferences(const engine::CloneMap& map) override { ball = map.Map(ball); }

  void Update() override {
    if (!ball) return;
    engine::Vec3 me = transform->position();
    engine::Vec3 target = ball->transform->position();
    target.y = me.y;
    engine::Vec3 to = target - me;
    const float step = kRunSpeed * engine::Time::deltaTime;
    if (glm::length(to) > kReach) {
      transform->SetPosition(engine::MoveTowards(me, target, step));
      transform->SetRotation(
          engine::TurnTowards(transform->rotation(), engine::LookRotation(to), 720.f, engine::Time::deltaTime));
    } else if (!IsResting && ball->transform->position().y < 1.f) {
      Kick();
    }
  }

 private:
  void Kick() {
    const float angle = engine::Random::Range(0.f, 360.f);
    const float speed = engine::Random::Range(6.f, 18.f);
    const float lift = engine::Random::Range(0.f, 6.f);
    ball->velocity = {speed * std::cos(glm::radians(angle)), lift, speed * std::sin(glm::radians(angle))};
    StartSequence(KickRestSequence(), "KickRestSequence");
  }
  engine::Sequence KickRestSequence() {
    IsResting = true;
    co_await engine::Wait(kKickRest);
    IsResting = false;
  }
};

// Drops the ball from above the centre spot once the scene is running.
class DemoKickOff : public engine::ComponentOf<DemoKickOff> {
 public:
  DemoBall* ball = nullptr;
  void Start() override { StartSequence(DropSequence(), "DropSequence"); }

 private:
  engine::Sequence DropSequence() {
    co_await engine::Wait(0.5f);
    ball->transform->SetPosition({0.f, 4.f, 0.f});
    ball->velocity = {engine::Random::Range(-1.f, 1.f), 0.f, engine::Random::Range(-1.f, 1.f)};
  }
};

}  // namespace

void BuildDemoScene(engine::Scene& scene) {
  scene.CreateObject("Pitch");
  engine::GameObject* ballObject = scene.CreateObject("Ball");
  ballObject->transform.localPosition = {0.f, kBallRadius, 0.f};
  auto* ball = ballObject->AddComponent<DemoBall>();

  const engine::Vec3 starts[] = {{-20.f, 1.f, -10.f}, {-20.f, 1.f, 10.f}, {20.f, 1.f, -10.f}, {20.f, 1.f, 10.f}};
  int number = 1;
  for (const engine::Vec3& start : starts) {
    engine::GameObject* f = scene.CreateObject("Footballer " + std::to_string(number++));
    f->transform.localPosition = start;
    f->AddComponent<DemoFootballer>()->ball = ball;
  }
  scene.CreateObject("KickOff")->AddComponent<DemoKickOff>()->ball = ball;
}

}  // namespace matchday_sim
