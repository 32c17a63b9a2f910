// GameController: the tournament's operations. Entry (new tournament, team choice,
// continue), the tournament screen (tables, bracket, league table, odds), the next match
// and its pre-match screen, the playing-out of a tournament the user's team has left, the
// tournament end and the champion's ceremony. The rules themselves are game/tournament's;
// everything here reads them from the stored entries each time, so the screens show the
// same after a restart as before it.
#include <cstdio>
#include <future>
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/tournament/CupOdds.h"
#include "game/tournament/GoalDraw.h"
#include "game/tournament/SettingsTournamentStore.h"
#include "game/tournament/TournamentRules.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

namespace {

using tournament::Entry;
using tournament::TournamentRules;

// Rounds of the cup from which the tournament screen opens on the bracket.
constexpr int kFirstKnockoutRound = 3;

// The game's goal draws come from its one random stream.
class EngineRandom final : public tournament::TournamentRandom {
 public:
  // Stateless forwarding: each EngineRandom made below draws from the same engine stream, so a
  // fresh local one continues the sequence and does not restart it.
  int Range(int minInclusive, int maxInclusive) override { return engine::Random::Range(minInclusive, maxInclusive); }
};

// The rules over the settings store for the current team table. Built per query: the
// store is the tournament's only state.
struct StoredTournament {
  // Members are initialised in the order they are declared, whatever the order in this list. The
  // rules take both the forces and the store, so they must stay declared last.
  explicit StoredTournament(const GameController& gc)
      : forces(gc.TeamForces()), store(engine::SettingsStore::Instance(), gc.IsCupConfiguration()), rules(store, forces) {}
  std::vector<float> forces;
  tournament::SettingsTournamentStore store;
  TournamentRules rules;
};

// Side 0 passes true to TeamPlayers and side 1 passes false, so both teams are switched. A null
// controller or a null player in a list is skipped.
void SetPlayersActive(MatchController* mc, bool on) {
  if (!mc) return;
  for (int side = 0; side < 2; ++side)
    for (PlayerController* p : mc->TeamPlayers(side == 0))
      if (p) p->gameObject->SetActive(on);
}

// The trophy ceremony's stage taken down behind the curtain.
void ClearCeremony(MatchController* mc) {
  // SetPlayersActive accepts a null controller; only the scenery access on the next line needs its
  // own check.
  SetPlayersActive(mc, false);
  if (mc && mc->CelebrationScenaryObject) mc->CelebrationScenaryObject->SetActive(false);
}

// Gives nullptr past the end of a list. The label and image lists may therefore be shorter than
// the table: the helpers and callers here skip a null, and those rows are not drawn.
template <class T>
T* At(const std::vector<T*>& list, size_t i) {
  return i < list.size() ? list[i] : nullptr;
}

// Bold marks the tournament team's own row. It is written on each call, so a label that was bold
// for another row order loses it again.
void SetText(engine::Text* label, const std::string& text, bool bold) {
  if (!label) return;
  label->text = text;
  label->bold = bold;
}

// Puts a placeholder back over whatever logo an earlier refresh left. The texture is cleared for
// the same reason as in ApplyTeamLogo.
void SetKnob(engine::Image* image, const std::string& knob) {
  if (!image) return;
  image->texture = nullptr;
  image->sprite = knob;
}

// Regular score only; penalties do not appear in the bracket's text.
std::string ResultText(const tournament::Match& m) {
  return std::to_string(m.ScoreHome) + " - " + std::to_string(m.ScoreAway);
}

// The odds' own stream: fixed by what is stored, so the same results show the same odds.
uint64_t OddsSeed(int round, int32_t team, const tournament::MemoryTournamentStore& store) {
  // Round and team go in before the scores: round 2 with team 5 mixes 2 * 131 + 5 = 267 into the
  // basis. The odds are thus drawn afresh when either changes, even with equal results.
  uint64_t h = engine::kFnvOffsetBasis ^ static_cast<uint64_t>(round * 131 + team);
  for (int slot = 0; slot < tournament::kMaxSlots; ++slot) {
    // The factor keeps the two sides apart: 2-1 gives 15 where 1-2 gives 9. Both score and
    // penalties are mixed slot by slot, so the order of the matches counts too.
    h = engine::FnvMix(h, static_cast<uint64_t>(store.Get(Entry::Home, slot) * 7 + store.Get(Entry::Away, slot)));
    h = engine::FnvMix(h, static_cast<uint64_t>(store.Get(Entry::PenaltyHome, slot) * 7 + store.Get(Entry::PenaltyAway, slot)));
  }
  return h;
}

}  // namespace

// --- rules on the stored entries ---

