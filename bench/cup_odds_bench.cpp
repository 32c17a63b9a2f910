// Wall time of the cup odds: 10,000 completions of the rest of a stored tournament, with
// the shipped team table's strengths, on one core. Target: at most 0.5 s for the 10,000
// from the start of the tournament (the most work: every round still to play).
//   taskset -c 2 cup_odds_bench --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "game/sim/Tournament.h"
#include "game/tournament/CupOdds.h"
#include "game/tournament/MemoryTournamentStore.h"
#include "game/tournament/TournamentRules.h"

namespace {

namespace t = game::tournament;
constexpr int kTrials = 10000;

void BM_CupOdds(benchmark::State& state) {
  std::vector<std::string> names;
  std::vector<float> forces;
  std::string error;
  if (!game::LoadTeamTable("", "", names, forces, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The stored tournament after `rounds` simulated rounds.
  t::MemoryTournamentStore stored;
  {
    t::TournamentRules rules(stored, forces);
    t::SeededTournamentRandom random(3);
    for (int r = 0; r < state.range(0); ++r) rules.SimulateRound(r, random);
  }
  double champion = 0.0;
  for (auto _ : state) {
    const t::CupOdds odds = t::ComputeCupOdds(stored, forces, 5, kTrials, 42);
    benchmark::DoNotOptimize(odds.champion.data());
    champion = odds.champion[5];
  }
  state.counters["trials"] = kTrials;
  state.counters["team5_champion_pct"] = champion * 100.0;
}
BENCHMARK(BM_CupOdds)->Arg(0)->Arg(3)->Arg(5)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
