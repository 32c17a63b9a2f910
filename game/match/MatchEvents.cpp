/*
 * Appends match events to one static buffer and answers counts over it, so events of successive
 * matches mix unless Clear runs between them. Passes and shots branch off early into per-side
 * counters and take no buffer slot.
 */
#include "game/match/MatchEvents.h"

#include "engine/core/Time.h"

namespace game {

void MatchEvents::Record(MatchEventType type, bool homeSide, int rosterIndex) {
  Record(type, homeSide, rosterIndex, homeSide);
}

void MatchEvents::Record(MatchEventType type, bool homeSide, int rosterIndex, bool playerHome) {
  if (!enabled_) return;
  if (type == MatchEventType::Pass) {
    ++passes_[homeSide ? 0 : 1];
    return;
  }
  if (type == MatchEventType::Shot) {
    ++shots_[homeSide ? 0 : 1];
    return;
  }
  // A full buffer keeps its earliest events and only counts the later ones. Passes and shots have
  // already returned above, so they go on counting.
  if (count_ >= kCapacity) {
    ++dropped_;
    return;
  }
  MatchEvent& e = events_[static_cast<size_t>(count_++)];
  e.type = type;
  e.homeSide = homeSide;
  // The range is tested before narrowing, because 200 would wrap to -56 in an int8_t; here it
  // becomes -1.
  e.rosterIndex = static_cast<int8_t>(rosterIndex < -1 || rosterIndex > 127 ? -1 : rosterIndex);
  e.playerHome = playerHome;
  e.time = engine::Time::time;
}

// Leaves enabled_ as it was, so a disabled recorder stays disabled.
void MatchEvents::Clear() {
  count_ = 0;
  dropped_ = 0;
  passes_ = {};
  shots_ = {};
}

// Gives 0 for Pass and Shot, which are never stored in events_.
int MatchEvents::CountOf(MatchEventType type) {
  int n = 0;
  for (int i = 0; i < count_; ++i) n += events_[static_cast<size_t>(i)].type == type;
  return n;
}

int MatchEvents::CountOf(MatchEventType type, bool homeSide) {
  int n = 0;
  for (int i = 0; i < count_; ++i) {
    const MatchEvent& e = events_[static_cast<size_t>(i)];
    n += e.type == type && e.homeSide == homeSide;
  }
  return n;
}

std::string_view MatchEvents::Name(MatchEventType type) {
  switch (type) {
    case MatchEventType::Goal: return "goal";
    case MatchEventType::ThrowIn: return "throw_in";
    case MatchEventType::Corner: return "corner";
    case MatchEventType::GoalKick: return "goal_kick";
    case MatchEventType::Catch: return "catch";
    case MatchEventType::Parry: return "parry";
    case MatchEventType::Dive: return "dive";
    case MatchEventType::Tackle: return "tackle";
    case MatchEventType::KnockDown: return "knock_down";
    case MatchEventType::Pass: return "pass";
    case MatchEventType::Shot: return "shot";
  }
  return "unknown";
}

}  // namespace game