std::vector<float> GameController::TeamForces() const {
  // The index in the result is the team id. An empty entry of the team table still pushes a force
  // of 0, so the teams after it keep their positions.
  std::vector<float> forces;
  forces.reserve(TeamDataObjects.size());
  for (size_t t = 0; t < TeamDataObjects.size(); ++t) forces.push_back(GetTeamForce(static_cast<int32_t>(t)));
  return forces;
}

// An id outside the table, or an empty entry in it, counts as force 0 and is not treated as an
// error.
float GameController::GetTeamForce(int32_t TeamID) const {
  const TeamDataObject* team = TeamData(TeamID);
  return team ? team->Strength() : 0.f;
}

int32_t GameController::GetHomeScore(float forceDiference) const {
  EngineRandom random;
  return tournament::DrawHomeScore(forceDiference, random);
}

int32_t GameController::GetAwayScore(float forceDiference) const {
  EngineRandom random;
  return tournament::DrawAwayScore(forceDiference, random);
}

// The temporary view of the store lives until the end of this statement. The matches are handed
// back by value, so nothing in the result depends on it.
std::vector<GameController::Match> GameController::Matches() const { return StoredTournament(*this).rules.Matches(); }

int32_t GameController::GetCurrentRound() const { return StoredTournament(*this).rules.CurrentRound(); }

// The store is opened for the cup or the league according to the size of the team table, so
// FillTeamTable has to have run before a reset.
void GameController::ResetTournament() { StoredTournament(*this).rules.Reset(); }

std::vector<GameController::TeamRanked> GameController::TeamsRanked(int32_t groupID) const {
  return StoredTournament(*this).rules.TeamsRanked(groupID);
}

void GameController::SimulateMatches(int32_t round) {
  EngineRandom random;
  StoredTournament(*this).rules.SimulateRound(round, random);
}

std::vector<GameController::Match> GameController::MatchesFinals() const {
  return StoredTournament(*this).rules.MatchesFinals();
}

// The pairings come from the FinalsMatches arrays and not from the rules, so they are as old as
// the last UpdateFinals2. Call that first whenever results have changed.
std::vector<GameController::Match> GameController::MatchesFinals2() const {
  StoredTournament t(*this);
  std::vector<Match> out;
  for (int k = 0; k < 8; ++k) {
    Match m = t.rules.StoredMatch(tournament::kFirstQuarterFinal + k, FinalsMatchesHomeTeam[static_cast<size_t>(k)],
                                  FinalsMatchesAwayTeam[static_cast<size_t>(k)]);
    out.push_back(m);
  }
  return out;
}

// Copies the current pairings into the arrays that MatchesFinals2 reads. Index k stands for match
// kFirstQuarterFinal + k in both functions, and the two must keep that same offset.
void GameController::UpdateFinals2() {
  const tournament::Bracket b = StoredTournament(*this).rules.Pairings();
  for (int k = 0; k < 9; ++k) {
    const int n = tournament::kFirstQuarterFinal + k;
    FinalsMatchesHomeTeam[static_cast<size_t>(k)] = b.Home(n);
    FinalsMatchesAwayTeam[static_cast<size_t>(k)] = b.Away(n);
  }
}

int32_t GameController::GetWinnerTeamID(int32_t matchID) const { return StoredTournament(*this).rules.Winner(matchID); }

int32_t GameController::GetLoserTeamID(int32_t matchID) const { return StoredTournament(*this).rules.Loser(matchID); }

// Three cases: no stored key gives team 0 silently; an integer that names a team in the table is
// returned; anything else is logged and gives team 0. The stored entry is not corrected here, so
// the log line comes again on each read until a team is selected.
int32_t GameController::ReadTournamentTeamID() const {
  const engine::SettingsStore& settings = engine::SettingsStore::Instance();
  if (!settings.HasKey(tournament::kTournamentTeamKey)) return 0;
  const auto it = settings.entries().find(tournament::kTournamentTeamKey);
  // The entry's type is checked apart from its value, so a text entry is refused whatever GetInt
  // makes of it, and the log then quotes the text itself.
  const bool isInt = it != settings.entries().end() && it->second.isInt;
  const int32_t stored = settings.GetInt(tournament::kTournamentTeamKey);
  if (isInt && TeamData(stored)) return stored;
  engine::Log::Write("GameController: stored tournamentTeamID " +
                     (isInt ? std::to_string(stored) : "\"" + settings.GetString(tournament::kTournamentTeamKey) + "\"") +
                     " is not a team of the table; team 0 used");
  return 0;
}

// --- the tournament screen ---

void GameController::ShowTournamentScreen() {
  // The member set on this object wins; the singleton is only the fallback. Without either there
  // is no interface to show and the call does nothing.
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (!gui) return;
  if (IsCupConfiguration()) {
    gui->EnablePanel(kPanelCupTournament);
    // Rounds count from 0: rounds 0 to 2 open on the groups page, round 3 and later on the
    // bracket.
    gui->EnablePanel(GetCurrentRound() < kFirstKnockoutRound ? kPanelGroupsPage : kPanelBracketPage);
  } else {
    gui->EnablePanel(kPanelLeagueTournament);
    gui->EnablePanel(kPanelLeagueTable);
  }
}

