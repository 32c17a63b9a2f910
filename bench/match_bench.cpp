// Cost of one frame of open play (22 footballers, ball, physics, sequences, camera,
// referee) and heap allocations per frame, counted by replacing the global operator new.
// Targets: at most 30 µs per frame in a Release build, zero allocations per frame.
//   match_bench --benchmark_counters_tabular=true
// NOUI=1 leaves the interface out of the scene (to see what the panels cost).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <cstdio>
#include <execinfo.h>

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
// MATCH_BENCH_TRACE=N prints the call stacks of the first N allocations made inside the
// measured frames (to find what allocates; symbols need a build with debug info).
int g_traceLeft = 0;
bool g_tracing = false;
thread_local bool g_inTrace = false;
void MaybeTrace() {
  if (!g_tracing || g_traceLeft <= 0 || g_inTrace) return;
  g_inTrace = true;
  --g_traceLeft;
  void* frames[24];
  const int n = backtrace(frames, 24);
  std::fputs("--- allocation\n", stderr);
  backtrace_symbols_fd(frames, n, 2);
  g_inTrace = false;
}
}  // namespace

// The replacements pair malloc with free by design; GCC cannot see that through inlining.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  MaybeTrace();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  MaybeTrace();
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  MaybeTrace();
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
  if (const char* t = std::getenv("MATCH_BENCH_TRACE")) g_traceLeft = std::atoi(t);
  g_tracing = true;
  const long before = g_allocations.load();
  long frames = 0;
  for (auto _ : state) {
    policy.Step(*built.matchController, js, kFrame * engine::Time::timeScale);
    scene.Tick(kFrame);
    ++frames;
  }
  const long allocations = g_allocations.load() - before;
  g_tracing = false;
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
