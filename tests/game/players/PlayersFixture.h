// A small match scene built in code for the footballer tests: the game and match objects,
// seven sound sources, the joystick, a ball, both goals with their aim points, benches and
// exit, and 22 footballers with the child layout the footballer code looks for (body with
// animator on layer 20, boots 21, hair parent 23 with two variants, hand point 24, a name
// label, four highlight markers, a ray collider on 15/16 and a contact trigger on 8/9).
// Play is not started: each test sets the match flags it needs.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Joystick.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/BallObject.h"
#include "game/players/GoalkeeperSideJump.h"
#include "game/players/PlayerController.h"

namespace players_test {

using engine::Vec3;
using game::PlayerController;

inline constexpr float kGoalLineX = 52.f;
// BuildScene switches this layer off against 15 and 16, the two layers of the footballers' ray
// colliders.
inline constexpr int kBallLayer = 17;

// The pointers below belong to the scene, and BuildScene fills them again on each scene.Build(). A
// test that rebuilds must therefore fetch its own footballer pointers afresh afterwards.
class PlayersFixture : public ::testing::Test {
 protected:
  // The callback writes to members declared further down, whose initialisers run after this one,
  // so their values count only from the scene.Build() call in SetUp.
  engine::Scene scene{[this](engine::Scene& s) { BuildScene(s); }};
  game::GameController* gc = nullptr;
  game::MatchController* mc = nullptr;
  engine::Joystick* joystick = nullptr;
  engine::GameObject* ballObject = nullptr;
  engine::Rigidbody* ballBody = nullptr;
  engine::SphereCollider* ballCollider = nullptr;
  game::BallObject* ball = nullptr;
  std::array<engine::AudioSource*, game::kSoundCount> sounds{};
  std::array<PlayerController*, 11> home{};
  std::array<PlayerController*, 11> away{};

  // Clock, random generator and event log are static and would carry over between tests, so they
  // are reset before the scene is built. The fixed seed repeats the same random choices, and the
  // hand-set deltaTime gives a non-zero frame time to tests that call BallCollide without a Tick.
  void SetUp() override {
    engine::Time::Reset();
    engine::Random::Seed(7);
    game::MatchEvents::Clear();
    scene.Build();
    joystick->Enable();
    engine::Time::deltaTime = 0.01f;
  }

  // Roster formation: goalkeeper on his line, the rest spread over the own half.
  static Vec3 StartPoint(bool homeSide, int i) {
    float s = homeSide ? -1.f : 1.f;
    if (i == 0) return {s * 49.f, 1.f, 0.f};
    // The integer division puts four footballers in a row. Home 7 has i - 1 = 6, so row 1 and
    // column 2, which gives x = -28 and z = 10; away 7 stands at x = 28 with the same z.
    float row = static_cast<float>((i - 1) / 4);
    float col = static_cast<float>((i - 1) % 4);
    return {s * (40.f - row * 12.f), 1.f, -30.f + col * 20.f};
  }

  PlayerController* MakeFootballer(engine::Scene& s, bool homeSide, int i) {
    std::string name = std::string(homeSide ? "Home" : "Away") + std::to_string(i);
    engine::GameObject* root = s.CreateObject(name);
    root->layer = homeSide ? 8 : 9;
    root->transform.SetLocalPosition(StartPoint(homeSide, i));
    auto* contact = root->AddComponent<engine::CapsuleCollider>();
    contact->isTrigger = true;
    contact->radius = 0.55f;
    contact->height = 2.f;
    auto* p = root->AddComponent<PlayerController>();
    p->IsGoalkeeper = i == 0;

    engine::GameObject* body = s.CreateObject("Body", root);
    body->layer = 20;
    body->transform.SetLocalPosition({0.f, -1.f, 0.f});
    body->AddComponent<engine::Animator>()->controllerName = "footballer";
    engine::GameObject* hand = s.CreateObject("Hand", body);
    hand->layer = 24;
    hand->transform.SetLocalPosition({0.f, 1.2f, 0.4f});
    s.CreateObject("Boots", body)->layer = 21;
    engine::GameObject* hair = s.CreateObject("Hair", body);
    hair->layer = 23;
    s.CreateObject("Hair1", hair)->SetActive(false);
    s.CreateObject("Hair2", hair);
    engine::GameObject* ray = s.CreateObject("Ray", root);
    ray->layer = homeSide ? 15 : 16;
    auto* rayCol = ray->AddComponent<engine::CapsuleCollider>();
    rayCol->radius = 0.5f;
    engine::GameObject* label = s.CreateObject("Label", root);
    label->transform.SetLocalPosition({0.f, 1.7f, 0.f});
    label->AddComponent<engine::TextMesh>()->characterSize = 0.4f;
    for (int k = 0; k < 4; ++k) {
      engine::GameObject* mk = s.CreateObject("Highlight" + std::to_string(k), root);
      mk->SetActive(false);
      p->ParticleHighlightObjects[static_cast<size_t>(k)] = mk;
    }
    // Markers are created without a parent, so they stay put while the footballer moves.
    auto marker = [&](const char* what, Vec3 at) {
      engine::GameObject* o = s.CreateObject(name + what);
      o->transform.SetLocalPosition(at);
      return &o->transform;
    };
    Vec3 start = StartPoint(homeSide, i);
    float toGoal = homeSide ? 1.f : -1.f;
    p->InitialPosition = marker("Initial", start);
    p->DefensePosition = marker("Defense", start);
    // Outfield attack markers lie 25 units towards the opposing goal and the goalkeeper's 2: home
    // 5 goes from x = -28 to -3, the home goalkeeper from -49 to -47.
    p->AttackPosition = marker("Attack", start + Vec3(toGoal * (i == 0 ? 2.f : 25.f), 0.f, 0.f));
    return p;
  }