void GameController::HideTournamentScreen() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (!gui) return;
  // Goes through the panels of both tournament shapes, so callers need not know which shape or
  // page is up. Panels that are not active are passed over.
  for (int id : {kPanelCupTournament, kPanelGroupsPage, kPanelStatsPage, kPanelMatchesPage, kPanelBracketPage,
                 kPanelLeagueTournament, kPanelLeagueTable})
    if (gui->IsPanelActive(id)) gui->DisablePanel(id);
}

bool GameController::IsTournamentScreenShown() const {
  const GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // Tests the outer panel of the current shape only; which page is open inside it does not matter.
  return gui && gui->IsPanelActive(IsCupConfiguration() ? kPanelCupTournament : kPanelLeagueTournament);
}

void GameController::UpdateLeaderboardMatches() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // The pairings and the team id are refreshed before anything is drawn: the bold rows, the header
  // and the odds request below all use TournamentTeamID as it is stored now, not as the last
  // screen left it.
  UpdateFinals2();
  TournamentTeamID = ReadTournamentTeamID();
  // One view of the store serves the whole refresh, so tables, bracket and round number agree with
  // one another.
  StoredTournament t(*this);
  const TournamentRules& rules = t.rules;
  const int round = rules.CurrentRound();
  auto image = [gui](int id) { return gui ? gui->ImageAt(id) : nullptr; };

  if (!rules.IsCup()) {
    if (gui) gui->UpdateLabelText(kLabelLeagueTeamName, TeamDisplayName(TournamentTeamID));
    ApplyTeamLogo(image(kImageLeagueTeamLogo), TournamentTeamID);
    const std::vector<TeamRanked> table = rules.TeamsRanked(0);
    for (size_t r = 0; r < table.size(); ++r) {
      const TeamRanked& row = table[r];
      const bool mine = row.TeamID == TournamentTeamID;
      SetText(At(RRLeaderboardTeamNames, r), TeamDisplayName(row.TeamID), mine);
      SetText(At(RRLeaderboardTeamPts, r), std::to_string(row.TeamPts), mine);
      // The league fills this column with TeamW, while the cup tables below fill theirs with
      // TeamGb.
      SetText(At(RRLeaderboardTeamGb, r), std::to_string(row.TeamW), mine);
      ApplyTeamLogo(At(RRLeaderboardTeamLogo, r), row.TeamID);
    }
    // The league has no bracket, so it asks for its odds and leaves here; the cup does the same at
    // the end of the function.
    RequestCupOdds();
    return;
  }

  if (gui) gui->UpdateLabelText(kLabelCupTeamName, TeamDisplayName(TournamentTeamID));
  ApplyTeamLogo(image(kImageCupTeamLogo), TournamentTeamID);
  for (int g = 0; g < tournament::kGroups; ++g) {
    const std::vector<TeamRanked> table = rules.TeamsRanked(g);
    for (size_t r = 0; r < table.size(); ++r) {
      // The groups lie one after another in flat label lists. With four teams to a group, row 2 of
      // group 1 would be index 4 * 1 + 2 = 6. PickUpCupOdds uses the same index for the odds
      // column, so change both together.
      const size_t i = static_cast<size_t>(tournament::kTeamsPerGroup * g) + r;
      const TeamRanked& row = table[r];
      const bool mine = row.TeamID == TournamentTeamID;
      SetText(At(LeaderboardTeamNames, i), TeamDisplayName(row.TeamID), mine);
      SetText(At(LeaderboardTeamPts, i), std::to_string(row.TeamPts), mine);
      SetText(At(LeaderboardTeamGb, i), std::to_string(row.TeamGb), mine);
      ApplyTeamLogo(At(LeaderboardTeamLogo, i), row.TeamID);
    }
  }

  // The bracket: placeholders, then the pairings and results the round has reached.
  for (size_t s = 0; s < static_cast<size_t>(tournament::Bracket::kSlots); ++s) {
    // Every slot is reset first because the labels keep their contents between refreshes. After a
    // new tournament starts, the slots that its round has not reached would otherwise still show
    // the old bracket.
    SetKnob(At(TournamentHomeTeams, s), knobSprite);
    SetKnob(At(TournamentAwayTeams, s), knobSprite);
    if (engine::Text* score = At(TournamentScores, s)) score->text = ". - .";
  }
  const tournament::Bracket b = rules.Pairings();
  auto logos = [&](int first, int last) {
    for (int n = first; n <= last; ++n) {
      // Match numbers run through the whole cup, while the bracket's image and label lists begin
      // at the first knockout match.
      const size_t s = static_cast<size_t>(n - tournament::kFirstKnockoutMatch);
      // ApplyTeamLogo leaves the image alone for an id outside the table, so a side without a
      // known team keeps its placeholder.
      ApplyTeamLogo(At(TournamentHomeTeams, s), b.Home(n));
      ApplyTeamLogo(At(TournamentAwayTeams, s), b.Away(n));
    }
  };
  auto results = [&](int first, int last) {
    for (int n = first; n <= last; ++n)
      if (engine::Text* score = At(TournamentScores, static_cast<size_t>(n - tournament::kFirstKnockoutMatch)))
        score->text = ResultText(rules.KnockoutMatch(n, b));
  };
  // The conditions build on one another. In round 4 the logos of 48 to 55 are drawn, then their
  // results and the logos of 56 to 59; the later matches keep their placeholders. A result is
  // written only once its whole round lies behind the current one.
  if (round > 2) logos(48, 55);
  if (round > 3) {
    results(48, 55);
    logos(56, 59);
  }
  if (round > 4) {
    results(56, 59);
    logos(60, 61);
  }
  if (round > 5) {
    results(60, 61);
    logos(62, 63);
  }
  // The last two matches share the final round, so their scores appear together when the cup is
  // complete.
  if (round == tournament::kCupRoundsTotal) results(62, 63);
  RequestCupOdds();
}

