// The tournament screen's widget lists as the scene builder hands them to the game
// controller: complete, each entry its own widget, in the panel and the order the
// tournament code writes them (row r of group g at 4g + r, bracket slot k, league row r),
// and a layout that lacks rows says which.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiLayout.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/TournamentScreenWidgets.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"

namespace game {
namespace {

using namespace game::ids;

bool Under(const engine::Component* c, const engine::GameObject* ancestor) {
  for (const engine::Transform* t = c ? c->transform : nullptr; t; t = t->parent())
    if (t->gameObject == ancestor) return true;
  return false;
}

float Top(const engine::Component* c) {
  return c->gameObject->GetComponent<engine::RectTransform>()->CanvasRect().max.y;
}

TEST(TournamentScreen, TheSceneHandsEveryListCompleteInTheOrderTheTournamentWritesIt) {
  engine::Time::Reset();
  MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = BuildMatchScene(s); });
  scene.Build();
  for (const std::string& e : built.errors) ADD_FAILURE() << e;
  ASSERT_NE(built.gameController, nullptr);
  ASSERT_NE(built.guiManager, nullptr);
  const GameController& gc = *built.gameController;
  auto panel = [&](int id) { return built.guiManager->panelAnimators[static_cast<size_t>(id)]->gameObject; };

  struct List {
    const char* name;
    std::vector<const engine::Component*> items;
    size_t size;
    int panel;
  };
  auto of = [](const auto& v) { return std::vector<const engine::Component*>(v.begin(), v.end()); };
  const List lists[] = {
      {"LeaderboardTeamNames", of(gc.LeaderboardTeamNames), 32, kPanelGroupsPage},
      {"LeaderboardTeamPts", of(gc.LeaderboardTeamPts), 32, kPanelGroupsPage},
      {"LeaderboardTeamGb", of(gc.LeaderboardTeamGb), 32, kPanelGroupsPage},
      {"LeaderboardTeamOdds", of(gc.LeaderboardTeamOdds), 32, kPanelGroupsPage},
      {"LeaderboardTeamLogo", of(gc.LeaderboardTeamLogo), 32, kPanelGroupsPage},
      {"TournamentHomeTeams", of(gc.TournamentHomeTeams), 16, kPanelBracketPage},
      {"TournamentAwayTeams", of(gc.TournamentAwayTeams), 16, kPanelBracketPage},
      {"TournamentScores", of(gc.TournamentScores), 16, kPanelBracketPage},
      {"RRLeaderboardTeamNames", of(gc.RRLeaderboardTeamNames), 20, kPanelLeagueTable},
      {"RRLeaderboardTeamPts", of(gc.RRLeaderboardTeamPts), 20, kPanelLeagueTable},
      {"RRLeaderboardTeamGb", of(gc.RRLeaderboardTeamGb), 20, kPanelLeagueTable},
      {"RRLeaderboardTeamOdds", of(gc.RRLeaderboardTeamOdds), 20, kPanelLeagueTable},
      {"RRLeaderboardTeamLogo", of(gc.RRLeaderboardTeamLogo), 20, kPanelLeagueTable},
  };
  std::set<const engine::Component*> seen;
  for (const List& l : lists) {
    SCOPED_TRACE(l.name);
    ASSERT_EQ(l.items.size(), l.size);
    for (size_t i = 0; i < l.items.size(); ++i) {
      ASSERT_NE(l.items[i], nullptr) << i;
      EXPECT_TRUE(seen.insert(l.items[i]).second) << i << " is also in another list or slot";
      EXPECT_TRUE(Under(l.items[i], panel(l.panel))) << i << " lies outside panel " << l.panel;
    }
  }

