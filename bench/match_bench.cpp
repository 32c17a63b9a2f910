// Cost of one frame of open play (22 footballers, ball, physics, sequences, camera,
// referee) and heap allocations of any kind per frame (malloc, calloc, realloc: the game's,
// the C++ runtime's and Bullet's), counted by replacing the C allocation functions.
// Targets: at most 30 µs per frame in a Release build, zero allocations per frame.
//   match_bench --benchmark_counters_tabular=true
// NOUI=1 leaves the interface out of the scene (to see what the panels cost);
// BENCH_ALLOC_TRACE=N prints the call stacks of the first N allocations in measured frames.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Joystick.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/scene/MatchScene.h"
#include "game/sim/UserPolicy.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kWarmUpFrames = 600;  // ten seconds: sequences, pools and contacts warmed up

void OpenPlayFrame(benchmark::State& state, game::UserPolicyKind user) {
  engine::Time::Reset();
  engine::Random::Seed(1);
  game::MatchEvents::Clear();
  game::MatchEvents::SetEnabled(true);
  game::MatchSceneBuild built;
  engine::Scene scene([&](engine::Scene& s) {
    game::MatchSceneOptions o;
    o.buildInterface = std::getenv("NOUI") == nullptr;
    built = game::BuildMatchScene(s, o);
  });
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
  bench_alloc::StartTracing();
  const long before = bench_alloc::count.load();
  long frames = 0;
  for (auto _ : state) {
    policy.Step(*built.matchController, js, kFrame * engine::Time::timeScale);
    scene.Tick(kFrame);
    ++frames;
  }
  const long allocations = bench_alloc::count.load() - before;
  bench_alloc::StopTracing();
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
