/*
 * Drives a stored tournament through the real game scene by pressing the interface's own controls,
 * and turns what the settings store holds into JSON reports. RunTournament loads the team table,
 * starts or continues a tournament, then builds one Session per loop pass, reads the round again
 * afterwards and stops with an error if it has not moved on. Sessions hand nothing to each other
 * directly: progress passes between them through the settings store, and each one resets the
 * shared clock, random generator and match events. The report functions work on an in-memory copy
 * of the stored entries, so they can also be called without a run.
 */
#include "game/sim/Tournament.h"

#include <cmath>
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiBindings.h"
#include "game/ads/InterstitialHolder.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/match/MatchEvents.h"
#include "game/scene/MatchScene.h"
#include "game/scene/TeamsBuilder.h"
#include "game/sim/QuickMatch.h"
#include "game/tournament/CupOdds.h"
#include "game/tournament/MemoryTournamentStore.h"
#include "game/tournament/SettingsTournamentStore.h"
#include "game/tournament/TournamentRules.h"
#include "game/view/InterfaceIds.h"

namespace game {

using Json = nlohmann::ordered_json;
namespace t = tournament;

namespace {

// No screen change takes a minute; past that the flow is stuck.
constexpr long kScreenFrameBudget = 60L * 60L;

// Indexed by the integer value of t::Stage and by the stage index of the cup odds, so the order
// here must follow that enum.
const char* const kStageNames[t::kStageCount] = {"group", "round_of_16", "quarter_final", "semi_final", "final",
                                                 "champion"};

// A null interface manager or an unknown id counts as not shown, so callers need no check of their
// own.
bool ObjectShown(const GUIManager* gui, int id) {
  const engine::GameObject* o = gui ? gui->ObjectAt(id) : nullptr;
  return o && o->activeSelf();
}

// Prefers the interface binding, as a real press would use, and falls back to the direct call when
// there is none. `arg` reaches only the binding; `direct` must carry its own argument.
void Press(engine::UiBindings* bindings, std::string_view name, int arg, const std::function<void()>& direct) {
  if (bindings && bindings->Has(name))
    bindings->Invoke(name, arg);
  else
    direct();
}

// Cup slots run 0-47 group, 48-55 round of 16, 56-59 quarter-finals, 60-61 semi-finals, 62 third
// place and 63 the final. Slot 57, for example, fails n < 56 and passes n < 60, so it is a
// quarter-final.
const char* MatchStage(bool cup, int n) {
  if (!cup) return "league";
  if (n < 48) return "group";
  if (n < 56) return "round_of_16";
  if (n < 60) return "quarter_final";
  if (n < 62) return "semi_final";
  return n == 62 ? "third_place" : "final";
}

// Rounds count from 0. The 48 group matches fall 16 to a round, so slot 37 gives 37 / 16 = 2; the
// knockout stages follow as rounds 3 to 5, and the third-place match and the final share round 6.
int MatchRound(bool cup, int n) {
  if (!cup) return n / t::kLeagueSlotsPerRound;
  if (n < 48) return n / 16;
  if (n < 56) return 3;
  if (n < 60) return 4;
  return n < 62 ? 5 : 6;
}

// One scene of the game from start-up at the main menu, with the frame loop's end of
// frame (the settings store flushed, as the app does).
class Session {
 public:
  Session(const TournamentRunOptions& options, uint64_t seed) : options_(options) {
    // The clock, the random generator and the match events are global and outlive a Session. They
    // are reset before the scene is built, so that nothing from the previous round leaks in and
    // draws made during the build follow the seed too.
    engine::Time::Reset();
    engine::Random::Seed(seed);
    MatchEvents::Clear();
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) {
      MatchSceneOptions so;
      so.assetDir = options_.assetDir;
      so.teamsFile = options_.teamsFile;
      so.drawKitTextures = false;
      so.drawParticles = false;
      built_ = BuildMatchScene(s, so);
      engine::GameObject* holder = s.CreateObject(std::string(InterstitialHolder::kInterstitialHolderName));
      holder->AddComponent<InterstitialHolder>()->client = std::make_shared<LocalAdvertisingProvider>();
    });
    scene_->Build();
    // Without the match's panels no match could end: refused like a quick match.
    for (const std::string& why : built_.unplayable) built_.errors.push_back("cannot play: " + why);
    // Taken only after Build(), which is when built_ has been filled. Each of these pointers may
    // be null.
    gc = built_.gameController;
    mc = built_.matchController;
    gui = built_.guiManager;
    bindings = engine::UiBindings::Of(*scene_);
    joystick = engine::Joystick::Find(*scene_);
    if (gc) {
      gc->ShowCupOdds = false;  // the report reads the store; the odds have a run of their own
      // One frame runs before the caller's first press.
      Tick();
    }
  }
  // Check this before anything else: TournamentScreenSettled and PlayMatch use gc and mc without
  // testing them. The interface manager, bindings and joystick are not covered and may still be
  // null.
  bool ok() const { return built_.ok && built_.unplayable.empty() && gc && mc; }
  const std::vector<std::string>& errors() const { return built_.errors; }
  const char* whyNotBuilt() const { return NotBuiltWhy(built_); }