// --- cup odds ---

std::string GameController::CupOddsText(int32_t teamID) const {
  // Empty until the first calculation has been picked up. After that it answers from the last one
  // accepted, even while a newer request is still being worked out.
  if (!cupOdds_ || teamID < 0 || static_cast<size_t>(teamID) >= cupOdds_->champion.size()) return {};
  char buf[8];
  tournament::FormatChance(cupOdds_->champion[static_cast<size_t>(teamID)], buf);
  return buf;
}

void GameController::RequestCupOdds() {
  if (!ShowCupOdds) return;
  // Raising the number makes pick-ups still waiting on an older request drop their result.
  ++cupOddsRequest_;
  const std::vector<float> forces = TeamForces();
  StoredTournament t(*this);
  // The worker gets its own copy of the entries, because the game may go on writing to the
  // settings store while it computes.
  const tournament::MemoryTournamentStore copy = tournament::MemoryTournamentStore::CopyOf(t.store);
  const int32_t team = TournamentTeamID;
  const uint64_t seed = OddsSeed(t.rules.CurrentRound(), team, copy);
  // The lambda captures values only, and not this object, so the worker touches no game state. A
  // state made by std::async makes its last future wait for the task on destruction; dropping the
  // pick-up sequence early can therefore block until the worker is done.
  std::shared_future<std::shared_ptr<const tournament::CupOdds>> pending =
      std::async(std::launch::async, [copy, forces, team, seed] {
        return std::make_shared<const tournament::CupOdds>(
            tournament::ComputeCupOdds(copy, forces, team, kCupOddsTrials, seed));
      }).share();
  StartSequence(PickUpCupOdds(std::move(pending)), "PickUpCupOdds");
}

