/*
 * Turns argv into a SimOptions through one table, kFlags, which also produces the help.
 * ParseCommandLine looks up each flag's row, works out its value and calls the row's apply
 * function, which stores the value and returns an empty string, or returns the reason for refusing
 * it. Flags that choose a run also set the mode and leave a mark that they were given. Once all
 * arguments are read, those marks decide which combinations are refused. A failed parse keeps what
 * earlier flags stored, so the options are meaningful only when the result is ok.
 */
#include "apps/matchday-sim/SimOptions.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace matchday_sim {
namespace {

std::string Quoted(std::string_view v) {
  std::string q;
  q.reserve(v.size() + 2);
  q += '"';
  q += v;
  q += '"';
  return q;
}

// The mark tells an explicit --seed 1 from the default of 1, which --replay needs in order to
// refuse the first and accept the second.
std::string ApplySeed(SimOptions& o, std::string_view v) {
  if (!ParseUnsigned(v, o.seed)) return "needs a whole number from 0 to 18446744073709551615, got " + Quoted(v);
  o.seedGiven = true;
  return {};
}

std::string ApplySeconds(SimOptions& o, std::string_view v) {
  char limit[32];
  // "%.0f" prints the limit as 86400, where std::to_string would add six decimals.
  std::snprintf(limit, sizeof limit, "%.0f", kMaxSeconds);
  if (!ParseSeconds(v, o.seconds))
    return "needs a number of seconds from 0 to " + std::string(limit) + ", got " + Quoted(v);
  o.secondsGiven = true;
  return {};
}

std::string ApplyOpenPlay(SimOptions& o, std::string_view v) {
  char limit[32];
  std::snprintf(limit, sizeof limit, "%.0f", kMaxSeconds);
  if (!ParseSeconds(v, o.openPlaySeconds))
    return "needs seconds of game time from 0 to " + std::string(limit) + ", got " + Quoted(v);
  o.mode = SimMode::OpenPlay;
  o.openPlayGiven = true;
  return {};
}

// Shared by --home and --away, with out naming the field to fill. Either flag alone selects a
// quick match, and the other side keeps its default.
std::string ApplyTeam(int32_t& out, SimOptions& o, std::string_view v) {
  uint64_t id = 0;
  // The range is checked on the 64-bit value, before the cast, so a huge number cannot wrap round
  // into a valid id. The value is unsigned and kFirstTeamID is 0, so no lower check is needed.
  if (!ParseUnsigned(v, id) || id > static_cast<uint64_t>(kLastTeamID))
    return "needs a team id from " + std::to_string(kFirstTeamID) + " to " + std::to_string(kLastTeamID) + ", got " +
           Quoted(v);
  out = static_cast<int32_t>(id);
  o.mode = SimMode::QuickMatch;
  o.teamGiven = true;
  return {};
}

std::string ApplyHome(SimOptions& o, std::string_view v) { return ApplyTeam(o.homeTeam, o, v); }
std::string ApplyAway(SimOptions& o, std::string_view v) { return ApplyTeam(o.awayTeam, o, v); }

// Leaves the mode alone: --user modifies a run chosen by another flag, and the parser refuses it
// when none was chosen. The words must match exactly, in lower case.
std::string ApplyUser(SimOptions& o, std::string_view v) {
  if (v == "none") o.user = SimUser::None;
  else if (v == "bot") o.user = SimUser::Bot;
  else if (v == "monkey") o.user = SimUser::Monkey;
  else return "needs one of none, bot, monkey, got " + Quoted(v);
  o.userGiven = true;
  return {};
}

std::string ApplyDifficulty(SimOptions& o, std::string_view v) {
  if (v == "classic") o.difficulty = 0;
  else if (v == "normal") o.difficulty = 1;
  else if (v == "hard") o.difficulty = 2;
  else return "needs one of classic, normal, hard, got " + Quoted(v);
  return {};
}

// Only the path is stored here; the record is read when the run starts. A non-empty replayFile is
// also the mark that --replay was given, so an empty path has to be refused.
std::string ApplyReplay(SimOptions& o, std::string_view v) {
  if (v.empty()) return "needs the path of a match record";
  o.replayFile = std::string(v);
  o.mode = SimMode::Replay;
  return {};
}

std::string ApplyTournament(SimOptions& o, std::string_view v) {
  uint64_t id = 0;
  if (!ParseUnsigned(v, id) || id > static_cast<uint64_t>(kLastTeamID))
    return "needs a team id from " + std::to_string(kFirstTeamID) + " to " + std::to_string(kLastTeamID) + ", got " +
           Quoted(v);
  o.tournamentTeam = static_cast<int32_t>(id);
  o.mode = SimMode::Tournament;
  o.tournamentGiven = true;
  return {};
}

// 0 is a valid count. The default of -1, which means no limit, cannot be typed because
// ParseUnsigned refuses a sign.
std::string ApplyRounds(SimOptions& o, std::string_view v) {
  uint64_t k = 0;
  if (!ParseUnsigned(v, k) || k > 1000) return "needs a number of rounds from 0 to 1000, got " + Quoted(v);
  o.rounds = static_cast<int>(k);
  o.roundsGiven = true;
  return {};
}

// A folder that does not exist yet is accepted; what is refused is a path that exists as something
// else. An empty value is refused because an empty dataDir means the flag was not given.
std::string ApplyDataDir(SimOptions& o, std::string_view v) {
  if (v.empty()) return "needs a folder, got \"\"";
  std::error_code ec;
  const std::filesystem::path dir{std::string(v)};
  // The overloads with an error code do not throw on a file system error; exists then returns
  // false and the path is accepted here.
  if (std::filesystem::exists(dir, ec) && !std::filesystem::is_directory(dir, ec))
    return "needs a folder, but " + Quoted(v) + " is a file";
  o.dataDir = std::string(v);
  return {};
}

std::string ApplyTeamsFile(SimOptions& o, std::string_view v) {
  // Opened just to test that the file can be read; the stream closes on return and the path is
  // what is kept.
  std::ifstream in{std::string(v)};
  if (v.empty() || !in) return "needs a readable teams file, cannot read " + Quoted(v);
  o.teamsFile = std::string(v);
  return {};
}

// The parser passes switches an empty value, which they ignore; the parameter is there to fit
// FlagSpec::apply.
std::string ApplyCupOdds(SimOptions& o, std::string_view) {
  o.mode = SimMode::CupOdds;
  o.cupOddsGiven = true;
  return {};
}

std::string ApplyJson(SimOptions& o, std::string_view) {
  o.json = true;
  return {};
}

std::string ApplyVerbose(SimOptions& o, std::string_view) {
  o.verbose = true;
  return {};
}

std::string ApplyHelp(SimOptions& o, std::string_view) {
  o.help = true;
  return {};
}

// The order of the rows is the order in the help. An empty value name makes the row a switch. The
// help texts repeat defaults and ranges by hand, so a change to SimOptions or the limits has to be
// made here too.
constexpr FlagSpec kFlags[] = {
    {"--seed", "N", "seed of the game's random numbers (default 1)", ApplySeed},
    {"--seconds", "S", "seconds to simulate, in frames of 1/60 s (default 10)", ApplySeconds},
    {"--open-play", "S", "play S seconds of game time from the kick-off (time scale 0.65)", ApplyOpenPlay},
    {"--home", "ID", "play a whole quick match with team ID (0-31) at home (default 0)", ApplyHome},
    {"--away", "ID", "the quick match's away team ID (0-31, default 1)", ApplyAway},
    {"--user", "none|bot|monkey", "who holds the phone in --open-play or a quick match (default none)", ApplyUser},
    {"--replay", "FILE", "replay a session recorded by matchday --record, checking every frame's state hash",
     ApplyReplay},
    {"--tournament", "TEAM", "play a whole tournament with team TEAM (continues one stored in --data-dir)",
     ApplyTournament},
    {"--rounds", "K", "with --tournament: stop after K rounds; a later run continues", ApplyRounds},
    {"--data-dir", "DIR", "keep the settings store (the tournament) in folder DIR (default: in memory)", ApplyDataDir},
    {"--teams-file", "FILE", "another team table for --tournament or --cup-odds (20 teams play the league)",
     ApplyTeamsFile},
    {"--cup-odds", "", "print each team's chance of winning the tournament stored in --data-dir", ApplyCupOdds},
    {"--difficulty", "classic|normal|hard", "how hard the computer plays (default classic)", ApplyDifficulty},
    {"--json", "", "print the result as JSON", ApplyJson},
    {"--verbose", "", "diagnostic lines on the terminal too (they always go to matchday-sim.log in the data folder)",
     ApplyVerbose},
    {"--help", "", "show this help", ApplyHelp},
};

}  // namespace

