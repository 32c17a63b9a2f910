// The screens a player sees in each of the thirteen languages, drawn for real offscreen
// at 800x480 and 1280x720: main menu, team choice, pause, half time, tournament screen,
// settings and the advert card. The language is switched through the settings menu's
// picker on a running scene, so the shots also show that switching reaches every text
// at once. PNGs are kept in MATCHDAY_SHOTS_DIR when set (to look at), else removed.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/UiBindings.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"
#include "game/ads/Adverts.h"
#include "game/ads/LocalAdvertisingProvider.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/lang/TextTable.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "game/view/MiniFieldObject.h"

namespace {

using namespace game::ids;

namespace fs = std::filesystem;

// One screen to photograph: the name becomes part of the file name, and enter brings the running
// scene to that screen. It expects the panels of the screen before to be switched off already.
struct Screen {
  const char* name;
  std::function<void(engine::Scene&, game::GUIManager&, game::GameController&, game::MatchController&)> enter;
};

// Built once, at the first call, and then reused for every language. Anything that depends on the
// language must therefore be fetched inside the lambdas, which run anew at each visit.
const std::vector<Screen>& Screens() {
  static const std::vector<Screen> screens = {
      {"main-menu", [](engine::Scene&, game::GUIManager& gui, game::GameController&, game::MatchController&) {
         gui.EnablePanel(kPanelMenuBackdrop);
         gui.EnablePanel(kPanelMainMenu);
       }},
      {"team-choice", [](engine::Scene&, game::GUIManager& gui, game::GameController& gc, game::MatchController&) {
         gui.EnablePanel(kPanelMenuBackdrop);
         gui.EnablePanel(kPanelQuickMatchMenu);
         gc.SelectQuickMatchHomeTeam(29);  // the longest names
         gc.SelectQuickMatchAwayTeam(22);
       }},
      {"pause", [](engine::Scene&, game::GUIManager& gui, game::GameController& gc, game::MatchController& mc) {
         // No match is started here, so the scoreboard names are written by hand before the panels
         // are shown.
         gui.UpdateLabelText(kLabelBoardHomeName, gc.TeamDisplayName(29));
         gui.UpdateLabelText(kLabelBoardAwayName, gc.TeamDisplayName(22));
         gui.EnablePanel(kPanelScoreboard);
         gui.EnablePanel(kPanelMatchControls);
         mc.UpdateTextCommandButtons();
         gui.EnablePanel(kPanelPause);
       }},
      {"half-time", [](engine::Scene&, game::GUIManager& gui, game::GameController&, game::MatchController&) {
         // Looked up on entering, so the caption comes in the language chosen just before.
         gui.UpdateLabelText(kLabelResultCaption, game::TextTable::Get("HalfTime"));
         gui.objects[kObjectPenaltyRow]->SetActive(false);
         gui.objects[kObjectSecondHalf]->SetActive(true);
         gui.EnablePanel(kPanelResult);
       }},
      {"tournament", [](engine::Scene&, game::GUIManager& gui, game::GameController& gc, game::MatchController&) {
         gui.UpdateLabelText(kLabelCupTeamName, gc.TeamDisplayName(29));
         gui.EnablePanel(kPanelMenuBackdrop);
         gui.EnablePanel(kPanelCupTournament);
         gui.EnablePanel(kPanelGroupsPage);
         gui.EnablePanel(kPanelTournamentFrame);
       }},
      {"settings", [](engine::Scene& s, game::GUIManager& gui, game::GameController&, game::MatchController&) {
         gui.EnablePanel(kPanelMenuBackdrop);
         gui.EnablePanel(kPanelSettings);
         // Runs the operation by its registered name, the way a layout button calls it, after the
         // panel has been enabled.
         engine::UiBindings::Of(s)->Invoke("RefreshSettings");
       }},
      {"advert-card", [](engine::Scene& s, game::GUIManager& gui, game::GameController&, game::MatchController&) {
         gui.EnablePanel(kPanelMenuBackdrop);
         gui.EnablePanel(kPanelMainMenu);
         // The card may be inactive at this point, so the search starts from a lookup that also
         // covers inactive objects.
         engine::GameObject* card = s.FindIncludingInactive("Canvas")->FindDeep("AdCard");
         // Goes straight to the shown state, so the picture does not depend on how far an
         // animation has run.
         card->GetComponent<engine::PanelAnimator>()->SnapTo(true);
         card->SetActive(true);
         card->FindDeep("AdCloseButton")->SetActive(true);
       }},
  };
  return screens;
}

// Holds one hidden window for the whole suite. It is either open, or null with the reason in
// error_, and the test skips itself in the second case.
class LanguageShots : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // A window that is open, or an attempt that already failed, is not tried again.
    if (window_ || !error_.empty()) return;
    // The last argument 0 keeps a video driver the caller has already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions o;
    o.width = 1280;
    o.height = 720;
    o.hidden = true;
    o.vsync = false;
    window_ = new engine::Window;
    if (!window_->Open(o, error_)) {
      delete window_;
      window_ = nullptr;
    }
  }
  static engine::Window* window_;  // open to the end of the run (see the match panel shots)
  static std::string error_;
};
engine::Window* LanguageShots::window_ = nullptr;
std::string LanguageShots::error_;

