// The real match scene, built headless from the shipped assets, with helpers to place
// footballers and advance scaled game time. Footballers stay inactive unless a test
// activates them, so only what the test sets moves.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/players/BallObject.h"
#include "game/players/PlayerController.h"
#include "game/scene/MatchScene.h"

namespace game::testing {

using engine::Vec3;

class MatchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Random::Seed(11);
    MatchEvents::Clear();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_TRUE(built_.ok);
    mc = built_.matchController;
    gc = built_.gameController;
    ASSERT_NE(mc, nullptr);
    // Park everybody far apart on the main-stand side so nobody is near the ball by accident.
    for (int i = 0; i < kRosterSize; ++i) {
      Place(H(i), Vec3(-40.f + 4.f * i, 1.f, -38.f));
      Place(A(i), Vec3(-40.f + 4.f * i, 1.f, 38.f));
    }
  }
  void TearDown() override { scene_.reset(); }

  PlayerController* H(int i) const { return mc->HomeTeamPlayers[static_cast<size_t>(i)]; }
  PlayerController* A(int i) const { return mc->AwayTeamPlayers[static_cast<size_t>(i)]; }
  static void Place(PlayerController* p, const Vec3& at) { p->transform->SetPosition(at); }
  static Vec3 Pos(const PlayerController* p) { return p->transform->position(); }
  void PlaceBall(const Vec3& at) { mc->BallTransform->SetPosition(at); }
  Vec3 Ball() const { return mc->BallPosition(); }
  engine::Rigidbody* BallBody() const { return mc->ballRigidbody(); }

  // Advance `seconds` of scaled game time in frames of 1/60 s of real time.
  void Advance(double seconds) {
    const double end = engine::Time::time + seconds - 1e-6;
    while (engine::Time::time < end) scene_->Tick(1.f / 60.f);
  }

  engine::Scene& scene() { return *scene_; }

  MatchController* mc = nullptr;
  GameController* gc = nullptr;
  MatchSceneBuild built_;

 private:
  std::unique_ptr<engine::Scene> scene_;
};

inline void ExpectNear(const Vec3& a, const Vec3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace game::testing
