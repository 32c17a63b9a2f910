/*
 * Estimates tournament chances by repeated simulation. Every trial starts again from the stored
 * entries, lets the rules play the remaining rounds and counts the champion and the stages the
 * chosen team got to; the counts are then divided by the number of trials. One random stream runs
 * through all trials, so they differ from each other while the seed fixes the whole result.
 */
#include "game/tournament/CupOdds.h"

#include <cmath>
#include <cstdio>

namespace game::tournament {

CupOdds ComputeCupOdds(const MemoryTournamentStore& stored, std::span<const float> forces, int32_t team, int trials,
                       uint64_t seed) {
  CupOdds odds;
  odds.team = team;
  odds.trials = trials > 0 ? trials : 0;
  odds.champion.assign(forces.size(), 0.0);
  {
    MemoryTournamentStore copy = stored;
    TournamentRules rules(copy, forces);
    odds.cup = rules.IsCup();
    odds.round = rules.CurrentRound();
  }
  std::array<long, kStageCount> reached{};
  std::vector<long> wins(forces.size(), 0);
  SeededTournamentRandom random(seed);
  MemoryTournamentStore trial;
  for (int t = 0; t < odds.trials; ++t) {
    trial = stored;
    TournamentRules rules(trial, forces);
    rules.PlayOut(random);
    const int32_t champion = rules.Champion();
    // An undecided champion is kNoTeam (99), which the size check keeps out of the counts.
    if (champion >= 0 && static_cast<size_t>(champion) < wins.size()) ++wins[static_cast<size_t>(champion)];
    const int stage = static_cast<int>(rules.ReachedStage(team));
    // Stages add up: a semi-finalist also counts for each stage before it.
    for (int s = 0; s <= stage; ++s) ++reached[static_cast<size_t>(s)];
  }
  // Without trials the shares stay 0 and nothing is divided by zero.
  if (odds.trials > 0) {
    const double n = static_cast<double>(odds.trials);
    for (size_t i = 0; i < wins.size(); ++i) odds.champion[i] = static_cast<double>(wins[i]) / n;
    for (size_t s = 0; s < reached.size(); ++s) odds.stage[s] = static_cast<double>(reached[s]) / n;
  }
  return odds;
}

void FormatChance(double share, char (&buf)[8]) {
  const long percent = std::lround(share * 100.0);
  if (percent == 0 && share > 0.0)
    std::snprintf(buf, sizeof buf, "<1%%");
  else
    std::snprintf(buf, sizeof buf, "%ld%%", percent);
}

}  // namespace game::tournament
