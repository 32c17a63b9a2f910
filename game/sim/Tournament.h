// A whole tournament without a window, round by round, as a person plays it: each round
// starts from a freshly built scene at the main menu (as after a restart of the app),
// continues the stored tournament, presses play, and either plays the user's match whole
// through the real scene (pre-match, intro, two halves, a shoot-out when level, full time
// saving and simulating the round) or, once the team is out, has the rest played out.
// Every round's random numbers come from the seed and the round alone, so a tournament
// stopped after any round and continued later gives the same report as one run straight
// through. Progress lives only in the settings store (engine::SettingsStore::Instance()).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sim/UserPolicy.h"

namespace game {

struct TournamentRunOptions {
  int32_t team = 0;  // the tournament team
  uint64_t seed = 1;
  UserPolicyKind user = UserPolicyKind::None;
  std::string assetDir;   // empty: AssetDir()
  std::string teamsFile;  // empty: the asset folder's teams.json
  int rounds = -1;        // stop after this many rounds played in this run; -1: to the end
};

struct TournamentRunResult {
  bool ok = false;                  // the tournament could be set up and run
  bool usageError = false;          // the options themselves were wrong (team not in the table)
  std::vector<std::string> errors;  // why not
  int roundsPlayed = 0;             // rounds completed by this run
  nlohmann::ordered_json report;    // from the stored entries alone
};

// The random seed of round `round` of the tournament seeded `seed`.
uint64_t TournamentRoundSeed(uint64_t seed, int round);

TournamentRunResult RunTournament(const TournamentRunOptions& options);

// The report of the tournament stored in the settings store: every match with its score
// and shoot-out, the group tables or the league table, the bracket, the champion and the
// tournament team's finishing stage. Needs the team table for names and strengths.
nlohmann::ordered_json TournamentReport(const std::vector<std::string>& teamNames, const std::vector<float>& forces);

// The cup odds of the stored tournament (`trials` completions) as a report.
nlohmann::ordered_json CupOddsReport(const std::vector<std::string>& teamNames, const std::vector<float>& forces,
                                     int trials, uint64_t seed);

// Names and strengths of a teams file, by building its records in a scratch scene.
bool LoadTeamTable(const std::string& assetDir, const std::string& teamsFile, std::vector<std::string>& names,
                   std::vector<float>& forces, std::string& error);

}  // namespace game
