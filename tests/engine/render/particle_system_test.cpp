// Goal bursts simulated lazily: an effect nobody reads costs nothing per frame, and a
// reader sees the same particles whether it looked every frame or only now.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

class LazyParticles : public ::testing::Test {
 protected:
  void SetUp() override { Time::Reset(); }
  void TearDown() override { Time::Reset(); }
};

// Two identical effects in one scene, one read after every frame, one only at the checks.
TEST_F(LazyParticles, ReadingLateSeesTheFrameByFrameSimulation) {
  struct Case {
    const char* name;
    ParticleSystem::Kind kind;
    float dt;
    int frames;        // frames before the comparison (some exceed the queue)
    bool stopMidway;   // Stop() half-way, while particles are alive
    bool replay;       // Play() again half-way, over a living burst
  } cases[] = {
      {"confetti, 60 fps", ParticleSystem::Kind::Confetti, 1.f / 60.f, 200, false, false},
      {"fireworks, 60 fps", ParticleSystem::Kind::Fireworks, 1.f / 60.f, 200, false, false},
      {"confetti, queue overflows", ParticleSystem::Kind::Confetti, 0.002f, ParticleSystem::kMaxPendingSteps * 2 + 7, false, false},
      {"fireworks, stopped early", ParticleSystem::Kind::Fireworks, 1.f / 30.f, 60, true, false},
      {"confetti, played again over a burst", ParticleSystem::Kind::Confetti, 1.f / 50.f, 150, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Time::Reset();
    ParticleSystem* eager = nullptr;
    ParticleSystem* lazy = nullptr;
    Scene scene([&](Scene& s) {
      eager = s.CreateObject("Eager")->AddComponent<ParticleSystem>();
      lazy = s.CreateObject("Lazy")->AddComponent<ParticleSystem>();
      for (ParticleSystem* p : {eager, lazy}) p->kind = c.kind;
    });
    scene.Build();
    eager->Play();
    lazy->Play();
    for (int f = 0; f < c.frames; ++f) {
      scene.Tick(c.dt);
      (void)eager->particles();
      if (f == c.frames / 2) {
        if (c.stopMidway) eager->Stop(), lazy->Stop();
        if (c.replay) eager->Play(), lazy->Play();
      }
      ASSERT_EQ(eager->isPlaying(), lazy->isPlaying()) << "frame " << f;
    }
    EXPECT_GT(lazy->pendingSteps(), 0) << "an unread effect only queues its frames";
    EXPECT_EQ(lazy->aliveCount(), eager->aliveCount());
    EXPECT_GT(lazy->aliveCount(), 0);
    const std::vector<ParticleSystem::Particle>& a = eager->particles();
    const std::vector<ParticleSystem::Particle>& b = lazy->particles();
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].life, b[i].life) << i;
      EXPECT_EQ(a[i].age, b[i].age) << i;
      EXPECT_EQ(a[i].position, b[i].position) << i;
      EXPECT_EQ(a[i].color, b[i].color) << i;
    }
    EXPECT_EQ(lazy->pendingSteps(), 0);
  }
}

// Nobody reads the effect: once it has certainly died out its queue is dropped, it goes
// back to costing nothing, and the next goal's burst plays as usual.
TEST_F(LazyParticles, UnreadEffectIsForgottenOnceItHasDiedOut) {
  ParticleSystem* ps = nullptr;
  Scene scene([&](Scene& s) { ps = s.CreateObject("GoalConfetti")->AddComponent<ParticleSystem>(); });
  scene.Build();
  ps->Play();
  int maxQueued = 0;
  for (int f = 0; f < 60 * 12; ++f) {
    scene.Tick(1.f / 60.f);
    maxQueued = std::max(maxQueued, ps->pendingSteps());
  }
  EXPECT_LT(maxQueued, ParticleSystem::kMaxPendingSteps) << "a 60 fps burst fits the queue unsimulated";
  EXPECT_EQ(ps->pendingSteps(), 0);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->aliveCount(), 0);
  ps->Play();
  scene.Tick(1.f / 60.f);
  EXPECT_GT(ps->aliveCount(), 0);
  ps->Clear();
  EXPECT_EQ(ps->aliveCount(), 0);
  EXPECT_EQ(ps->pendingSteps(), 0);
}

// Where nothing draws the effect it keeps the clock the game asks about and nothing else.
TEST_F(LazyParticles, UndrawnEffectKeepsOnlyItsClock) {
  ParticleSystem* drawn = nullptr;
  ParticleSystem* headless = nullptr;
  Scene scene([&](Scene& s) {
    drawn = s.CreateObject("Drawn")->AddComponent<ParticleSystem>();
    headless = s.CreateObject("Headless")->AddComponent<ParticleSystem>();
    headless->drawn = false;
  });
  scene.Build();
  for (int f = 0; f < 900; ++f) {
    if (f == 0 || f == 100) drawn->Play(), headless->Play();  // the second over a living burst
    scene.Tick(1.f / 60.f);
    ASSERT_EQ(headless->isPlaying(), drawn->isPlaying()) << "frame " << f;
    ASSERT_EQ(headless->pendingSteps(), 0);
    if (f == 300) {
      EXPECT_GT(drawn->aliveCount(), 0);
      EXPECT_EQ(headless->aliveCount(), 0);
    }
  }
  EXPECT_FALSE(headless->isPlaying());
}

}  // namespace
}  // namespace engine
