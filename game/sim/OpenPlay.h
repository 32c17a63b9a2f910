// Open play without a window: build the match scene, place the kick-off, hand control to
// a user policy and tick fixed 1/60 s frames until the requested scaled game time has
// passed. Produces the report matchday-sim prints and the invariants the soak checks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sim/UserPolicy.h"

namespace engine {
class Scene;
}

namespace game {

struct OpenPlayOptions {
  double seconds = 60.0;  // scaled game seconds of open play
  uint64_t seed = 1;
  UserPolicyKind user = UserPolicyKind::None;
  std::string assetDir;  // empty: AssetDir()
};

// What must hold at every frame of open play; the first breach of each kind is kept.
struct OpenPlayInvariants {
  bool positionsFinite = true;      // every footballer and the ball
  bool insideStadium = true;        // within the stadium box
  bool oneSelected = true;          // exactly one footballer selected while play runs
  bool neverFrozen = true;          // no stoppage flag held past its longest legal duration
  double longestStoppage = 0.0;     // scaled seconds of the longest IsBallExit/IsGoalScored/hold
  std::vector<std::string> breaches;
  bool ok() const { return positionsFinite && insideStadium && oneSelected && neverFrozen; }
};

struct OpenPlayResult {
  bool ok = false;
  std::vector<std::string> errors;  // scene data problems (defaults used)
  nlohmann::ordered_json report;
  OpenPlayInvariants invariants;
  int homeScore = 0;
  int awayScore = 0;
  int possessionChanges = 0;
  long frames = 0;
};

inline constexpr double kOpenPlayFrameSeconds = 1.0 / 60.0;
// Half-extents of the stadium box everything must stay in.
inline constexpr float kStadiumHalfX = 90.f;
inline constexpr float kStadiumHalfZ = 80.f;
inline constexpr float kStadiumTop = 80.f;
// A goal sequence takes 6.25 s, a throw-in 4.2 s, a corner or goal kick 4.5 s, a hold 3 s;
// anything longer than this means play froze.
inline constexpr double kLongestLegalStoppage = 12.0;

OpenPlayResult RunOpenPlay(const OpenPlayOptions& options);

// Deterministic digest of the match state: footballers, ball, flags, score, random stream.
uint64_t MatchStateHash(const engine::Scene& scene);

}  // namespace game