  // One fixed frame. The flush comes after the scene's tick, so settings changed during a frame
  // are written at its end; a change made by a press is written by the next Tick.
  void Tick() {
    scene_->Tick(static_cast<float>(kQuickMatchFrameSeconds));
    engine::SettingsStore::Instance().FlushIfDirty();
    ++frames;
  }
  // Ticks until `done` holds; false when the budget runs out first.
  bool TickUntil(const std::function<bool()>& done, long budget = kScreenFrameBudget) {
    // The condition is tested before each frame, so one that already holds costs no frame, and
    // once more after the last frame. The default budget is 3600 frames, a minute at 1/60 s.
    for (long f = 0; f < budget; ++f) {
      if (done()) return true;
      Tick();
    }
    return done();
  }
  // The screen being flagged as shown is not enough: its frame panel must be active, the curtain
  // gone and the opening sequence finished, or the next press could come during the transition.
  // Without an interface manager this stays false and a wait on it runs out its budget.
  bool TournamentScreenSettled() const {
    return gc->IsTournamentScreenShown() && gui && gui->IsPanelActive(kPanelTournamentFrame) &&
           !gui->IsPanelActive(kPanelCurtain) && gc->RunningSequences("ContinueTournament") == 0;
  }
  void PressDirect(std::string_view name, int arg, const std::function<void()>& direct) {
    Press(bindings, name, arg, direct);
  }

  // The user's match from the pre-match screen to the tournament screen after full time.
  bool PlayMatch(UserPolicyKind kind, uint64_t seed) {
    // 0.75 s at 1/60 s a frame is 45 frames.
    const long reactionFrames = std::lround(kUserReactionSeconds / kQuickMatchFrameSeconds);
    // A beat on the pre-match screen, as a person reads it.
    for (long f = 0; f < reactionFrames; ++f) Tick();
    PressDirect("PreMatchAdvance", 0, [this] { gc->PreMatchAdvance(); });
    UserPolicy policy(kind, seed);
    // The aims have a random state of their own, apart from the policy's, and it lives across the
    // whole match because PenaltyAimFor takes it by reference.
    uint64_t aimState = seed ^ 0xa5a5a5a5deadbeefull;
    // Frame at which the control now on offer was first seen; -1 while none is waiting.
    long waitingSince = -1;
    // The match is over when this counter changes, so it has to be read before the loop starts.
    const int before = gc->CompletedMatches;
    const float frame = static_cast<float>(kQuickMatchFrameSeconds);
    for (long f = 0; gc->CompletedMatches == before; ++f) {
      // 216000 frames, an hour of game frames.
      if (f >= kQuickMatchFrameBudget) return false;
      // The policy is stepped by scaled time, so it slows or stops with the game's time scale, and
      // before the Tick, so its input is there for that frame.
      policy.Step(*mc, joystick, frame * engine::Time::timeScale);
      // Both the flow waiting and the button being visible are required, so a control that a
      // person could not see yet is not pressed.
      const bool secondHalf = gc->IsAwaitingSecondHalf() && ObjectShown(gui, kObjectSecondHalf);
      // Without an interface manager the authorisation alone is enough.
      const bool aim = mc->PenaltyAuthorization && (!gui || gui->IsPanelActive(kPanelPenaltyAim));
      if (secondHalf || aim) {
        // The reaction time counts from the first frame the control is seen: seen at frame 1000,
        // it is pressed at frame 1045. After the press the wait starts afresh, so a control still
        // on offer is pressed again only after another 45 frames.
        if (waitingSince < 0) waitingSince = frames;
        if (frames - waitingSince >= reactionFrames) {
          waitingSince = -1;
          if (secondHalf) {
            PressDirect("StartSecondHalf", 0, [this] { gc->StartSecondHalf(); });
          } else {
            // Drawn once, so the binding and the direct call get the same aim and the state moves
            // on once per press.
            const int a = PenaltyAimFor(kind, aimState);
            PressDirect("ButtonPenaltyClick", a, [this, a] { mc->ButtonPenaltyClick(a); });
          }
        }
      } else {
        // A control that goes away forgets its wait; the next one gets the full reaction time.
        waitingSince = -1;
      }
      Tick();
    }
    // Full time has saved and simulated the round; the way back (a champion's ceremony
    // first, when the final was won) ends on the tournament screen.
    return TickUntil([this] { return TournamentScreenSettled() && gc->RunningSequences("ChampionSequence") == 0; },
                     kScreenFrameBudget * 2);
  }

