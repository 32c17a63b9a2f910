// Recorder of what happens in a match (goals, restarts, goalkeeper actions, tackles), for
// the headless simulator's report and for tests. The match and footballer code call
// Record where the thing happens; storage is a fixed buffer, so recording never allocates.
// Passes and shots are only counted per side, not listed.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace game {

enum class MatchEventType : uint8_t {
  Goal,       // side = the side the goal counts for; roster index of the last toucher
  ThrowIn,    // side = the throwing side
  Corner,     // side = the attacking side
  GoalKick,   // side = the goalkeeper's side
  Catch,      // goalkeeper holds the ball
  Parry,      // goalkeeper knocks the ball away
  Dive,       // goalkeeper dives or jumps
  Tackle,     // a tackle lunge that wins the ball
  KnockDown,  // a footballer falls after losing the ball
  Pass,       // counted only
  Shot,       // counted only
};

struct MatchEvent {
  MatchEventType type = MatchEventType::Goal;
  bool homeSide = false;
  int8_t rosterIndex = -1;  // -1 when no footballer is named
  bool playerHome = false;  // side of the named footballer (differs from homeSide for an own goal)
  double time = 0.0;        // scaled game seconds (engine::Time::time)
};

class MatchEvents {
 public:
  static constexpr int kCapacity = 8192;

  // `rosterIndex` is the footballer's index in his side's roster, or -1.
  static void Record(MatchEventType type, bool homeSide, int rosterIndex = -1);
  // The named footballer belongs to `playerHome`'s side (an own goal names a defender).
  static void Record(MatchEventType type, bool homeSide, int rosterIndex, bool playerHome);
  static void Clear();
  // While disabled, Record does nothing (the game in a window need not keep a log).
  static void SetEnabled(bool on) { enabled_ = on; }

  static int Count() { return count_; }
  static const MatchEvent& At(int i) { return events_[static_cast<size_t>(i)]; }
  // Events lost because the buffer was full (reported, never silently ignored).
  static int Dropped() { return dropped_; }
  static int Passes(bool homeSide) { return passes_[homeSide ? 0 : 1]; }
  static int Shots(bool homeSide) { return shots_[homeSide ? 0 : 1]; }
  // How many listed events of a type, for either side or one side.
  static int CountOf(MatchEventType type);
  static int CountOf(MatchEventType type, bool homeSide);

  // The report's name of a type: "goal", "throw_in", "corner", "goal_kick", "catch",
  // "parry", "dive", "tackle", "knock_down", "pass", "shot".
  static std::string_view Name(MatchEventType type);

 private:
  static inline std::array<MatchEvent, kCapacity> events_{};
  static inline int count_ = 0;
  static inline int dropped_ = 0;
  static inline std::array<int, 2> passes_{};
  static inline std::array<int, 2> shots_{};
  static inline bool enabled_ = true;
};

}  // namespace game
