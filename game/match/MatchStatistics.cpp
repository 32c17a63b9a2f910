/*
 * Keeps per-side match figures and a list of goals. Shot and Pass put one ball in flight, and the
 * next Touch, BallOut or Goal settles it and clears that state. A new kick overwrites whatever is
 * still in flight, so the Touch that receives a pass has to be reported before the kick that
 * follows it.
 */
#include "game/match/MatchStatistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

void MatchStatistics::Scorer(bool home, int rosterIndex, bool scorerHome, int half, int elapsedSeconds) {
  if (goalCount_ >= kMaxGoals) return;
  constexpr int kHalfMinutes = 45;
  GoalRecord& g = goals_[static_cast<size_t>(goalCount_++)];
  g.home = home;
  g.scorerHome = scorerHome;
  g.rosterIndex = static_cast<int8_t>(std::clamp(rosterIndex, -1, 127));
  // The first minute runs from 0:00 to 0:59; past 45:00 it is added time.
  const int inHalf = std::max(elapsedSeconds, 0) / 60 + 1;
  // With half 1 and 2775 seconds, inHalf is 47, so minute is 45 and added is 2, shown as 45+2'.
  // With half 2 and 1380 seconds, inHalf is 24 and minute is 69.
  const int base = half >= 2 ? kHalfMinutes : 0;
  g.minute = static_cast<int16_t>(base + std::min(inHalf, kHalfMinutes));
  g.added = static_cast<int16_t>(std::min(std::max(inHalf - kHalfMinutes, 0), 999));
}

std::string_view MatchStatistics::MinuteText(const GoalRecord& goal, char (&buf)[16]) {
  const int n = goal.added > 0 ? std::snprintf(buf, sizeof buf, "%d+%d'", goal.minute, goal.added)
                               : std::snprintf(buf, sizeof buf, "%d'", goal.minute);
  return std::string_view(buf, n > 0 ? static_cast<size_t>(n) : 0);
}

void MatchStatistics::Shot(bool home) {
  ++side(home).shots;
  inFlight_ = InFlight::Shot;
  flightHome_ = home;
  kicker_ = nullptr;
}

void MatchStatistics::Pass(bool home, const void* kicker) {
  ++side(home).passes;
  inFlight_ = InFlight::Pass;
  flightHome_ = home;
  kicker_ = kicker;
}

void MatchStatistics::Touch(bool home, bool goalkeeper, const void* who) {
  switch (inFlight_) {
    case InFlight::None: return;
    case InFlight::Pass:
      if (who == kicker_) return;  // the passer's own touch settles nothing
      if (home == flightHome_) ++side(home).passesCompleted;
      break;
    case InFlight::Shot:
      // Clearing inFlight_ after this keeps Goal from counting the same shot on target twice if
      // the ball still goes in.
      if (goalkeeper && home != flightHome_) ++side(flightHome_).shotsOnTarget;
      break;
  }
  inFlight_ = InFlight::None;
}

void MatchStatistics::BallOut() { inFlight_ = InFlight::None; }

void MatchStatistics::Goal(bool home) {
  if (inFlight_ == InFlight::Shot && flightHome_ == home) ++side(home).shotsOnTarget;
  inFlight_ = InFlight::None;
}

double MatchStatistics::PossessionShare(bool home) const {
  const double total = sides_[0].possessionSeconds + sides_[1].possessionSeconds;
  if (total <= 0.0) return 0.5;
  return Of(home).possessionSeconds / total;
}

// Only the home share is rounded, and away takes the rest. A home share of 0.625 gives 63 and 37,
// where rounding each side would give 63 and 38.
int32_t MatchStatistics::PossessionPercent(bool home) const {
  const int32_t homePercent = static_cast<int32_t>(std::lround(PossessionShare(true) * 100.0));
  return home ? homePercent : 100 - homePercent;
}

}  // namespace game
