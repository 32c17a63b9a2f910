// How a match the user does not play gets its score: the strength difference picks a score
// table for each side and a uniform index 0..13 picks the goals (entry 14 is never drawn).
// A knockout match still level is settled by a simulated shoot-out.
#pragma once
#include <array>
#include <cstdint>

#include "game/tournament/TournamentRandom.h"

namespace game::tournament {

using ScoreTable = std::array<int32_t, 15>;
inline constexpr ScoreTable kHigScores = {2, 3, 4, 2, 3, 4, 3, 3, 2, 3, 4, 1, 5, 4, 3};
inline constexpr ScoreTable kMedScores = {1, 2, 1, 2, 0, 3, 1, 2, 2, 1, 0, 1, 2, 3, 1};
inline constexpr ScoreTable kLowScores = {0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 2, 0};
inline constexpr int kLastDrawnScoreIndex = 13;

// The tables the home and the away goals come from, for d = home strength - away strength.
const ScoreTable& HomeScoreTable(float forceDifference);
const ScoreTable& AwayScoreTable(float forceDifference);
int32_t DrawHomeScore(float forceDifference, TournamentRandom& random);
int32_t DrawAwayScore(float forceDifference, TournamentRandom& random);

// Chance in percent that a simulated penalty is scored.
inline constexpr int kSimulatedPenaltyChance = 75;
struct ShootOut {
  int32_t home = 0;
  int32_t away = 0;
};
// Five kicks a side, home first, ending early once one side cannot be caught; then sudden
// death in pairs, exactly as a played shoot-out ends. Never ends level.
ShootOut SimulateShootOut(TournamentRandom& random);
// Goes on from a shoot-out that stands level with simulated sudden-death pairs until one
// side leads after a pair.
ShootOut ContinueSuddenDeath(ShootOut level, TournamentRandom& random);

}  // namespace game::tournament