  // Set once by the constructor and pointing into the scene, so they must not be kept beyond the
  // Session.
  GameController* gc = nullptr;
  MatchController* mc = nullptr;
  GUIManager* gui = nullptr;
  engine::UiBindings* bindings = nullptr;
  engine::Joystick* joystick = nullptr;
  // Frames ticked since the Session was made, including the constructor's own.
  long frames = 0;

 private:
  TournamentRunOptions options_;
  MatchSceneBuild built_;
  std::unique_ptr<engine::Scene> scene_;
};

// The rules then work on the copy, and nothing they do to their store reaches the saved
// tournament.
t::MemoryTournamentStore StoredCopy(bool cup) {
  t::SettingsTournamentStore store(engine::SettingsStore::Instance(), cup);
  return t::MemoryTournamentStore::CopyOf(store);
}

// An id outside the table gives JSON null, which is how a champion not yet known appears in the
// report.
Json TeamJson(const std::vector<std::string>& names, int32_t id) {
  if (id < 0 || static_cast<size_t>(id) >= names.size()) return nullptr;
  return Json{{"id", id}, {"name", names[static_cast<size_t>(id)]}};
}

// If the id is outside the table the row starts as null, and the first key assigned turns it into
// an object without id and name.
Json RowJson(const std::vector<std::string>& names, const t::TeamRanked& r, bool cup) {
  Json row = TeamJson(names, r.TeamID);
  row["pts"] = r.TeamPts;
  row["w"] = r.TeamW;
  row["d"] = r.TeamD;
  row["l"] = r.TeamL;
  if (cup) row["gb"] = r.TeamGb;
  return row;
}

// The tournament team as stored; outside the table it reads as team 0, as in the game.
int32_t StoredTeam(size_t teams) {
  const engine::SettingsStore& s = engine::SettingsStore::Instance();
  // A missing entry, or one that is not an integer, also reads as team 0.
  const auto it = s.entries().find(t::kTournamentTeamKey);
  if (it == s.entries().end() || !it->second.isInt) return 0;
  const int32_t v = it->second.intValue;
  return v >= 0 && static_cast<size_t>(v) < teams ? v : 0;
}

}  // namespace

// The first draw of a generator seeded from both numbers. Round -1, used for the menu session, is
// valid: the unsigned sum wraps to an addend of 0, while round 0 adds 1.
uint64_t TournamentRoundSeed(uint64_t seed, int round) {
  t::SeededTournamentRandom mix(seed * 0x9e3779b97f4a7c15ull + static_cast<uint64_t>(round) + 1);
  return mix.Next();
}

bool LoadTeamTable(const std::string& assetDir, const std::string& teamsFile, std::vector<std::string>& names,
                   std::vector<float>& forces, std::string& error) {
  // An explicit teams file wins over the asset folder, and an empty folder falls back to
  // AssetDir().
  const std::string path = teamsFile.empty() ? (assetDir.empty() ? AssetDir() : assetDir) + "/teams.json" : teamsFile;
  engine::Scene scratch([](engine::Scene&) {});
  TeamsBuildOptions o;
  o.drawKitTextures = false;
  TeamsBuild built = BuildTeams(scratch, path, o);
  if (built.teams.empty()) {
    error = built.errors.empty() ? path + " holds no team" : built.errors.front();
    return false;
  }
  // The outputs are cleared only once teams were found, so a failed load leaves them as they were.
  // Both lists are filled in one pass: index i is team id i in each, and the values are copied out
  // before the scratch scene goes.
  names.clear();
  forces.clear();
  for (TeamDataObject* team : built.teams) {
    team->GatherPlayers();
    names.push_back(team->TeamName);
    forces.push_back(team->Strength());
  }
  return true;
}

