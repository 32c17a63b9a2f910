// MatchController: what the screens say about the goals: the banner over play when one
// goes in, and each side's scorers on the result panel at half time and full time.
// Written when a goal or a half ends, never per frame.
#include <string>
#include <vector>

#include "engine/render/TextMesh.h"
#include "game/flow/GUIManager.h"
#include "game/view/InterfaceIds.h"
#include "game/lang/TextTable.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"

namespace game {

std::string MatchController::ScorerLine(const MatchStatistics::GoalRecord& goal) const {
  if (goal.rosterIndex < 0 || goal.rosterIndex >= kRosterSize) return {};
  const PlayerController* p = (goal.scorerHome ? HomeTeamPlayers : AwayTeamPlayers)[static_cast<size_t>(goal.rosterIndex)];
  if (!p || !p->PlayerName || p->PlayerName->text.empty()) return {};
  char buf[16];
  std::string line = p->PlayerName->text;
  line += ' ';
  line += MatchStatistics::MinuteText(goal, buf);
  if (goal.scorerHome != goal.home) {
    line += ' ';
    line += TextTable::Get("OwnGoal");
  }
  return line;
}

void MatchController::ShowGoalBanner() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (!gui || Statistics.GoalCount() == 0) return;
  gui->UpdateLabelText(kLabelGoalBannerScorer, ScorerLine(Statistics.GoalAt(Statistics.GoalCount() - 1)));
  gui->EnablePanel(kPanelGoalScorerBanner);
}

void MatchController::HideGoalBanner() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (gui && gui->IsPanelActive(kPanelGoalScorerBanner)) gui->DisablePanel(kPanelGoalScorerBanner);
}

void MatchController::ShowScorers() {
  GUIManager* gui = guiManager ? guiManager : GUIManager::instance;
  if (!gui) return;
  // One line a footballer, his goals in the order they came: "Name 12', 67'".
  struct Line {
    bool home;
    bool scorerHome;
    int rosterIndex;
    std::string text;
  };
  std::vector<Line> lines;
  for (int i = 0; i < Statistics.GoalCount(); ++i) {
    const MatchStatistics::GoalRecord& g = Statistics.GoalAt(i);
    const std::string first = ScorerLine(g);
    if (first.empty()) continue;
    Line* same = nullptr;
    for (Line& l : lines)
      if (l.home == g.home && l.scorerHome == g.scorerHome && l.rosterIndex == g.rosterIndex) same = &l;
    if (!same) {
      lines.push_back({g.home, g.scorerHome, g.rosterIndex, first});
      continue;
    }
    char buf[16];
    same->text += ", ";
    same->text += MatchStatistics::MinuteText(g, buf);
    if (g.scorerHome != g.home) {
      same->text += ' ';
      same->text += TextTable::Get("OwnGoal");
    }
  }
  std::string sides[2];
  for (const Line& l : lines) {
    std::string& side = sides[l.home ? 0 : 1];
    if (!side.empty()) side += '\n';
    side += l.text;
  }
  gui->UpdateLabelText(kLabelScorersHome, sides[0]);
  gui->UpdateLabelText(kLabelScorersAway, sides[1]);
}

}  // namespace game
