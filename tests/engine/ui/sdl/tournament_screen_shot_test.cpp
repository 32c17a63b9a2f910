// The tournament's screens as a player sees them, reached through the game's own
// operations on real stored results: the way in (entry menu, team choice, the pop-up
// before a saved tournament is replaced), the group page after two rounds, the bracket in the
// semi-final round, the league table of a 20-team table, the line-up before a match, the
// notice that the team is out and the champion's panel. Drawn for real offscreen at
// 1280x720 and 800x480: each screen's buttons take a tap at their centre, every row and
// bracket slot shows its flag (or the placeholder plate) and every name row has ink. The
// frames are saved as PNGs: kept in MATCHDAY_SHOTS_DIR when that is set, else written to a
// temporary folder that is removed again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/Texture.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/look/TeamLook.h"
#include "game/look/TextureGen.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "game/view/MiniFieldObject.h"
#include "support/ShotWindow.h"

namespace {

using namespace game::ids;

namespace fs = std::filesystem;

fs::path ShotsDir() {
  if (const char* env = std::getenv("MATCHDAY_SHOTS_DIR"); env && *env) return env;
  return fs::temp_directory_path() / ("matchday-tournament-" + std::to_string(getpid()));
}

std::string AssetsDir() {
  if (const char* env = std::getenv("MATCHDAY_ASSETS"); env && *env) return env;
  return MATCHDAY_ASSET_DIR;
}

// The 20-team table of the tests: the league.
std::string LeagueTeams() { return AssetsDir() + "/../tests/fixtures/teams20.json"; }

// Plays the rounds before `round` out as the game simulates them.
void Simulate(game::GameController& gc, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    gc.UpdateFinals2();
    gc.SimulateMatches(r);
  }
  gc.UpdateFinals2();
}

// A team that has no match in the round of 16 once the group stage is over.
int32_t EliminatedTeam(game::GameController& gc) { return gc.TeamsRanked(0).back().TeamID; }

using Step = std::function<void(game::GameController&, game::GUIManager&)>;

// A player's tap on a button of a shown panel, through its real binding.
Step Tap(int panel, const char* button) {
  return [panel, button](game::GameController&, game::GUIManager& gui) {
    gui.panelAnimators[static_cast<size_t>(panel)]->gameObject->FindDeep(button)->GetComponent<engine::Button>()->Click();
  };
}

struct Screen {
  const char* name;
  bool league;
  std::vector<Step> steps;  // each step runs once the one before has played out
  std::vector<std::pair<int, const char*>> buttons;  // panel id, button name: taps a player makes here
};

// Opens a tournament with team `team` (-1: the one eliminated from group A) after `rounds`
// simulated rounds.
Step Open(int32_t team, int rounds) {
  return [team, rounds](game::GameController& gc, game::GUIManager&) {
    gc.StartNewTournament();
    if (team >= 0) gc.SelectTournamentTeam(team);
    Simulate(gc, rounds);
    if (team < 0) gc.SelectTournamentTeam(EliminatedTeam(gc));
    gc.ContinueTournament();
  };
}

const Step kPlay = [](game::GameController& gc, game::GUIManager&) { gc.StartTournamentMatch(); };

const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      // The way in: the main menu's tournament button, START on a fresh store (the team
      // choice), and START over a saved tournament (the pop-up that asks first).
      {"entry", false, {Tap(2, "TournamentButton")}, {{9, "StartNewTournamentButton"}, {9, "BackButton"}}},
      {"team-choice", false, {Tap(2, "TournamentButton"), Tap(9, "StartNewTournamentButton")},
       {{7, "ContinueButton"}, {7, "BackButton"}, {7, "Team31"}}},
      {"replace-pop-up", false,
       {[](game::GameController& gc, game::GUIManager& gui) {
          gc.StartNewTournament();
          gc.CheckContinueTournamentButton();
          gui.DisableActivePanels();
          gui.EnablePanel(kPanelMainMenu);
        },
        Tap(2, "TournamentButton"), Tap(9, "StartNewTournamentButton")},
       {{8, "CancelButton"}, {8, "ConfirmButton"}}},
      {"groups", false, {Open(13, 2)},
       {{15, "GroupsButton"}, {15, "FinalsButton"}, {24, "ExitTournamentButton"}, {24, "PlayButton"}}},
      {"bracket", false, {Open(13, 5)}, {{15, "GroupsButton"}, {24, "PlayButton"}}},
      {"league", true, {Open(7, 6)}, {{24, "ExitTournamentButton"}, {24, "PlayButton"}}},
      {"pre-match", false, {Open(13, 1), kPlay},
       {{26, "StartMatchButton"}, {26, "BackButton"}, {26, "ChangeHomeKitButton"}, {26, "ChangeAwayKitButton"}}},
      // Out after the groups: play plays the rest out, the notice's CONTINUE shows the
      // final tables, and play again ends the tournament.
      {"knocked-out", false, {Open(-1, 3), kPlay}, {{25, "ContinueButton"}}},
      {"champion", false, {Open(-1, 3), kPlay, Tap(25, "ContinueButton"), kPlay},
       {{16, "ContinueButton"}, {16, "ExitButton"}}},
  };
  return screens;
}

struct Rgb {
  int r, g, b;
};