  void BuildScene(engine::Scene& s) {
    auto& world = s.System<engine::PhysicsWorld>();
    // The ray colliders are not marked as triggers, so without these two lines the ball could
    // bounce off them before it is played.
    world.SetLayerCollision(kBallLayer, 15, false);
    world.SetLayerCollision(kBallLayer, 16, false);

    engine::GameObject* game = s.CreateObject("Game");
    gc = game->AddComponent<game::GameController>();
    // The position in this list is the sound's index, shared by sounds and gc->AudioSources and
    // used by SoundPlayed. The loop reads kSoundCount names, so a new sound needs its name here
    // too.
    const char* clips[] = {"menu-music", "crowd", "whistle-start", "whistle-end", "kick", "goal", "post"};
    for (int k = 0; k < game::kSoundCount; ++k) {
      auto* a = s.CreateObject(clips[k], game)->AddComponent<engine::AudioSource>();
      a->clipName = clips[k];
      sounds[static_cast<size_t>(k)] = a;
      gc->AudioSources.push_back(a);
    }
    engine::GameObject* match = s.CreateObject("Match");
    mc = match->AddComponent<game::MatchController>();
    joystick = s.CreateObject("Joystick")->AddComponent<engine::Joystick>();

    ballObject = s.CreateObject("Ball");
    ballObject->layer = kBallLayer;
    ballObject->transform.SetLocalPosition({0.f, 0.5f, 0.f});
    ballBody = ballObject->AddComponent<engine::Rigidbody>();
    ballBody->mass = 0.45f;
    // At a shot's speed of about 50 the ball covers some 0.8 units in 1/60 s, more than its 0.6
    // diameter, so checks at separate positions could miss a thin collider.
    ballBody->continuousCollision = true;
    ballCollider = ballObject->AddComponent<engine::SphereCollider>();
    ballCollider->radius = 0.3f;
    ball = ballObject->AddComponent<game::BallObject>();
    mc->BallTransform = &ballObject->transform;

    auto point = [&](const std::string& n, Vec3 at) {
      engine::GameObject* o = s.CreateObject(n);
      o->transform.SetLocalPosition(at);
      return &o->transform;
    };
    // Reference point first, then points spread over the goal mouth.
    const float zs[] = {0.f, 2.2f, 3.6f, -3.6f, 3.4f, -3.4f, 0.f};
    const float ys[] = {1.2f, 0.6f, 0.7f, 0.7f, 2.4f, 2.4f, 2.5f};
    for (int k = 0; k < 7; ++k) {
      // The away z is negated, so index k lies on the same hand for whoever attacks that goal:
      // point 2 is at z = 3.6 in the home goal and -3.6 in the away goal.
      mc->HomeGoalTransform.push_back(point("HomeGoal" + std::to_string(k), {-kGoalLineX - 0.6f, ys[k], zs[k]}));
      mc->AwayGoalTransform.push_back(point("AwayGoal" + std::to_string(k), {kGoalLineX + 0.6f, ys[k], -zs[k]}));
    }
    mc->HomeBanchTransform = point("HomeBench", {-12.f, 1.f, -48.f});
    mc->AwayBanchTransform = point("AwayBench", {12.f, 1.f, -48.f});
    mc->ExitTransform = point("Exit", {0.f, 1.f, -52.f});

    for (int i = 0; i < 11; ++i) {
      home[static_cast<size_t>(i)] = MakeFootballer(s, true, i);
      away[static_cast<size_t>(i)] = MakeFootballer(s, false, i);
      mc->HomeTeamPlayers[static_cast<size_t>(i)] = home[static_cast<size_t>(i)];
      mc->AwayTeamPlayers[static_cast<size_t>(i)] = away[static_cast<size_t>(i)];
    }
  }

  // --- helpers ---
  void StartPlay(bool userHome = true) {
    mc->PlayingMatch = true;
    mc->IsPlayerHome = userHome;
  }
  // The default velocity of zero matters: moving the transform alone would leave the ball with the
  // speed of its last contact.
  void PlaceBall(Vec3 at, Vec3 velocity = Vec3(0.f)) {
    ballObject->transform.SetPosition(at);
    ballBody->SetVelocity(velocity);
  }
  // The remembered position is moved as well, so it does not still hold the spot he was taken
  // from.
  static void Place(PlayerController* p, Vec3 at) {
    p->transform->SetPosition(at);
    p->PlayerLastPosition = at;
  }
  // Runs frames of `dt` real seconds for `seconds` of scaled game time.
  void RunFor(float seconds, float dt = 1.f / 60.f) {
    // The loop ends on the first frame at or past the target, so a run can overshoot by part of a
    // frame: at time scale 1, RunFor(0.12f) takes 8 frames, about 0.133 s. The 1e-6 slack keeps
    // rounding from adding a frame. With a time scale of 0 the clock stands still and the loop
    // would not end.
    double until = engine::Time::time + seconds;
    while (engine::Time::time < until - 1e-6) scene.Tick(dt);
  }
  bool SoundPlayed(int index) const { return sounds[static_cast<size_t>(index)]->isPlaying(); }
  void StopSounds() {
    for (auto* a : sounds) a->Stop();
  }
};

}  // namespace players_test
