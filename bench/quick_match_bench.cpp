// Wall time of one whole quick match headless: start-up at the menu, the team choice, the
// intro, two halves, half time, full time and a shoot-out when level, in fixed 1/60 s frames
// with the bot as the user. Target: at most 0.25 s per match in a Release build, single core.
//   quick_match_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <chrono>

#include "game/sim/QuickMatch.h"

namespace {

void BM_WholeQuickMatch(benchmark::State& state) {
  game::QuickMatchOptions o;
  o.homeTeam = static_cast<int32_t>(state.range(0));
  o.awayTeam = static_cast<int32_t>(state.range(1));
  o.seed = 2;
  o.user = game::UserPolicyKind::Bot;
  long frames = 0, totalFrames = 0;
  bool ok = true;
  double seconds = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    game::QuickMatchResult r = game::RunQuickMatch(o);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    totalFrames += r.frames;
    ok = ok && r.ok && r.invariants.ok();
    frames = r.frames;
    benchmark::DoNotOptimize(r.homeScore);
  }
  if (!ok) state.SkipWithError("the match did not play out cleanly");
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["us_per_frame"] = totalFrames ? seconds * 1e6 / static_cast<double>(totalFrames) : 0.0;
}
BENCHMARK(BM_WholeQuickMatch)->Args({0, 31})->Args({7, 3})->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
