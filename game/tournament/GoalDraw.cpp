/*
 * Draws scores for simulated matches and settles level ones with penalties. The strength
 * difference selects a table per side, and one random index into it gives that side's goals. Each
 * draw advances the caller's random stream, so the order of calls matters for repeating a result.
 */
#include "game/tournament/GoalDraw.h"

#include "game/match/MatchController.h"

namespace game::tournament {

namespace {
constexpr float kClearlyStronger = 6.f;
constexpr float kStronger = 3.f;
// A shoot-out that somehow never ends is cut off here (a winner still decided).
constexpr int kMaxSimulatedKicks = 200;
bool Scores(TournamentRandom& random) { return random.Range(0, 99) < kSimulatedPenaltyChance; }
}  // namespace

// Home goals for d = 7 come from the high table, for d = 0 from the medium one and for d = -4 from
// the low one.
const ScoreTable& HomeScoreTable(float d) {
  if (d > kClearlyStronger) return kHigScores;
  if (d > kStronger) return kMedScores;
  if (d >= -kStronger) return kMedScores;
  return kLowScores;
}

// The away bands are not an exact mirror of the home ones: d = 4 already gives the low table,
// while the high one needs d below -6.
const ScoreTable& AwayScoreTable(float d) {
  if (d > kStronger) return kLowScores;
  if (d >= -kClearlyStronger) return kMedScores;
  return kHigScores;
}

int32_t DrawHomeScore(float d, TournamentRandom& random) {
  return HomeScoreTable(d)[static_cast<size_t>(random.Range(0, kLastDrawnScoreIndex))];
}

int32_t DrawAwayScore(float d, TournamentRandom& random) {
  return AwayScoreTable(d)[static_cast<size_t>(random.Range(0, kLastDrawnScoreIndex))];
}

ShootOut SimulateShootOut(TournamentRandom& random) {
  ShootOut s;
  int kicks = 0;
  while (!MatchController::PenaltyShootOutOver(kicks, s.home, s.away)) {
    if (kicks >= kMaxSimulatedKicks) {
      // Unreachable in practice (each pair of kicks decides with chance 3/8).
      if (s.home == s.away) ++s.home;
      break;
    }
    if (Scores(random)) {
      if (MatchController::PenaltyHomeKicks(kicks)) ++s.home;
      else ++s.away;
    }
    ++kicks;
  }
  return s;
}

ShootOut ContinueSuddenDeath(ShootOut s, TournamentRandom& random) {
  // The score is compared only after both kicks of a pair, so the away side can answer. A score
  // that is not level returns unchanged, without drawing.
  for (int pair = 0; s.home == s.away; ++pair) {
    if (pair * 2 >= kMaxSimulatedKicks) {
      ++s.home;
      break;
    }
    s.home += Scores(random);
    s.away += Scores(random);
  }
  return s;
}

}  // namespace game::tournament