engine::Sequence GameController::PickUpCupOdds(std::shared_future<std::shared_ptr<const tournament::CupOdds>> pending) {
  // Noted before the first wait. If RequestCupOdds runs again during the frames that follow, the
  // numbers differ after the wait and this result is thrown away.
  const uint64_t request = cupOddsRequest_;
  // A fixed number of frames later, so a run with a seed always shows them at the same
  // frame; the worker is long done by then.
  for (int f = 0; f < kCupOddsPickUpFrames; ++f) co_await engine::NextFrame();
  // Should the worker still be busy, get() blocks: a slow machine pays with a stall in this frame,
  // and the odds still appear at the same frame. An exception thrown in the worker would surface
  // here as well.
  std::shared_ptr<const tournament::CupOdds> odds = pending.get();
  if (request != cupOddsRequest_ || !odds) co_return;  // a newer request supersedes this one
  // Stored before the rows are written, since CupOddsText reads its numbers from here.
  cupOdds_ = odds;
  ++CupOddsUpdates;
  // Rows of the tables: the team shown in that row. A team out of the cup shows nothing.
  StoredTournament t(*this);
  const bool cup = t.rules.IsCup();
  const int round = t.rules.CurrentRound();
  // In the league and in the group rounds each team of the table counts as still in, even with a
  // chance of 0. From round 3 of the cup a champion's chance of exactly 0 means out, and the row's
  // label is emptied.
  auto stillIn = [&](int32_t team) {
    if (team < 0 || static_cast<size_t>(team) >= odds->champion.size()) return false;
    if (!cup || round < kFirstKnockoutRound) return true;
    return odds->champion[static_cast<size_t>(team)] > 0.0;
  };
  auto write = [&](const std::vector<engine::Text*>& labels, size_t row, int32_t team) {
    if (engine::Text* label = At(labels, row)) label->text = stillIn(team) ? CupOddsText(team) : std::string();
  };
  if (cup) {
    for (int g = 0; g < tournament::kGroups; ++g) {
      // The order of the rows is read again from the store after the wait and must be the same
      // ranking that UpdateLeaderboardMatches used for names and points, or a chance would stand
      // beside the wrong team.
      const std::vector<TeamRanked> table = t.rules.TeamsRanked(g);
      for (size_t r = 0; r < table.size(); ++r)
        write(LeaderboardTeamOdds, static_cast<size_t>(tournament::kTeamsPerGroup * g) + r, table[r].TeamID);
    }
  } else {
    const std::vector<TeamRanked> table = t.rules.TeamsRanked(0);
    for (size_t r = 0; r < table.size(); ++r) write(RRLeaderboardTeamOdds, r, table[r].TeamID);
  }
  // The tournament team's chance of each stage: last 16, quarter-final, semi-final, final,
  // champion (the league: only the last).
  char buf[8];
  for (size_t s = 0; s < TournamentStageOdds.size(); ++s) {
    engine::Text* label = TournamentStageOdds[s];
    if (!label) continue;
    // Label 0 shows stage 1, label 1 stage 2 and so on; stage 0 has no label.
    const size_t stage = s + 1;
    // In the league the other labels are emptied, because they may still hold text.
    if (!cup && stage != static_cast<size_t>(tournament::Stage::Champion)) {
      label->text.clear();
      continue;
    }
    if (stage >= odds->stage.size()) continue;
    tournament::FormatChance(odds->stage[stage], buf);
    label->text = buf;
  }
}

// --- entry ---

void GameController::NewTournamentPopUp() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (gui) gui->DisablePanel(kPanelTournamentEntry);
  // A stored value of 1 says that a tournament exists, so the user is asked before it is replaced.
  // Otherwise a new one starts at once.
  if (engine::SettingsStore::Instance().GetInt(tournament::kTournamentKey) == 1) {
    if (gui) gui->EnablePanel(kPanelReplaceTournament);
    return;
  }
  StartNewTournament();
}

void GameController::StartNewTournament() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // The reset comes before the refresh and the team selection, as both work on the stored entries
  // and would otherwise show the old tournament.
  ResetTournament();
  if (gui) {
    gui->DisablePanel(kPanelMainMenu);
    gui->DisablePanel(kPanelReplaceTournament);
    gui->EnablePanel(kPanelTeamChoice);
  }
  UpdateLeaderboardMatches();
  // From here on NewTournamentPopUp asks before replacing this tournament.
  engine::SettingsStore::Instance().SetInt(tournament::kTournamentKey, 1);
  // UpdateLeaderboardMatches has just read the id: the stored choice, or 0 without a usable one.
  // Selecting it stores it and brings picker, logo and uniform into line, so a user who picks
  // nothing still has a team.
  SelectTournamentTeam(TournamentTeamID);
  CheckContinueTournamentButton();
}

void GameController::SelectTournamentTeam(int32_t selectedTeamID) {
  // Refused before anything is written, so the stored team, the picker's mark and the logo go on
  // agreeing.
  if (!TeamData(selectedTeamID)) {
    // A picker slot past the table (a 20-team league under a 32-slot picker).
    engine::Log::Write("GameController: team " + std::to_string(selectedTeamID) +
                       " is not in the team table; the tournament team stays " + std::to_string(TournamentTeamID));
    return;
  }
  TournamentTeamID = selectedTeamID;
  engine::SettingsStore::Instance().SetInt(tournament::kTournamentTeamKey, selectedTeamID);
  MarkPickerChoice(kPickerTournament, selectedTeamID);
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (gui) {
    ApplyTeamLogo(gui->ImageAt(kImageTournamentTeamLogo), selectedTeamID);
    gui->UpdateLabelText(kLabelTournamentTeamName, TeamDisplayName(selectedTeamID));
  }
  // The true stands for the home side, as in PreMatch.
  UpdateUniformSelection(true, selectedTeamID);
}

void GameController::ContinueTournament() { StartSequence(ContinueTournamentSequence(), "ContinueTournament"); }

