// Chances worked out by playing the rest of a tournament many times over from its stored
// results, with the same goal draw and shoot-outs as the simulated matches: each team's
// chance of winning it, and one team's chance of reaching each stage. Works on a copy of
// the entries, so it never changes what is stored, and touches nothing else: safe on a
// worker thread.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "game/tournament/MemoryTournamentStore.h"
#include "game/tournament/TournamentRules.h"

namespace game::tournament {

struct CupOdds {
  bool cup = true;
  int trials = 0;
  int round = 0;       // complete rounds of the stored tournament
  int32_t team = 0;    // whose stages are counted
  std::vector<double> champion;  // by team id: share of trials it won
  // Share of trials in which `team` reached each stage (index by Stage); Group is 1.
  std::array<double, kStageCount> stage{};
};

// `forces` by team id decide the configuration as for the rules. The trials draw from a
// stream of their own, fixed by `seed`.
CupOdds ComputeCupOdds(const MemoryTournamentStore& stored, std::span<const float> forces, int32_t team, int trials,
                       uint64_t seed);

// "37%", "<1%" for a chance above 0 that rounds to 0, "0%".
void FormatChance(double share, char (&buf)[8]);

}  // namespace game::tournament
