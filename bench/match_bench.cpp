// Cost of one frame of open play (22 footballers, ball, physics, sequences, camera,
// referee) and heap allocations per frame, counted by replacing the global operator new.
// Targets: at most 30 µs per frame in a Release build, zero allocations per frame.
//   match_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/scene/MatchScene.h"
#include "game/sim/UserPolicy.h"

namespace {
std::atomic<long> g_allocations{0};
}

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUpFrames = 600;  // ten seconds: sequences, pools and contacts warmed up

void OpenPlayFrame(benchmark::State& state, game::UserPolicyKind user) {
  engine::Time::Reset();
  engine::Random::Seed(1);
  game::MatchEvents::Clear();
  game::MatchEvents::SetEnabled(true);
  game::MatchSceneBuild built;
  engine::Scene scene([&](engine::Scene& s) { built = game::BuildMatchScene(s); });
  scene.Build();
  if (!built.matchController) {
    state.SkipWithError("match scene could not be built");
    return;
  }
  scene.Tick(kFrame);
  game::StartOpenPlay(*built.matchController, true);
  engine::Joystick* js = engine::Joystick::Find(scene);
  game::UserPolicy policy(user, 1);
  for (int i = 0; i < kWarmUpFrames; ++i) {
    policy.Step(*built.matchController, js, kFrame * engine::Time::timeScale);
    scene.Tick(kFrame);
  }
  const long before = g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    policy.Step(*built.matchController, js, kFrame * engine::Time::timeScale);
    scene.Tick(kFrame);
    ++frames;
  }
  const long allocations = g_allocations.load() - before;
  state.counters["allocs_per_frame"] =
      benchmark::Counter(frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0);
  state.counters["allocs_total"] = benchmark::Counter(static_cast<double>(allocations));
  state.SetItemsProcessed(frames);
}

void BM_OpenPlayFrameBot(benchmark::State& state) { OpenPlayFrame(state, game::UserPolicyKind::Bot); }
void BM_OpenPlayFrameIdleUser(benchmark::State& state) { OpenPlayFrame(state, game::UserPolicyKind::None); }

BENCHMARK(BM_OpenPlayFrameBot)->Unit(benchmark::kMicrosecond)->Iterations(20000);
BENCHMARK(BM_OpenPlayFrameIdleUser)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