engine::Sequence GameController::ContinueTournamentSequence() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  {
    // A round left half-played can only come from a damaged file: finish it first, so
    // the tables and the next match are those of whole rounds.
    EngineRandom random;
    // The block ends this view of the store before the refresh below, which opens its own.
    StoredTournament t(*this);
    if (const int repaired = t.rules.CompleteEarlierRounds(random); repaired > 0)
      engine::Log::Write("GameController: " + std::to_string(repaired) +
                         " stored matches of earlier rounds had no result; they were simulated");
  }
  // Has to follow the repair above: the tables, the current round and the odds are all read from
  // the entries it may have filled in.
  UpdateLeaderboardMatches();
  UpdateHomeUniform();
  if (gui) {
    // The curtain goes up before the other panels close, so the change from menu to tournament
    // happens behind it. The frame appears after 1.5 seconds and the pages after 2.
    gui->EnablePanel(kPanelCurtain);
    gui->DisablePanel(kPanelTournamentLoading);
    gui->DisablePanel(kPanelTeamChoice);
    gui->DisablePanel(kPanelTournamentEntry);
  }
  co_await engine::Wait{0.5f};
  if (gui) gui->DisablePanel(kPanelMenuBackdrop);
  co_await engine::Wait{1.f};
  if (gui) gui->EnablePanel(kPanelTournamentFrame);
  co_await engine::Wait{0.5f};
  if (gui) {
    // ShowTournamentScreen only opens panels. A page left open earlier, such as the groups page
    // when the bracket is now due, has to be closed first.
    for (int id : {kPanelGroupsPage, kPanelStatsPage, kPanelMatchesPage, kPanelBracketPage}) gui->DisablePanel(id);
    // The frame's play button is up half a second before the pages: a player quick to
    // press it already has the line-up (or the intro) in front of him, and the tables
    // must not be laid over it.
    if (!gui->IsPanelActive(kPanelPreMatch) && !matchInit) ShowTournamentScreen();
    // The screen lies over the stadium: the curtain goes.
    gui->DisablePanel(kPanelCurtain);
  }
}

void GameController::ExitTournament() { StartSequence(ExitTournamentSequence(), "ExitTournament"); }

engine::Sequence GameController::ExitTournamentSequence() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // The reverse of the way in: curtain first, then the tournament panels go and the menu's come
  // back behind it, and the curtain lifts after 2 seconds in all.
  if (gui) gui->EnablePanel(kPanelCurtain);
  HideTournamentScreen();
  co_await engine::Wait{0.5f};
  if (gui) gui->DisablePanel(kPanelTournamentFrame);
  co_await engine::Wait{1.f};
  if (gui) gui->EnablePanel(kPanelMenuBackdrop);
  co_await engine::Wait{0.5f};
  if (gui) {
    gui->EnablePanel(kPanelMainMenu);
    gui->DisablePanel(kPanelCurtain);
  }
  CheckContinueTournamentButton();
}

// --- the next match ---

bool GameController::FindTournamentMatch() {
  StoredTournament t(*this);
  const TournamentRules& rules = t.rules;
  const int round = rules.CurrentRound();
  const int32_t team = TournamentTeamID;
  auto take = [&](int matchID, int32_t home, int32_t away) {
    // In the league the id is the slot within the round; in the cup it is the match's number in
    // the whole tournament. SaveTournamentResult relies on this difference when it works out where
    // to store the result.
    TournamentMatchID = matchID;
    CurrentHomeTeamID = home;
    CurrentAwayTeamID = away;
    // IsPlayerHome follows the side on which the fixture puts the tournament team, so it is set
    // together with the ids.
    if (MatchController* mc = matchController ? matchController : MatchController::instance)
      mc->IsPlayerHome = home == team;
  };
  if (!rules.IsCup()) {
    // A finished league has no further round, so no fixture is looked up. All the false returns
    // leave the current ids untouched, which is why StartTournamentMatch clears them beforehand.
    if (round >= tournament::kLeagueRoundsTotal) return false;
    for (int j = 0; j < tournament::kLeagueSlotsPerRound; ++j) {
      const Match f = tournament::LeagueFixture(round, j);
      if (f.HomeTeamID == team || f.AwayTeamID == team) {
        take(j, f.HomeTeamID, f.AwayTeamID);
        return true;
      }
    }
    return false;
  }
  const tournament::RoundRange range = tournament::CupRoundMatches(round);
  // Group fixtures do not depend on the bracket, so the pairings are worked out only from the
  // first knockout round on.
  const tournament::Bracket b = round >= kFirstKnockoutRound ? rules.Pairings() : tournament::Bracket{};
  for (int n = range.first; n < range.first + range.count; ++n) {
    const Match f = round < kFirstKnockoutRound ? tournament::CupGroupFixture(n) : Match{b.Home(n), b.Away(n)};
    if (f.HomeTeamID == team || f.AwayTeamID == team) {
      take(n, f.HomeTeamID, f.AwayTeamID);
      return true;
    }
  }
  return false;
}

