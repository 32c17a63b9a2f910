// matchday-sim: the game's scene without a window, advanced in fixed frames of 1/60 s
// from a seed, printing what happened (as JSON with --json). Same flags, same output.
// The command line lives in SimOptions; each kind of run is a runner below.
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "apps/matchday-sim/DemoScene.h"
#include "apps/matchday-sim/SimOptions.h"
#include "apps/matchday-sim/StateHash.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/SettingsStore.h"
#include "game/sim/OpenPlay.h"
#include "game/sim/QuickMatch.h"
#include "game/sim/Tournament.h"
#if MATCHDAY_SIM_REPLAY
#include "apps/matchday/Replay.h"
#include "game/replay/MatchRecord.h"
#endif

namespace matchday_sim {
namespace {

using Report = nlohmann::ordered_json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kCupOddsTrials = 10000;

// --difficulty is the game's own "Difficulty" setting, put in whichever store the run uses.
void UseDifficulty(const SimOptions& options) {
  if (options.difficulty != 0) engine::SettingsStore::Instance().SetInt("Difficulty", options.difficulty);
}

// Everything a run depends on starts from the same place: clock, random stream, quit
// flag, and a settings store in memory, so the player's saved tournament cannot leak in.
void ResetProcessState(const SimOptions& options) {
  engine::Time::Reset();
  engine::Random::Seed(options.seed);
  engine::Device::ClearQuitRequest();
  engine::SettingsStore::UseFolderForInstance("");
  UseDifficulty(options);
}

long FramesFor(double seconds) {
  // The last frame may overshoot by less than a frame; 1e-9 absorbs the rounding of S*60.
  return static_cast<long>(std::ceil(seconds / kFrameSeconds - 1e-9));
}

// Advances `scene` by `frames` fixed frames as the app loop would, ending each frame the
// same way (settings flushed). Stops early if the game asks to quit. Returns frames run.
long RunFrames(engine::Scene& scene, long frames) {
  long done = 0;
  while (done < frames && !engine::Device::IsQuitRequested()) {
    scene.Tick(static_cast<float>(kFrameSeconds));
    engine::SettingsStore::Instance().FlushIfDirty();
    ++done;
  }
  return done;
}

Report RunDemo(const SimOptions& options) {
  ResetProcessState(options);
  engine::Scene scene(BuildDemoScene);
  scene.Build();
  const long frames = RunFrames(scene, FramesFor(options.seconds));
  Report r;
  r["mode"] = "demo";
  r["seed"] = options.seed;
  r["seconds"] = options.seconds;
  r["frames"] = frames;
  r["quit_requested"] = engine::Device::IsQuitRequested();
  r["objects"] = scene.objects().size();
  r["state_hash"] = HashText(StateHash(scene));
  return r;
}

game::UserPolicyKind PolicyFor(SimUser user) {
  switch (user) {
    case SimUser::None: return game::UserPolicyKind::None;
    case SimUser::Bot: return game::UserPolicyKind::Bot;
    case SimUser::Monkey: return game::UserPolicyKind::Monkey;
  }
  return game::UserPolicyKind::None;
}

// The match scene from the kick-off: events, score, possession, passes, shots, hash.
Report RunOpenPlay(const SimOptions& options) {
  ResetProcessState(options);
  game::OpenPlayOptions o;
  o.seconds = options.openPlaySeconds;
  o.seed = options.seed;
  o.user = PolicyFor(options.user);
  game::OpenPlayResult result = game::RunOpenPlay(o);
  if (!result.ok) {
    for (const std::string& e : result.errors) std::fprintf(stderr, "matchday-sim: %s\n", e.c_str());
    return {};
  }
  return result.report;
}

// A whole quick match from the menu: teams, score, shoot-out, events with the clock,
// statistics by side, frames, hash. A team id the table lacks is a usage error.
// Broken invariants still print the report, then make the run fail (exit 1).
Report RunQuickMatch(const SimOptions& options, int& exitCode, bool& broken) {
  ResetProcessState(options);
  game::QuickMatchOptions o;
  o.homeTeam = options.homeTeam;
  o.awayTeam = options.awayTeam;
  o.seed = options.seed;
  o.user = PolicyFor(options.user);
  game::QuickMatchResult result = game::RunQuickMatch(o);
  if (!result.ok) {
    for (const std::string& e : result.errors) std::fprintf(stderr, "matchday-sim: %s\n", e.c_str());
    exitCode = result.errors.empty() || result.errors.back().rfind("team id", 0) != 0 ? kExitFailed : kExitUsage;
    return {};
  }
  if (!result.invariants.ok()) {
    broken = true;
    for (const std::string& b : result.invariants.breaches) std::fprintf(stderr, "matchday-sim: %s\n", b.c_str());
    if (result.invariants.breaches.empty()) std::fprintf(stderr, "matchday-sim: the match broke its invariants\n");
  }
  return result.report;
}

// A session recorded by the windowed game, replayed and checked frame by frame. A record
// it cannot read, or one from another build or other data, is refused with exit 1; so is
// a replay whose state hash differs from the record's at any frame.
Report RunReplay(const SimOptions& options, bool& broken) {
#if MATCHDAY_SIM_REPLAY
  game::MatchRecord record;
  std::string error;
  if (!game::ReadMatchRecord(options.replayFile, record, error)) {
    std::fprintf(stderr, "matchday-sim: %s\n", error.c_str());
    return {};
  }
  matchday::HeadlessReplay r = matchday::ReplayHeadless(record);
  if (!r.error.empty()) {
    std::fprintf(stderr, "matchday-sim: %s: %s\n", options.replayFile.c_str(), r.error.c_str());
    return {};
  }
  Report out;
  out["mode"] = "replay";
  out["record"] = options.replayFile;
  out["build"] = record.build;
  out["seed"] = record.seed;
  out["frames"] = r.frames;
  out["recorded_frames"] = record.frames.size();
  out["record_complete"] = r.complete;
  out["state_hash"] = HashText(r.hash);
  out["recorded_state_hash"] = HashText(r.recordedHash);
  out["matched"] = r.ok;
  out["first_mismatch_frame"] = r.firstMismatch;
  if (!r.ok) {
    broken = true;
    std::fprintf(stderr, "matchday-sim: the replay left the record at frame %lld\n",
                 static_cast<long long>(r.firstMismatch));
  }
  return out;
#else
  (void)broken;
  std::fprintf(stderr, "matchday-sim: this build has no replays (the windowed game was not built)\n");
  (void)options;
  return {};
#endif
}

// A whole tournament, or its next --rounds rounds, kept in --data-dir's settings store.
Report RunTournament(const SimOptions& options, int& exitCode) {
  ResetProcessState(options);
  engine::SettingsStore::UseFolderForInstance(options.dataDir);
  UseDifficulty(options);
  game::TournamentRunOptions o;
  o.team = options.tournamentTeam;
  o.seed = options.seed;
  o.user = PolicyFor(options.user);
  o.teamsFile = options.teamsFile;
  o.rounds = options.rounds;
  game::TournamentRunResult result = game::RunTournament(o);
  const bool saved = engine::SettingsStore::Instance().FlushIfDirty();
  if (!result.ok) {
    for (const std::string& e : result.errors) std::fprintf(stderr, "matchday-sim: %s\n", e.c_str());
    exitCode = result.usageError ? kExitUsage : kExitFailed;
    return {};
  }
  if (!saved) {
    std::fprintf(stderr, "matchday-sim: the settings store in %s could not be written\n", options.dataDir.c_str());
    return {};
  }
  return result.report;
}

// The chances of the tournament stored in --data-dir; never writes to it.
Report RunCupOdds(const SimOptions& options) {
  ResetProcessState(options);
  engine::SettingsStore::UseFolderForInstance(options.dataDir);
  UseDifficulty(options);
  std::vector<std::string> names;
  std::vector<float> forces;
  std::string error;
  if (!game::LoadTeamTable("", options.teamsFile, names, forces, error)) {
    std::fprintf(stderr, "matchday-sim: %s\n", error.c_str());
    return {};
  }
  return game::CupOddsReport(names, forces, kCupOddsTrials, options.seed);
}

void PrintText(const Report& r) {
  std::printf("Matchday simulator, %s run\n", r["mode"].get<std::string>().c_str());
  for (const auto& [key, value] : r.items())
    if (key != "mode")
      std::printf("  %-16s %s\n", key.c_str(), value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
}

int Run(const SimOptions& options) {
  Report report;
  int failure = kExitFailed;
  bool broken = false;  // the run finished but what it must show did not hold
  switch (options.mode) {
    case SimMode::Demo: report = RunDemo(options); break;
    case SimMode::OpenPlay: report = RunOpenPlay(options); break;
    case SimMode::QuickMatch: report = RunQuickMatch(options, failure, broken); break;
    case SimMode::Tournament: report = RunTournament(options, failure); break;
    case SimMode::CupOdds: report = RunCupOdds(options); break;
    case SimMode::Replay: report = RunReplay(options, broken); break;
  }
  if (report.is_null()) return failure;
  if (options.json)
    std::printf("%s\n", report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  else
    PrintText(report);
  return std::fflush(stdout) == 0 && !broken ? kExitOk : kExitFailed;
}

}  // namespace
}  // namespace matchday_sim

int main(int argc, char** argv) {
  using namespace matchday_sim;
  SimOptions options;
  ParseResult parsed = ParseCommandLine(argc, argv, options);
  if (!parsed.ok) {
    std::fprintf(stderr, "matchday-sim: %s\n%s (see matchday-sim --help)\n", parsed.error.c_str(),
                 UsageLine().c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return kExitOk;
  }
  // Diagnostics go to a log in the data folder (--data-dir, else the game's), the terminal
  // gets them with --verbose only.
  engine::Log::SetVerbose(options.verbose);
  engine::Log::OpenFileIn(options.dataDir.empty() ? engine::SettingsStore::DefaultFolder() : options.dataDir,
                          "matchday-sim.log");
  return Run(options);
}