Json TournamentReport(const std::vector<std::string>& names, const std::vector<float>& forces) {
  // The size of the team table decides the configuration: more than kLeagueTeams teams make a cup,
  // otherwise it is a league. RunTournament and CupOddsReport use the same test, and they must
  // agree or they would read different entries.
  t::MemoryTournamentStore store = StoredCopy(forces.size() > static_cast<size_t>(t::kLeagueTeams));
  t::TournamentRules rules(store, forces);
  const bool cup = rules.IsCup();
  const int32_t team = StoredTeam(names.size());
  const int round = rules.CurrentRound();
  Json r;
  r["mode"] = "tournament";
  r["configuration"] = cup ? "cup" : "league";
  r["team"] = TeamJson(names, team);
  r["round"] = round;
  r["complete"] = round >= rules.TotalRounds();

  Json matches = Json::array();
  const t::Bracket b = rules.Pairings();
  // `slot` selects the stage, the round and the stored entries, while `n` is the number printed;
  // both callers pass the same value for the two.
  auto add = [&](int slot, const t::Match& m, int n) {
    Json j;
    j["match"] = n;
    j["stage"] = MatchStage(cup, slot);
    j["round"] = MatchRound(cup, slot);
    j["home"] = m.HomeTeamID == t::kNoTeam ? Json(nullptr) : Json(m.HomeTeamID);
    j["away"] = m.AwayTeamID == t::kNoTeam ? Json(nullptr) : Json(m.AwayTeamID);
    j["played"] = m.Played == 1;
    if (m.Played == 1) {
      j["home_score"] = m.ScoreHome;
      j["away_score"] = m.ScoreAway;
    }
    // Penalties are listed only for a played knockout match that ended level: a 1-1 gets the two
    // keys, a 2-1 does not.
    if (cup && slot >= t::kFirstKnockoutMatch && m.Played == 1 && m.ScoreHome == m.ScoreAway) {
      j["home_penalties"] = store.Get(t::Entry::PenaltyHome, slot);
      j["away_penalties"] = store.Get(t::Entry::PenaltyAway, slot);
    }
    if (cup && slot >= t::kFirstKnockoutMatch) {
      const int32_t w = rules.Winner(slot, b);
      j["winner"] = w == t::kNoTeam ? Json(nullptr) : Json(w);
    }
    j["user"] = m.HomeTeamID == team || m.AwayTeamID == team;
    matches.push_back(std::move(j));
  };
  const std::vector<t::Match> fixtures = rules.Matches();
  // A fixture's index is its slot, so fixtures come first and the cup's knockout matches follow in
  // slot order.
  for (size_t i = 0; i < fixtures.size(); ++i) add(static_cast<int>(i), fixtures[i], static_cast<int>(i));
  if (cup)
    for (int n = t::kFirstKnockoutMatch; n < t::kCupMatches; ++n) add(n, rules.KnockoutMatch(n, b), n);
  r["matches"] = std::move(matches);

  if (cup) {
    Json groups = Json::array();
    for (int g = 0; g < t::kGroups; ++g) {
      Json table = Json::array();
      for (const t::TeamRanked& row : rules.TeamsRanked(g)) table.push_back(RowJson(names, row, true));
      // Group 0 becomes "A", group 2 "C".
      groups.push_back({{"group", std::string(1, static_cast<char>('A' + g))}, {"table", std::move(table)}});
    }
    r["groups"] = std::move(groups);
    Json bracket = Json::array();
    for (int n = t::kFirstKnockoutMatch; n < t::kCupMatches; ++n)
      bracket.push_back({{"match", n},
                         {"stage", MatchStage(true, n)},
                         {"home", b.Home(n) == t::kNoTeam ? Json(nullptr) : Json(b.Home(n))},
                         {"away", b.Away(n) == t::kNoTeam ? Json(nullptr) : Json(b.Away(n))}});
    r["bracket"] = std::move(bracket);
  } else {
    Json table = Json::array();
    // A league has a single table, kept as group 0.
    for (const t::TeamRanked& row : rules.TeamsRanked(0)) table.push_back(RowJson(names, row, false));
    r["league_table"] = std::move(table);
  }
  r["champion"] = TeamJson(names, rules.Champion());

  // How far the tournament team got: the cup's stage (a lost third-place match is
  // "fourth", a won one "third", a lost final "runner_up"), the league's table position.
  if (cup) {
    const t::Stage stage = rules.ReachedStage(team);
    std::string name = kStageNames[static_cast<int>(stage)];
    // A beaten semi-finalist stays "semi_final" until the third-place match has been played; only
    // then does its winner split third from fourth.
    if (stage == t::Stage::SemiFinal && store.Get(t::Entry::Played, t::kThirdPlaceMatch) == 1)
      name = rules.Winner(t::kThirdPlaceMatch, b) == team ? "third" : "fourth";
    // Stage::Final alone means the final was reached. Once it has a winner and this team's stage
    // is still Final, the team lost it.
    if (stage == t::Stage::Final && rules.Winner(t::kFinalMatch, b) != t::kNoTeam) name = "runner_up";
    r["user_stage"] = name;
  } else {
    const std::vector<t::TeamRanked> table = rules.TeamsRanked(0);
    // Positions count from 1; the key is left out if the team is not in the table.
    for (size_t i = 0; i < table.size(); ++i)
      if (table[i].TeamID == team) r["user_position"] = static_cast<int>(i) + 1;
    r["user_stage"] = rules.Champion() == team ? "champion" : round >= rules.TotalRounds() ? "finished" : "playing";
  }
  return r;
}