void GameController::StartTournamentMatch() {
  // While a match is being started or played this must do nothing, or it would reset the scores
  // and the clock below.
  if (matchInit) return;
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  TournamentTeamID = ReadTournamentTeamID();
  StoredTournament t(*this);
  const int round = t.rules.CurrentRound();
  // Cleared first, so that when no match is found the teams of the previous one do not linger and
  // pass for the next.
  CurrentHomeTeamID = kNoTeam;
  CurrentAwayTeamID = kNoTeam;
  // All rounds played: the closing sequence takes over and no match state is set up.
  if (round >= t.rules.TotalRounds()) {
    StartSequence(EndTournament(), "EndTournament");
    return;
  }
  const bool found = FindTournamentMatch();
  // PreMatchAdvance goes on only with this type, so it must be set before the pre-match screen can
  // be used.
  CurrentMatchType = 1;
  MatchTimer = kHalfSeconds;
  MatchHalf = 1;
  HomeScore = 0;
  AwayScore = 0;
  if (found) {
    PreMatch();
    return;
  }
  // Only the cup gets here: the tournament team is out. Every remaining round is played
  // out now, each with its pairings brought up to date first.
  EngineRandom random;
  // All results are in the store before the pairings and tables are refreshed below, so these
  // already show the finished tournament. The next press then finds no round left and goes to
  // EndTournament.
  t.rules.PlayOut(random);
  UpdateFinals2();
  if (gui) gui->EnablePanel(kPanelNotQualified);
  HideTournamentScreen();
  UpdateLeaderboardMatches();
}

void GameController::PreMatch() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (gui) {
    gui->UpdateLabelText(kLabelPreMatchHome, TeamDisplayName(CurrentHomeTeamID));
    gui->UpdateLabelText(kLabelPreMatchAway, TeamDisplayName(CurrentAwayTeamID));
    ApplyTeamLogo(gui->ImageAt(kImagePreMatchHome), CurrentHomeTeamID);
    ApplyTeamLogo(gui->ImageAt(kImagePreMatchAway), CurrentAwayTeamID);
    gui->UpdateLabelText(kLabelPreMatchHomeSquad, SquadListText(CurrentHomeTeamID));
    gui->UpdateLabelText(kLabelPreMatchAwaySquad, SquadListText(CurrentAwayTeamID));
  }
  // Each side gets its own team's uniform choice, which also replaces the home one made by
  // SelectTournamentTeam when the tournament team plays away.
  UpdateUniformSelection(true, CurrentHomeTeamID);
  UpdateUniformSelection(false, CurrentAwayTeamID);
  HideTournamentScreen();
  if (gui) gui->EnablePanel(kPanelPreMatch);
}

void GameController::PreMatchAdvance() {
  if (matchInit) return;
  // Only a tournament match with two teams from the table may start. PreMatch does not check this
  // itself: it would merely show empty names.
  if (CurrentMatchType != 1 || !TeamData(CurrentHomeTeamID) || !TeamData(CurrentAwayTeamID)) return;
  // Set before the sequence starts, so a second press returns at the top and cannot begin a second
  // intro.
  matchInit = true;
  StartSequence(MatchIntro(), "MatchIntro");
}

void GameController::PreMatchBack() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  // Only panels change. The match that was found stays set until StartTournamentMatch looks it up
  // again.
  if (gui) gui->DisablePanel(kPanelPreMatch);
  ShowTournamentScreen();
}

// --- full time and the end ---

void GameController::SaveTournamentResult(int32_t round) {
  StoredTournament t(*this);
  TournamentRules& rules = t.rules;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  // Without a match controller the match counts as having had no shoot-out.
  const bool shootOut = mc && mc->IsPenaltyShooting;
  int slot = TournamentMatchID;
  // League results are stored round after round. With ten slots to a round, match 2 of round 3
  // goes to slot 10 * 3 + 2 = 32. Cup ids are slots already.
  if (!rules.IsCup()) slot = tournament::kLeagueSlotsPerRound * round + TournamentMatchID;
  // Checked before any write. In the league the id alone is not enough: a round out of range would
  // also give a slot outside the tournament.
  const bool validSlot = rules.IsCup() ? TournamentMatchID >= 0 && TournamentMatchID < tournament::kCupMatches
                                       : TournamentMatchID >= 0 && TournamentMatchID < tournament::kLeagueSlotsPerRound &&
                                             round >= 0 && round < tournament::kLeagueRounds;
  // Leaving here also skips the simulation at the end, so the other matches of the round stay as
  // they were.
  if (!validSlot) {
    engine::Log::Write("GameController: tournament match " + std::to_string(TournamentMatchID) + " of round " +
                       std::to_string(round) + " is not a match of the tournament; its result is not saved");
    return;
  }
  int32_t homePenalties = HomePenaltyScore, awayPenalties = AwayPenaltyScore;
  const bool knockout = rules.IsCup() && slot >= tournament::kFirstKnockoutMatch;
  // Sudden death is needed when the score is level and no shoot-out has settled it: 1-1 without
  // one, or 1-1 with penalties at 4-4. A 1-1 with 5-4 takes the other branch, as does any group or
  // league draw.
  if (knockout && HomeScore == AwayScore && (!shootOut || homePenalties == awayPenalties)) {
    // A knockout match must send someone through: a shoot-out left level is carried on
    // in sudden death so that the stored result itself names the winner.
    EngineRandom random;
    const tournament::ShootOut s = tournament::ContinueSuddenDeath({homePenalties, awayPenalties}, random);
    engine::Log::Note("GameController: the shoot-out of match " + std::to_string(slot) + " stood level at " +
                       std::to_string(homePenalties) + "-" + std::to_string(awayPenalties) +
                       "; sudden death decided it " + std::to_string(s.home) + "-" + std::to_string(s.away));
    homePenalties = s.home;
    awayPenalties = s.away;
    // The fields are updated too, so that whatever reads the penalty score after this agrees with
    // the stored result.
    HomePenaltyScore = s.home;
    AwayPenaltyScore = s.away;
    // Passes true even if no shoot-out was played on the pitch, since the penalties now decide the
    // match and have to be stored with it.
    rules.SaveResult(slot, HomeScore, AwayScore, true, homePenalties, awayPenalties);
  } else {
    rules.SaveResult(slot, HomeScore, AwayScore, shootOut, homePenalties, awayPenalties);
  }
  EngineRandom random;
  // The user's result is saved before the round's simulation runs on the same store.
  rules.SimulateRound(round, random);
}

