// A whole quick match without a window, exactly as the game plays it: start-up at the
// menu, the user's steps through the interface's operations (quick-match menu, both team
// choices, start), the intro, two timed halves with half time, the second half started
// from the result panel's control, full time, and a penalty shoot-out when level, with
// the aims chosen by the user policy. Fixed 1/60 s frames; the same options give the
// same report.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sim/UserPolicy.h"

namespace game {

struct QuickMatchOptions {
  int32_t homeTeam = 0;
  int32_t awayTeam = 1;
  uint64_t seed = 1;
  UserPolicyKind user = UserPolicyKind::None;
  std::string assetDir;  // empty: AssetDir()
};

// What a whole match must show; the first breach of each kind is described.
struct QuickMatchInvariants {
  bool finished = true;               // full time reached within the frame budget
  bool halvesEndNearCentre = true;    // each half ended with the ball under 25 from the centre,
                                      // unless five minutes of added time had run
  bool addedTimeCapped = true;        // no half ran past five displayed minutes of added time
  bool addedTimeShows4500 = true;     // label 10 reads 45:00 whenever the clock is below zero
  bool scoreboardMatches = true;      // labels 11-14 hold the score at full time
  bool levelGoesToPenalties = true;   // a level match went to a shoot-out
  bool shootOutHasWinner = true;      // and the shoot-out produced a winner
  bool positionsFinite = true;
  std::vector<std::string> breaches;
  bool ok() const {
    return finished && halvesEndNearCentre && addedTimeCapped && addedTimeShows4500 && scoreboardMatches && levelGoesToPenalties &&
           shootOutHasWinner && positionsFinite;
  }
};

struct QuickMatchResult {
  bool ok = false;                  // the match could be set up and run
  std::vector<std::string> errors;  // why not, or scene data problems
  nlohmann::ordered_json report;
  QuickMatchInvariants invariants;
  int homeScore = 0;
  int awayScore = 0;
  bool shootOut = false;
  int homePenalties = 0;
  int awayPenalties = 0;
  long frames = 0;
};

inline constexpr double kQuickMatchFrameSeconds = 1.0 / 60.0;
// Real seconds a person takes to press the second-half control or an aim button.
inline constexpr double kUserReactionSeconds = 0.75;
// No quick match lasts an hour of real time; past that the match is stuck.
inline constexpr long kQuickMatchFrameBudget = 60L * 60L * 60L;

// Names of the teams of assets/teams.json in table order ("" entries for nameless ones).
// False with `error` set when the file is missing or damaged.
bool LoadTeamNames(const std::string& assetDir, std::vector<std::string>& names, std::string& error);

// The user policy's aim button (0..2; the monkey sometimes presses outside that range).
int PenaltyAimFor(UserPolicyKind kind, uint64_t& state);

QuickMatchResult RunQuickMatch(const QuickMatchOptions& options);

}  // namespace game