Json CupOddsReport(const std::vector<std::string>& names, const std::vector<float>& forces, int trials,
                   uint64_t seed) {
  const t::MemoryTournamentStore store = StoredCopy(forces.size() > static_cast<size_t>(t::kLeagueTeams));
  const int32_t team = StoredTeam(names.size());
  const t::CupOdds odds = t::ComputeCupOdds(store, forces, team, trials, seed);
  Json r;
  r["mode"] = "cup_odds";
  r["configuration"] = odds.cup ? "cup" : "league";
  r["round"] = odds.round;
  r["trials"] = odds.trials;
  r["seed"] = seed;
  r["team"] = TeamJson(names, team);
  // Rounds to four decimals: 0.123456 becomes 1234.56, then 1235, then 0.1235.
  auto share = [](double v) { return std::round(v * 10000.0) / 10000.0; };
  Json teams = Json::array();
  for (size_t i = 0; i < odds.champion.size(); ++i) {
    // The test uses the unrounded share, so a tiny positive chance is still listed even if it
    // prints as 0.
    if (odds.champion[i] <= 0.0) continue;  // out of the running
    Json row = TeamJson(names, static_cast<int32_t>(i));
    row["champion"] = share(odds.champion[i]);
    teams.push_back(std::move(row));
  }
  r["teams"] = std::move(teams);
  Json stages;
  // A cup lists every stage after the group, since index 0 is skipped; a league has only the last
  // entry, "champion".
  for (int s = odds.cup ? 1 : t::kStageCount - 1; s < t::kStageCount; ++s)
    stages[kStageNames[s]] = share(odds.stage[static_cast<size_t>(s)]);
  r["team_stages"] = std::move(stages);
  return r;
}