engine::Sequence GameController::ChampionSequence() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  // The timeline in seconds: curtain at 0, ceremony begun behind it at 1, in view from 2.5 to 8.5,
  // stage cleared at 9.5 once the curtain has closed again.
  if (gui) gui->EnablePanel(kPanelCurtain);
  co_await engine::Wait{1.f};
  // The ceremony runs as a sequence of the match controller and is not awaited; the fixed waits
  // here have to leave it enough time.
  if (mc) mc->StartSequence(mc->CelebrationInit(false), "CelebrationInit");
  co_await engine::Wait{1.5f};
  if (gui) gui->DisablePanel(kPanelCurtain);
  co_await engine::Wait{6.f};
  if (gui) gui->EnablePanel(kPanelCurtain);
  co_await engine::Wait{1.f};
  ClearCeremony(mc);
  // Takes over with the curtain still down, refreshes the tables and lifts the curtain itself at
  // its end, so this sequence must not lift it.
  StartSequence(ContinueTournamentSequence(), "ContinueTournament");
  PlaySound(kSoundMenuMusic);
  // The size is tested before the index, so a shorter list of sources just leaves the crowd sound
  // alone.
  if (AudioSources.size() > kSoundCrowd && AudioSources[kSoundCrowd]) AudioSources[kSoundCrowd]->Stop();
  FinishMatch();
}

engine::Sequence GameController::EndTournament() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  MatchController* mc = matchController ? matchController : MatchController::instance;
  // Pairings and team id are brought up to date before the champion is compared with the user's
  // team.
  UpdateFinals2();
  TournamentTeamID = ReadTournamentTeamID();
  const int32_t champion = StoredTournament(*this).rules.Champion();
  // Another team won: its logo and the end panel are shown and the sequence ends without a
  // ceremony.
  if (champion != TournamentTeamID) {
    if (gui) ApplyTeamLogo(gui->ImageAt(kImageChampionLogo), champion);
    HideTournamentScreen();
    if (gui) gui->EnablePanel(kPanelTournamentEnd);
    co_return;
  }
  if (gui) gui->EnablePanel(kPanelCurtain);
  // Unlike in ChampionSequence, the ceremony starts together with the curtain. It is in view from
  // second 1 to 7, is cleared at 8, and the curtain lifts for good at 9.
  if (mc) mc->StartSequence(mc->CelebrationInit(false), "CelebrationInit");
  HideTournamentScreen();
  if (gui) gui->DisablePanel(kPanelTournamentFrame);
  co_await engine::Wait{1.f};
  if (gui) gui->DisablePanel(kPanelCurtain);
  co_await engine::Wait{6.f};
  if (gui) gui->EnablePanel(kPanelCurtain);
  co_await engine::Wait{1.f};
  ClearCeremony(mc);
  // The tournament screen and its frame, closed for the ceremony, are put back while the curtain
  // still hides them.
  ShowTournamentScreen();
  if (gui) gui->EnablePanel(kPanelTournamentFrame);
  co_await engine::Wait{1.f};
  // The view and the position are both reset before the curtain lifts, so the camera's jump is not
  // seen. Without a camera the step is skipped.
  if (SmoothFollow* camera = cameraSmoothFollow) {
    camera->positionID = SmoothFollow::kViewFollow;
    camera->transform->SetPosition(camera->initialPosition);
  }
  if (gui) gui->DisablePanel(kPanelCurtain);
}

}  // namespace game