struct Frame {
  int w = 0, h = 0;
  const std::vector<uint8_t>* px = nullptr;  // RGBA, top row first
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {(*px)[i], (*px)[i + 1], (*px)[i + 2]};
  }
  template <class F>
  void Each(const engine::Rect& r, F f) const {
    for (int y = std::max(0, static_cast<int>(r.min.y) + 1); y < std::min(h, static_cast<int>(r.max.y) - 1); ++y)
      for (int x = std::max(0, static_cast<int>(r.min.x) + 1); x < std::min(w, static_cast<int>(r.max.x) - 1); ++x)
        f(At(x, y));
  }
  int Count(const engine::Rect& r, bool (*pass)(Rgb)) const {
    int n = 0;
    Each(r, [&](Rgb p) { n += pass(p); });
    return n;
  }
  // The widest difference of one channel between two pixels of the rectangle: a flag or
  // the plate has at least two colours; a picture that failed shows one flat colour.
  int Spread(const engine::Rect& r) const {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    Each(r, [&](Rgb p) {
      const int c[3] = {p.r, p.g, p.b};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    });
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  }
};

bool Ink(Rgb p) { return p.r > 170 && p.g > 170 && p.b > 170; }

using TournamentScreens = testsupport::InterfaceShotTest;

TEST_F(TournamentScreens, EveryScreenDrawsItsTablesAndTakesItsTaps) {
  const fs::path dir = ShotsDir();
  fs::create_directories(dir);
  // Every flag, as the game paints them after its first frame.
  for (const std::string& table : {game::TeamTablePath(), LeagueTeams()})
    for (const game::TeamLook& t : game::LoadTeamLooks(table))
      engine::TextureLibrary::Register("logo/" + t.id, game::texgen::Flag(t.flag, 64));

  std::vector<uint8_t> pixels;
  engine::UiDrawList list;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
    for (const Screen& screen : Screens()) {
      const std::string name = std::string(screen.name) + "-" + std::to_string(w) + "x" + std::to_string(h);
      SCOPED_TRACE(name);
      // A settings store of its own, in memory: a fresh tournament each time.
      engine::SettingsStore::UseFolderForInstance("");
      engine::Time::Reset();
      game::MatchSceneBuild built;
      game::MatchSceneOptions options;
      if (screen.league) options.teamsFile = LeagueTeams();
      engine::Scene scene([&](engine::Scene& s) { built = game::BuildMatchScene(s, options); });
      scene.Build();
      ASSERT_TRUE(built.ok);
      (void)game::WireMatchHud(scene);
      engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
      ASSERT_NE(canvas, nullptr);
      canvas->SetScreenSize(w, h);
      game::GameController& gc = *built.gameController;
      game::GUIManager& gui = *built.guiManager;
      for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f);
      for (const Step& step : screen.steps) {
        step(gc, gui);
        // The screen's opening sequence, the panels' animations and the odds coming in.
        for (int i = 0; i < 400; ++i) scene.Tick(1.f / 60.f);
      }

      for (auto [panel, button] : screen.buttons) {
        ASSERT_TRUE(gui.IsPanelActive(panel)) << "panel " << panel << " is shown";
        engine::GameObject* o = gui.panelAnimators[static_cast<size_t>(panel)]->gameObject->FindDeep(button);
        ASSERT_NE(o, nullptr) << button;
        ASSERT_TRUE(o->activeInHierarchy()) << button << " is shown";
        engine::Vec2 centre = o->GetComponent<engine::RectTransform>()->CanvasRect().center();
        EXPECT_EQ(canvas->ButtonAt(centre), o->GetComponent<engine::Button>()) << button << " takes a tap at its centre";
      }

      renderer.Render(scene, w, h);
      engine::BuildUiDrawList(*canvas, list);
      ui.Render(list, w, h);
      ASSERT_TRUE(renderer.ReadPixels(w, h, pixels));
      EXPECT_TRUE(engine::WritePng((dir / (name + ".png")).string(), w, h, pixels));
      const Frame frame{w, h, &pixels};

      // Rows and slots on show: a flag or the plate in each logo, ink in each name.
      std::vector<engine::Image*> logos;
      std::vector<engine::Text*> names;
      if (gui.IsPanelActive(kPanelGroupsPage)) {
        logos = gc.LeaderboardTeamLogo;
        names = gc.LeaderboardTeamNames;
      }
      if (gui.IsPanelActive(kPanelBracketPage)) {
        logos = gc.TournamentHomeTeams;
        logos.insert(logos.end(), gc.TournamentAwayTeams.begin(), gc.TournamentAwayTeams.end());
      }
      if (gui.IsPanelActive(kPanelLeagueTable)) {
        logos = gc.RRLeaderboardTeamLogo;
        names = gc.RRLeaderboardTeamNames;
      }
      for (size_t i = 0; i < logos.size(); ++i) {
        const engine::Rect r = logos[i]->gameObject->GetComponent<engine::RectTransform>()->PixelRect();
        EXPECT_GT(frame.Spread(r), 80) << "logo " << i << " (" << logos[i]->sprite << ") is not drawn";
      }
      for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(names[i]->text.empty()) << "row " << i;
        const engine::Rect r = names[i]->gameObject->GetComponent<engine::RectTransform>()->PixelRect();
        EXPECT_GT(frame.Count(r, Ink), 6) << "row " << i << " (" << names[i]->text << ") shows no name";
      }
    }
  }
  if (std::getenv("MATCHDAY_SHOTS_DIR")) std::printf("tournament screenshots in %s\n", dir.c_str());
  else fs::remove_all(dir);
}

}  // namespace