TournamentRunResult RunTournament(const TournamentRunOptions& options) {
  TournamentRunResult result;
  std::vector<std::string> names;
  std::vector<float> forces;
  std::string error;
  if (!LoadTeamTable(options.assetDir, options.teamsFile, names, forces, error)) {
    result.errors.push_back(error);
    return result;
  }
  // The table holds at least one team here, because LoadTeamTable fails on an empty one, so size()
  // - 1 below cannot wrap.
  if (options.team < 0 || static_cast<size_t>(options.team) >= names.size()) {
    result.usageError = true;
    result.errors.push_back("team id " + std::to_string(options.team) + " is not in the team table (0 to " +
                            std::to_string(names.size() - 1) + ")");
    return result;
  }
  const bool cup = forces.size() > static_cast<size_t>(t::kLeagueTeams);
  engine::SettingsStore& settings = engine::SettingsStore::Instance();
  // Reads the store afresh on each call, because the sessions change it between calls.
  auto currentRound = [&] {
    t::MemoryTournamentStore copy = StoredCopy(cup);
    return t::TournamentRules(copy, forces).CurrentRound();
  };
  const int totalRounds = cup ? t::kCupRoundsTotal : t::kLeagueRoundsTotal;

  // A stored tournament of this team is continued; otherwise a new one is started through
  // the menus (confirming the replacement of another team's tournament).
  const bool continuing = settings.GetInt(t::kTournamentKey) == 1 && StoredTeam(names.size()) == options.team;
  if (!continuing) {
    // This Session ends with the block, before the first round builds its own scene.
    Session s(options, TournamentRoundSeed(options.seed, -1));
    if (!s.ok()) {
      result.errors = s.errors();
      result.errors.push_back(s.whyNotBuilt());
      return result;
    }
    s.PressDirect("NewTournamentPopUp", 0, [&] { s.gc->NewTournamentPopUp(); });
    // The replacement panel is confirmed only if it came up; otherwise the flow goes straight to
    // choosing the team.
    if (s.gui && s.gui->IsPanelActive(kPanelReplaceTournament))
      s.PressDirect("StartNewTournament", 0, [&] { s.gc->StartNewTournament(); });
    s.PressDirect("SelectTournamentTeam", options.team, [&] { s.gc->SelectTournamentTeam(options.team); });
    // This frame's flush writes out what the last press changed before the scene is dropped.
    s.Tick();
  }

  // A negative limit means no limit. The limit is tested between passes, so a pass that completes
  // several rounds can take the total past it.
  while (options.rounds < 0 || result.roundsPlayed < options.rounds) {
    const int round = currentRound();
    if (round >= totalRounds) break;
    Session s(options, TournamentRoundSeed(options.seed, round));
    if (!s.ok()) {
      result.errors = s.errors();
      result.errors.push_back(s.whyNotBuilt());
      return result;
    }
    s.PressDirect("ContinueTournament", 0, [&] { s.gc->ContinueTournament(); });
    // Play is pressed only after the screen has settled, not while it is still opening.
    if (!s.TickUntil([&] { return s.TournamentScreenSettled(); })) {
      result.errors.push_back("round " + std::to_string(round) + ": the tournament screen did not open");
      return result;
    }
    s.PressDirect("StartTournamentMatch", 0, [&] { s.gc->StartTournamentMatch(); });
    // The panel that play brings up decides the case: the pre-match panel means the user has a
    // match, the not-qualified panel means there is none to play, and anything else is an error.
    if (s.gui && s.gui->IsPanelActive(kPanelPreMatch)) {
      // The XOR gives the user policy a seed different from the scene's, yet still fixed by the
      // seed and the round.
      if (!s.PlayMatch(options.user, TournamentRoundSeed(options.seed, round) ^ 0x5bd1e995ull)) {
        result.errors.push_back("round " + std::to_string(round) + ": the user's match did not come back to the " +
                                "tournament screen");
        return result;
      }
    } else if (!s.gui || !s.gui->IsPanelActive(kPanelNotQualified)) {
      result.errors.push_back("round " + std::to_string(round) + ": play offered neither a match nor the play-out");
      return result;
    }
    const int after = currentRound();
    // Without this check a round that never completes would be replayed for ever.
    if (after <= round) {
      result.errors.push_back("round " + std::to_string(round) + " was not completed");
      return result;
    }
    // Counted from the store, not as one per pass: going from round 3 to round 7 adds 4.
    result.roundsPlayed += after - round;
  }

  // Taken before the closing session below, whose press ends the tournament and may change the
  // stored entries.
  Json report = TournamentReport(names, forces);
  if (currentRound() >= totalRounds) {
    // The press of play after the last round ends the tournament: the champion's panel, or
    // the ceremony when the tournament team won.
    Session s(options, TournamentRoundSeed(options.seed, totalRounds));
    // A closing scene that cannot be built only leaves out the "end" key; the run still counts as
    // successful.
    if (s.ok()) {
      s.PressDirect("ContinueTournament", 0, [&] { s.gc->ContinueTournament(); });
      s.TickUntil([&] { return s.TournamentScreenSettled(); });
      s.PressDirect("StartTournamentMatch", 0, [&] { s.gc->StartTournamentMatch(); });
      // Waits for the ending sequence to finish and for one of its two outcomes, the champion's
      // panel or the return to the tournament screen.
      s.TickUntil([&] {
        return s.gc->RunningSequences("EndTournament") == 0 &&
               (s.gui->IsPanelActive(kPanelTournamentEnd) || s.TournamentScreenSettled());
      });
      report["end"] = s.gui->IsPanelActive(kPanelTournamentEnd) ? "champion_panel" : "celebration";
    }
  }
  report["seed"] = options.seed;
  report["user"] = std::string(UserPolicyName(options.user));
  result.report = std::move(report);
  // Also reached when the round limit stopped the run early; the report's "complete" tells the two
  // apart.
  result.ok = true;
  return result;
}

}  // namespace game
