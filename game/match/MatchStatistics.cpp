#include "game/match/MatchStatistics.h"

#include <cmath>

namespace game {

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

int32_t MatchStatistics::PossessionPercent(bool home) const {
  const int32_t homePercent = static_cast<int32_t>(std::lround(PossessionShare(true) * 100.0));
  return home ? homePercent : 100 - homePercent;
}

}  // namespace game