  // Row r of group g sits in that group's table, its row r+1 below it; a row's name,
  // points, balance, chance and logo share one row.
  for (int g = 0; g < 8; ++g) {
    const engine::GameObject* table = panel(kPanelGroupsPage)->FindDeep(std::string("GroupTable") + "ABCDEFGH"[g]);
    ASSERT_NE(table, nullptr);
    for (int r = 0; r < 4; ++r) {
      const size_t i = static_cast<size_t>(4 * g + r);
      const engine::Transform* row = gc.LeaderboardTeamNames[i]->transform->parent();
      EXPECT_TRUE(Under(gc.LeaderboardTeamNames[i], table)) << "group " << g << " row " << r;
      for (const engine::Component* c : {static_cast<const engine::Component*>(gc.LeaderboardTeamPts[i]),
                                         static_cast<const engine::Component*>(gc.LeaderboardTeamGb[i]),
                                         static_cast<const engine::Component*>(gc.LeaderboardTeamOdds[i]),
                                         static_cast<const engine::Component*>(gc.LeaderboardTeamLogo[i])})
        EXPECT_EQ(c->transform->parent(), row) << "group " << g << " row " << r;
      if (r > 0) {
        EXPECT_LT(Top(gc.LeaderboardTeamNames[i]), Top(gc.LeaderboardTeamNames[i - 1]));
      }
    }
  }
  for (size_t r = 1; r < 20; ++r) EXPECT_LT(Top(gc.RRLeaderboardTeamNames[r]), Top(gc.RRLeaderboardTeamNames[r - 1]));
  for (size_t k = 0; k < 16; ++k) {
    EXPECT_EQ(gc.TournamentScores[k]->transform->parent(), gc.TournamentHomeTeams[k]->transform->parent()) << k;
    EXPECT_EQ(gc.TournamentScores[k]->transform->parent(), gc.TournamentAwayTeams[k]->transform->parent()) << k;
  }

  // The chances of reaching the last 16 .. the final belong to the cup screen; the
  // champion's chance to the frame, which the league shows too.
  ASSERT_EQ(gc.TournamentStageOdds.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    ASSERT_NE(gc.TournamentStageOdds[k], nullptr) << k;
    EXPECT_TRUE(Under(gc.TournamentStageOdds[k], panel(k < 4 ? kPanelCupTournament : kPanelTournamentFrame))) << k;
  }
  // An undecided slot and an unfilled row show the placeholder picture.
  EXPECT_EQ(gc.TournamentHomeTeams[15]->sprite, gc.knobSprite);
  EXPECT_EQ(gc.LeaderboardTeamLogo[0]->sprite, gc.knobSprite);
}

TEST(TournamentScreen, ALayoutWithoutSomeRowsNamesThemAndLeavesTheirSlotsEmpty) {
  // One group table with two of its rows, and no bracket, league or chances at all.
  constexpr const char* kLayout = R"({"panels": [{"type": "panel", "name": "P", "children": [
    {"type": "group", "name": "GroupTableA", "children": [
      {"type": "group", "name": "Row0", "children": [
        {"type": "image", "name": "RowLogo"}, {"type": "label", "name": "RowName"},
        {"type": "label", "name": "RowPts"}, {"type": "label", "name": "RowGb"},
        {"type": "label", "name": "RowOdds"}]},
      {"type": "group", "name": "Row1", "children": [{"type": "label", "name": "RowName"}]}]}]}]})";
  engine::Time::Reset();
  engine::Scene scene;
  scene.Build();
  engine::GameObject* root = scene.CreateObject("Canvas");
  root->AddComponent<engine::UiBindings>();
  engine::UiLayout layout;
  ASSERT_TRUE(engine::LoadUiLayoutText(scene, *root, kLayout, "test", layout).ok);
  auto gc = std::make_unique<GameController>();  // only its lists are used, outside any scene

  const std::vector<std::string> missing = WireTournamentScreen(*root, *gc);
  auto reported = [&](const std::string& what) {
    for (const std::string& m : missing)
      if (m.find(what) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(reported("GroupTableA/Row1/RowPts"));
  EXPECT_TRUE(reported("GroupTableA/Row2"));
  EXPECT_TRUE(reported("GroupTableB"));
  EXPECT_TRUE(reported("BracketSlot15"));
  EXPECT_TRUE(reported("LeagueRow19"));
  EXPECT_TRUE(reported("OddsChampion"));
  EXPECT_FALSE(reported("GroupTableA/Row0"));
  // The lists keep their full length, so writers index them safely; what is missing is null.
  ASSERT_EQ(gc->LeaderboardTeamNames.size(), 32u);
  EXPECT_NE(gc->LeaderboardTeamPts[0], nullptr);
  EXPECT_NE(gc->LeaderboardTeamNames[1], nullptr);
  EXPECT_EQ(gc->LeaderboardTeamPts[1], nullptr);
  EXPECT_EQ(gc->LeaderboardTeamNames[4], nullptr);
  EXPECT_EQ(gc->TournamentScores.size(), 16u);
  EXPECT_EQ(gc->RRLeaderboardTeamLogo.size(), 20u);
  EXPECT_EQ(gc->TournamentStageOdds.size(), 5u);
}

}  // namespace
}  // namespace game
