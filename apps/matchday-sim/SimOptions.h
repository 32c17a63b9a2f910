// Command line of the headless simulator: the options, the table of flags that fill them
// and the parser. A new flag is one row of kFlags (SimOptions.cpp) plus its field here; a
// new kind of run is a value of SimMode that a flag selects and a runner in main.cpp.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace matchday_sim {

enum class SimMode {
  Demo,      // the small demo scene, advanced for --seconds
  OpenPlay,  // the match scene from the kick-off, --open-play seconds of game time
  QuickMatch,  // a whole quick match from the menu to full time (--home, --away)
  Replay,      // a recorded session of the windowed game, checked frame by frame (--replay)
  Tournament,  // a whole tournament, or its next rounds (--tournament, --rounds)
  CupOdds,     // the chances of the stored tournament (--cup-odds)
};

// Who holds the phone during --open-play and a quick match.
enum class SimUser { None, Bot, Monkey };

struct SimOptions {
  SimMode mode = SimMode::Demo;
  uint64_t seed = 1;
  double seconds = 10.0;  // of frame time, advanced in fixed frames of kFrameSeconds
  bool json = false;
  bool verbose = false;  // --verbose: diagnostic lines on the terminal too
  bool help = false;
  double openPlaySeconds = 0.0;  // scaled game seconds of open play (--open-play)
  SimUser user = SimUser::None;  // --user
  bool userGiven = false;
  bool secondsGiven = false;
  int32_t homeTeam = 0;  // --home: team id of the quick match's home side
  int32_t awayTeam = 1;  // --away
  bool openPlayGiven = false;
  bool teamGiven = false;  // --home or --away
  bool seedGiven = false;
  std::string replayFile;  // --replay: a record written by matchday --record (or its last session)
  int32_t tournamentTeam = 0;  // --tournament: the tournament team
  int rounds = -1;             // --rounds: stop after this many rounds (-1: to the end)
  std::string dataDir;         // --data-dir: the settings store's folder ("" in memory)
  std::string teamsFile;       // --teams-file: another team table (20 teams: the league)
  bool tournamentGiven = false;
  bool cupOddsGiven = false;
  bool roundsGiven = false;
  int32_t difficulty = 0;  // --difficulty: 0 classic, 1 normal, 2 hard (the "Difficulty" setting)
};

// Team ids of the shipped team table.
inline constexpr int32_t kFirstTeamID = 0;
inline constexpr int32_t kLastTeamID = 31;

inline constexpr double kFrameSeconds = 1.0 / 60.0;
// A day of play: longer runs are a typo, not a request.
inline constexpr double kMaxSeconds = 86400.0;

struct FlagSpec {
  std::string_view name;       // "--seed"
  std::string_view valueName;  // "N"; empty for a switch
  std::string_view help;
  // Stores `value` in the options. Returns "" when it is acceptable, else what is wrong
  // with it ("is not a whole number"); the parser puts the flag's name in front.
  std::string (*apply)(SimOptions& options, std::string_view value);
};

std::span<const FlagSpec> Flags();

struct ParseResult {
  bool ok = true;
  std::string error;  // one line naming the flag, when !ok
};

// Fills `options` from argv[1..argc). Accepts "--flag value" and "--flag=value"; refuses
// unknown flags, positional words, missing or malformed values and repeated flags.
ParseResult ParseCommandLine(int argc, const char* const* argv, SimOptions& options);

// "usage: matchday-sim [--seed N] ..." and one line per flag.
std::string UsageText();
std::string UsageLine();

// Number parsing shared by flag rows: the whole text must be the number.
bool ParseUnsigned(std::string_view text, uint64_t& out);
bool ParseSeconds(std::string_view text, double& out);

}  // namespace matchday_sim