std::span<const FlagSpec> Flags() { return kFlags; }

// Leaves out untouched on failure, so a default survives a bad value. from_chars skips no spaces
// and reports overflow, and the end pointer must reach the end of the text: "12x" stops at the x
// and is refused, as is 18446744073709551616, one above the largest value.
bool ParseUnsigned(std::string_view text, uint64_t& out) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  uint64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  out = v;
  return true;
}

bool ParseSeconds(std::string_view text, double& out) {
  if (text.empty() || text[0] == '+' || text[0] == '-') return false;
  double v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  // from_chars also reads "inf" and "nan". A NaN makes both comparisons false, so without isfinite
  // it would pass as a valid duration.
  if (!std::isfinite(v) || v < 0 || v > kMaxSeconds) return false;
  out = v;
  return true;
}

// Stops at the first problem. --help does not cut the parse short, so a bad flag beside it is
// still an error.
ParseResult ParseCommandLine(int argc, const char* const* argv, SimOptions& options) {
  std::vector<const FlagSpec*> seen;
  auto fail = [](std::string message) { return ParseResult{false, std::move(message)}; };
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.substr(0, 2) != "--" || arg.size() == 2)
      return fail("unexpected argument " + Quoted(arg) + " (flags start with --)");
    std::string_view name = arg;
    std::string_view inlineValue;
    bool hasInline = false;
    // Splits at the first equals sign, so the value may contain more of them: --data-dir=a=b gives
    // the folder a=b. With --seed= the value is empty and ApplySeed refuses it.
    if (size_t eq = arg.find('='); eq != std::string_view::npos) {
      name = arg.substr(0, eq);
      inlineValue = arg.substr(eq + 1);
      hasInline = true;
    }
    const FlagSpec* flag = nullptr;
    for (const FlagSpec& f : kFlags)
      if (f.name == name) flag = &f;
    if (!flag) return fail("unknown flag " + std::string(name));
    // Compares rows, not text, so --seed 1 --seed=2 counts as a repeat.
    for (const FlagSpec* s : seen)
      if (s == flag) return fail(std::string(name) + " is given more than once");
    seen.push_back(flag);

    std::string_view value;
    if (flag->valueName.empty()) {
      if (hasInline) return fail(std::string(name) + " takes no value");
    } else if (hasInline) {
      value = inlineValue;
    } else {
      // A following flag is not a value: "--seed --json" lacks its number.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).substr(0, 2) == "--")
        return fail(std::string(name) + " needs a value (" + std::string(flag->valueName) + ")");
      // Takes the next argument and moves the loop past it. A single dash gets this far: in --seed
      // -5 the value is -5, which ParseUnsigned then refuses. A value that itself starts with two
      // dashes has to be written with an equals sign.
      value = argv[++i];
    }
    if (std::string why = flag->apply(options, value); !why.empty())
      return fail(std::string(name) + " " + why);
  }
  // Tests replayFile and not the mode, because a later flag overwrites the mode: --replay f --home
  // 3 ends as QuickMatch.
  if (!options.replayFile.empty() &&
      (options.openPlayGiven || options.teamGiven || options.userGiven || options.secondsGiven || options.seedGiven ||
       options.tournamentGiven || options.cupOddsGiven || options.roundsGiven || !options.dataDir.empty() ||
       !options.teamsFile.empty()))
    return fail("--replay plays the record as it was made; it takes no other run, --seed, --seconds or --user");
  {
    // Adds the marks as 0 or 1. --home and --away share teamGiven, so --home 3 --away 5 counts as
    // one run, while --home 3 --cup-odds counts as two and is refused.
    const int runs = options.openPlayGiven + options.teamGiven + options.tournamentGiven + options.cupOddsGiven;
    if (runs > 1)
      return fail("--open-play, a quick match (--home, --away), --tournament and --cup-odds are different runs; "
                  "give one");
  }
  if (options.roundsGiven && !options.tournamentGiven) return fail("--rounds only applies to --tournament");
  if (!options.dataDir.empty() && !options.tournamentGiven && !options.cupOddsGiven)
    return fail("--data-dir only applies to --tournament or --cup-odds");
  if (!options.teamsFile.empty() && !options.tournamentGiven && !options.cupOddsGiven)
    return fail("--teams-file only applies to --tournament or --cup-odds");
  if (options.userGiven && options.cupOddsGiven) return fail("--user does not apply to --cup-odds");
  if (options.secondsGiven && (options.tournamentGiven || options.cupOddsGiven))
    return fail("--seconds does not apply to --tournament or --cup-odds");
  if (options.openPlayGiven && options.teamGiven)
    return fail("--open-play and a quick match (--home, --away) are different runs; give one");
  // At most one kind of run is left by now, so the mode no longer depends on the order of the
  // flags.
  if (options.userGiven && options.mode == SimMode::Demo)
    return fail("--user only applies to --open-play or a quick match (--home, --away)");
  if (options.secondsGiven && options.mode == SimMode::QuickMatch)
    return fail("--seconds does not apply to a quick match, which plays until full time");
  if (options.secondsGiven && options.mode == SimMode::OpenPlay)
    return fail("--seconds does not apply to --open-play, which takes its own seconds of game time");
  return {};
}

std::string UsageLine() {
  std::string line = "usage: matchday-sim";
  for (const FlagSpec& f : kFlags) {
    line += " [";
    line += f.name;
    if (!f.valueName.empty()) {
      line += ' ';
      line += f.valueName;
    }
    line += ']';
  }
  return line;
}

std::string UsageText() {
  std::string text = "Matchday headless simulator: builds a scene without a window and advances it\n"
                     "in fixed frames, so the same flags always give the same result.\n\n";
  text += UsageLine() + "\n\n";
  for (const FlagSpec& f : kFlags) {
    std::string left = "  ";
    left += f.name;
    if (!f.valueName.empty()) {
      left += ' ';
      left += f.valueName;
    }
    // Pads short flags so that the help starts at column 20: "  --seed N" has 10 characters and
    // gets 10 spaces. A longer one, such as --user with its 24, gets two spaces and its help
    // starts further right.
    if (left.size() < 20) left.resize(20, ' ');
    else left += "  ";
    text += left + std::string(f.help) + "\n";
  }
  text += "\nExit status: 0 done, 1 the run failed, 2 bad command line.\n";
  return text;
}

}  // namespace matchday_sim
