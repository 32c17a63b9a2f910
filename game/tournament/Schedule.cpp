/*
 * Computes fixtures and round ranges by arithmetic from match numbers, with no stored state. An
 * index outside the schedule gives a match with no teams or an empty range.
 */
#include "game/tournament/Schedule.h"

#include "game/tournament/TournamentStore.h"

namespace game::tournament {

namespace {
// Local team numbers of the two matches k = 0, 1 of each group round: {home, away}.
constexpr int kGroupPairs[kGroupRounds][2][2] = {
    {{0, 3}, {1, 2}},
    {{2, 0}, {1, 3}},
    {{0, 1}, {2, 3}},
};
}  // namespace

Match CupGroupFixture(int n) {
  Match m;
  if (n < 0 || n >= kGroupMatches) return m;
  // For n = 21 this is round 1, group 2, k = 1: local pair {1, 3}, so teams 9 and 11.
  const int round = n / 16;
  const int group = CupGroupOf(n);
  const int k = n % 2;
  m.HomeTeamID = kTeamsPerGroup * group + kGroupPairs[round][k][0];
  m.AwayTeamID = kTeamsPerGroup * group + kGroupPairs[round][k][1];
  return m;
}

Match LeagueFixture(int round, int slot) {
  Match m;
  if (round < 0 || round >= kLeagueRounds || slot < 0 || slot >= kLeagueSlotsPerRound) return m;
  // Team 0 stays in slot 0 while the others rotate modulo 19; home and away swap on odd rounds.
  // Round 3, slot 1 gives p = -2 and q = 15, so 15 is at home to 17.
  const int p = slot == 0 ? 0 : slot - round;
  const int q = 19 - round - slot;
  int home = round % 2 == 0 ? p : q;
  int away = round % 2 == 0 ? q : p;
  if (home < 0) home += 19;
  if (away < 0) away += 19;
  // Outside slot 0 a remainder of 0 stands for team 19, since team 0 is already playing.
  if (slot > 0) {
    if (home == 0) home = 19;
    if (away == 0) away = 19;
  }
  m.HomeTeamID = home;
  m.AwayTeamID = away;
  return m;
}

RoundRange CupRoundMatches(int round) {
  switch (round) {
    case 0:
    case 1:
    case 2: return {16 * round, 16};
    case 3: return {48, 8};
    case 4: return {56, 4};
    case 5: return {60, 2};
    case 6: return {62, 2};
    default: return {};
  }
}

RoundRange LeagueRoundMatches(int round) {
  if (round < 0 || round >= kLeagueRounds) return {};
  return {kLeagueSlotsPerRound * round, kLeagueSlotsPerRound};
}

}  // namespace game::tournament