TEST_F(LanguageShots, EveryScreenDrawsInEveryLanguageAtBothSizes) {
  // A machine without a usable GL window gives a skip with the reason, not a failure.
  if (!window_) GTEST_SKIP() << "no GL window here: " << error_;
  engine::SettingsStore::UseFolderForInstance("");
  engine::GLRenderer renderer;
  engine::UiRenderer ui;
  std::string error;
  // Both renderers need the GL context of the open window, so they are set up only after the check
  // above.
  ASSERT_TRUE(renderer.Init(window_->isGles(), error)) << error;
  ASSERT_TRUE(ui.Init(window_->isGles(), error)) << error;
  const char* kept = std::getenv("MATCHDAY_SHOTS_DIR");
  // A variable that is set but empty counts as not set; the frames then go to a folder named after
  // the process id.
  const fs::path dir = kept && *kept ? fs::path(kept) : fs::temp_directory_path() / ("matchday-lang-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::vector<uint8_t> pixels;
  engine::UiDrawList list;
  engine::Time::Reset();
  game::MatchSceneBuild built;
  // The callback fills built while the scene is being built, so its pointers can be used only
  // after Build and the check of ok. It is declared before the scene and so outlives the reference
  // held here.
  engine::Scene scene([&built](engine::Scene& s) {
    built = game::BuildMatchScene(s);
    game::CreateAdverts(s, game::CreateLocalAdverts(s));
  });
  scene.Build();
  ASSERT_TRUE(built.ok);
  game::WireMatchHud(scene);
  game::GUIManager& gui = *built.guiManager;
  engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  // One scene serves every language in turn, so a text that a switch failed to reach would still
  // show the language before. Seven screens at two sizes make 14 pictures a language.
  for (int l = 0; l < game::kLanguageCount; ++l) {
    const std::string code(game::LanguageCode(static_cast<game::Language>(l)));
    engine::UiBindings::Of(scene)->Invoke("ChooseLanguage", l);
    for (const Screen& screen : Screens()) {
      gui.DisableActivePanels();
      // 150 ticks of 1/60 s are 2.5 s of scene time.
      for (int i = 0; i < 150; ++i) scene.Tick(1.f / 60.f);  // hidden panels switch off
      // The advert screen switches its card on directly, so the card is also switched off directly
      // here; otherwise it could cover the screens of the next language.
      if (engine::GameObject* card = scene.FindIncludingInactive("Canvas")->FindDeep("AdCard")) card->SetActive(false);
      screen.enter(scene, gui, *built.gameController, *built.matchController);
      // 30 ticks, half a second of scene time.
      for (int i = 0; i < 30; ++i) scene.Tick(1.f / 60.f);  // panels finish their show animation
      for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
        SCOPED_TRACE(code + " " + screen.name + " at " + std::to_string(w) + "x" + std::to_string(h));
        canvas->SetScreenSize(w, h);
        scene.Tick(1.f / 60.f);  // the banner takes its size in dp on the new screen
        renderer.Render(scene, w, h);
        // The interface is drawn after the scene, so it lies on top, and the pixels are read back
        // before the next picture replaces them.
        engine::BuildUiDrawList(*canvas, list);
        ui.Render(list, w, h);
        ASSERT_TRUE(renderer.ReadPixels(w, h, pixels));
        const fs::path file = dir / (code + "-" + screen.name + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
        EXPECT_TRUE(engine::WritePng(file.string(), w, h, pixels)) << file;
      }
    }
  }
  // Asked once at the end, after every text in every language has been drawn.
  EXPECT_FALSE(ui.fontMissing());
  if (kept && *kept) {
    std::printf("language screenshots in %s\n", dir.c_str());
  } else {
    // With an error code the removal reports trouble without throwing, so leftover files cannot
    // fail the test.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // The renderers are shut down by hand while the window, which stays open, still provides their
  // GL context.
  ui.Shutdown();
  renderer.Shutdown();
}

}  // namespace
