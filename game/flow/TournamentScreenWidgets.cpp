/*
 * Looks up the tournament screen's widgets by name and stores them in GameController's lists, in
 * three layouts: group tables, bracket slots and league rows, followed by the stage odds. Each
 * list is first sized and filled with nulls, then each widget found goes to the index worked out
 * from its table, slot or row. A failed lookup leaves its null in place and adds a line to the
 * returned report, so wiring carries on and one call gathers the problems of the whole screen.
 */
#include "game/flow/TournamentScreenWidgets.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/GameController.h"

namespace game {

namespace {

using namespace tournament_screen;

// Names in assets/ui/20_tournament.json; change both together.
constexpr std::string_view kGroupLetters = "ABCDEFGH";
// The position here is the index in TournamentStageOdds, so OddsLast16 fills entry 0 and
// OddsChampion entry 4; reordering the names would move the odds to other stages.
constexpr const char* kStageOddsNames[kStages] = {"OddsLast16", "OddsQuarterFinal", "OddsSemiFinal", "OddsFinal",
                                                  "OddsChampion"};

// Finds a named object under the row and returns its component of type T. A missing object and an
// object without that component give the same report line and a null result. Searching from the
// row lets every row use the same part names.
template <class T>
T* Part(const engine::GameObject* row, const char* name, const std::string& where, std::vector<std::string>& missing) {
  engine::GameObject* o = row ? row->Find(name) : nullptr;
  T* c = o ? o->GetComponent<T>() : nullptr;
  if (!c) missing.push_back("tournament screen: no " + where + "/" + name);
  return c;
}

// Reports a missing row here, once; the caller then skips the row, so its five parts don't add
// lines of their own.
const engine::GameObject* Row(const engine::GameObject* parent, const std::string& name, const std::string& where,
                              std::vector<std::string>& missing) {
  const engine::GameObject* row = parent ? parent->Find(name) : nullptr;
  if (!row) missing.push_back("tournament screen: no " + where + "/" + name);
  return row;
}

// Pads to two digits, as the layout names do: BracketSlot with 3 gives BracketSlot03, and with 15
// gives BracketSlot15. The buffer bounds the result to 31 characters.
std::string Numbered(const char* prefix, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
  return buf;
}

}  // namespace

std::vector<std::string> WireTournamentScreen(const engine::GameObject& canvasRoot, GameController& gc) {
  std::vector<std::string> missing;
  // Sizing before the lookups lets the loops write by index, and replaces whatever an earlier call
  // left in the lists.
  gc.LeaderboardTeamNames.assign(kGroupTableRows, nullptr);
  gc.LeaderboardTeamPts.assign(kGroupTableRows, nullptr);
  gc.LeaderboardTeamGb.assign(kGroupTableRows, nullptr);
  gc.LeaderboardTeamOdds.assign(kGroupTableRows, nullptr);
  gc.LeaderboardTeamLogo.assign(kGroupTableRows, nullptr);
  for (int g = 0; g < kGroups; ++g) {
    // The group index picks the letter, so group 2 is GroupTableC; kGroupLetters needs a letter
    // for each of the kGroups groups.
    const std::string table = std::string("GroupTable") + kGroupLetters[static_cast<size_t>(g)];
    const engine::GameObject* t = canvasRoot.FindDeep(table);
    if (!t) missing.push_back("tournament screen: no " + table);
    for (int r = 0; r < kGroupRows; ++r) {
      // The tables lie end to end in one flat list: row 2 of group 2 is entry 2 * 4 + 2 = 10, and
      // the last row of the last group is entry 31.
      const size_t i = static_cast<size_t>(g * kGroupRows + r);
      const std::string rowName = "Row" + std::to_string(r);
      // With no table the rows aren't looked up, so a missing table gives one report line instead
      // of one for each row.
      const engine::GameObject* row = t ? Row(t, rowName, table, missing) : nullptr;
      if (!row) continue;
      const std::string where = table + "/" + rowName;
      gc.LeaderboardTeamLogo[i] = Part<engine::Image>(row, "RowLogo", where, missing);
      gc.LeaderboardTeamNames[i] = Part<engine::Text>(row, "RowName", where, missing);
      gc.LeaderboardTeamPts[i] = Part<engine::Text>(row, "RowPts", where, missing);
      gc.LeaderboardTeamGb[i] = Part<engine::Text>(row, "RowGb", where, missing);
      gc.LeaderboardTeamOdds[i] = Part<engine::Text>(row, "RowOdds", where, missing);
    }
  }

  gc.TournamentHomeTeams.assign(kBracketSlots, nullptr);
  gc.TournamentAwayTeams.assign(kBracketSlots, nullptr);
  gc.TournamentScores.assign(kBracketSlots, nullptr);
  for (int s = 0; s < kBracketSlots; ++s) {
    const std::string name = Numbered("BracketSlot", s);
    const engine::GameObject* slot = canvasRoot.FindDeep(name);
    if (!slot) {
      missing.push_back("tournament screen: no " + name);
      // The three entries of this slot stay null, and the one line above stands for all its parts.
      continue;
    }
    const size_t i = static_cast<size_t>(s);
    gc.TournamentHomeTeams[i] = Part<engine::Image>(slot, "HomeLogo", name, missing);
    gc.TournamentAwayTeams[i] = Part<engine::Image>(slot, "AwayLogo", name, missing);
    gc.TournamentScores[i] = Part<engine::Text>(slot, "Score", name, missing);
  }

  gc.RRLeaderboardTeamNames.assign(kLeagueRows, nullptr);
  gc.RRLeaderboardTeamPts.assign(kLeagueRows, nullptr);
  gc.RRLeaderboardTeamGb.assign(kLeagueRows, nullptr);
  gc.RRLeaderboardTeamOdds.assign(kLeagueRows, nullptr);
  gc.RRLeaderboardTeamLogo.assign(kLeagueRows, nullptr);
  for (int r = 0; r < kLeagueRows; ++r) {
    const std::string name = Numbered("LeagueRow", r);
    const engine::GameObject* row = canvasRoot.FindDeep(name);
    if (!row) {
      missing.push_back("tournament screen: no " + name);
      continue;
    }
    const size_t i = static_cast<size_t>(r);
    gc.RRLeaderboardTeamLogo[i] = Part<engine::Image>(row, "RowLogo", name, missing);
    gc.RRLeaderboardTeamNames[i] = Part<engine::Text>(row, "RowName", name, missing);
    gc.RRLeaderboardTeamPts[i] = Part<engine::Text>(row, "RowPts", name, missing);
    // Gb follows the group table's field name, but the widget is RowWins, so code writing to this
    // list must supply a win count for the league.
    gc.RRLeaderboardTeamGb[i] = Part<engine::Text>(row, "RowWins", name, missing);  // the league shows wins there
    gc.RRLeaderboardTeamOdds[i] = Part<engine::Text>(row, "RowOdds", name, missing);
  }

  gc.TournamentStageOdds.assign(kStages, nullptr);
  for (int k = 0; k < kStages; ++k) {
    const engine::GameObject* o = canvasRoot.FindDeep(kStageOddsNames[k]);
    // The text sits on the named object itself, not on a part below it, so Part isn't used here.
    gc.TournamentStageOdds[static_cast<size_t>(k)] = o ? o->GetComponent<engine::Text>() : nullptr;
    if (!gc.TournamentStageOdds[static_cast<size_t>(k)])
      missing.push_back(std::string("tournament screen: no ") + kStageOddsNames[k]);
  }
  return missing;
}

}  // namespace game
