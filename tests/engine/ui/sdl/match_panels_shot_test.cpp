// The match panels as a player sees them: the real match scene with its interface in
// each state of a match (play, pause, half time, full time after a shoot-out, a shoot-out
// aim), drawn for real offscreen at 1280x720 and 800x480. Each state's buttons take a
// tap at their centre (nothing lies on top of them), and the frames are drawn and
// saved as PNGs: kept in MATCHDAY_SHOTS_DIR when that is set, else written to a
// temporary folder that is removed again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/sdl/Window.h"
#include "engine/render/sdl/GLRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/sdl/UiRenderer.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "game/view/MiniFieldObject.h"
#include "support/ShotWindow.h"

namespace {

using namespace game::ids;

namespace fs = std::filesystem;

// The process id in the fallback name gives each run its own folder, so two runs at once neither
// overwrite nor delete each other's pictures.
fs::path ShotsDir() {
  if (const char* env = std::getenv("MATCHDAY_SHOTS_DIR"); env && *env) return env;
  return fs::temp_directory_path() / ("matchday-panels-" + std::to_string(getpid()));
}

// One row of the table the test walks. The name also goes into the PNG's file name, so it must be
// unique and hold only characters a file name allows. The enter function runs on a freshly built
// scene each time, so it has nothing to undo from the state before.
struct State {
  const char* name;
  std::function<void(game::GUIManager&, game::MatchController&, game::GameController&)> enter;
  std::vector<const char*> buttons;  // the controls a player taps in this state
};

void Scores(game::GUIManager& gui) {
  gui.UpdateLabelText(kLabelBoardHomeName, "South Africa");
  gui.UpdateLabelText(kLabelBoardAwayName, "Switzerland");
  gui.UpdateLabelText(kLabelIntroHome, "South Africa");
  gui.UpdateLabelText(kLabelIntroAway, "Switzerland");
  gui.UpdateLabelText(kLabelClock, "38:40");
  gui.UpdateLabelText(kLabelHalf, "2");
  // Ids 11 and 13 get a one-digit number, 12 and 14 a two-digit one, so both widths appear in the
  // pictures.
  for (int id : {11, 13}) gui.UpdateLabelText(id, "2");
  for (int id : {12, 14}) gui.UpdateLabelText(id, "10");
}

// The table is built on the first call and shared afterwards. Its functions capture nothing and
// take the scene's objects as arguments, because those objects are new for every picture.
const std::vector<State>& States() {
  static const std::vector<State> states = {
      {"play",
       [](game::GUIManager& gui, game::MatchController&, game::GameController&) {
         gui.EnablePanel(kPanelScoreboard);
         gui.UpdateLabelText(kLabelShootTackle, "TACKLE");
         gui.UpdateLabelText(kLabelRunPress, "PRESS");
         gui.UpdateLabelText(kLabelPassChange, "CHANGE");
       },
       {"ShootButton", "SpeedButton", "PassButton", "PauseButton"}},
      {"pause",
       [](game::GUIManager& gui, game::MatchController& mc, game::GameController&) {
         gui.EnablePanel(kPanelScoreboard);
         // The pause is entered through the match controller's own click handler, so the buttons
         // checked are those that handler brings up.
         mc.ButtonPauseClick();
       },
       {"ResumeButton", "RestartButton", "ExitGameButton"}},
      {"half-time",
       [](game::GUIManager& gui, game::MatchController& mc, game::GameController&) {
         mc.StopMatch();
         // Clearing comes before the EnablePanel call below; the other way round, the result panel
         // would be cleared as well.
         gui.DisableActivePanels();
         gui.UpdateLabelText(kLabelResultCaption, "Half   Time");
         // Half time and full time share kPanelResult, so each sets both of these objects
         // explicitly: here the penalty row is off and the second-half object on, at full time the
         // reverse.
         gui.objects[kObjectPenaltyRow]->SetActive(false);
         gui.objects[kObjectSecondHalf]->SetActive(true);
         gui.EnablePanel(kPanelResult);
       },
       {"SecondHalfButton"}},
      {"full-time-after-penalties",
       [](game::GUIManager& gui, game::MatchController& mc, game::GameController&) {
         mc.StopMatch();
         gui.DisableActivePanels();
         gui.UpdateLabelText(kLabelResultCaption, "End   Match");
         gui.UpdateLabelText(kLabelPenaltyHome, "4");
         gui.UpdateLabelText(kLabelPenaltyAway, "5");
         gui.objects[kObjectPenaltyRow]->SetActive(true);
         // With the second-half object off, this state lists no buttons: the tap loop has nothing
         // to check and only the picture is made.
         gui.objects[kObjectSecondHalf]->SetActive(false);
         gui.EnablePanel(kPanelResult);
       },
       {}},
      {"shoot-out-aim",
       [](game::GUIManager& gui, game::MatchController& mc, game::GameController&) {
         mc.StopMatch();
         gui.DisableActivePanels();
         const engine::Vec4 white{1.f}, green{0.f, 1.f, 0.f, 1.f}, red{1.f, 0.f, 0.f, 1.f};
         const engine::Vec4 marks[10] = {green, red, green, green, white, white, white, white, white, white};
         // The ten marks go to consecutive images: marks[0] colours images[19] and marks[9]
         // colours images[28]. The array's length, the loop bound and the offset must change
         // together.
         for (int i = 0; i < 10; ++i) gui.images[static_cast<size_t>(19 + i)]->color = marks[i];
         gui.EnablePanel(kPanelShootOut);
         gui.EnablePanel(kPanelPenaltyAim);
       },
       {"AimLeftButton", "AimCenterButton", "AimRightButton"}},
  };
  return states;
}

using MatchPanels = testsupport::InterfaceShotTest;

// Two window sizes times five states give ten pictures, each from its own scene, so no state
// inherits panels or labels from another.
TEST_F(MatchPanels, EveryStateDrawsAndItsButtonsTakeATapAtTheirCentre) {
  const fs::path dir = ShotsDir();
  fs::create_directories(dir);
  std::vector<uint8_t> pixels;
  engine::UiDrawList list;
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{800, 480}}) {
    for (const State& state : States()) {
      SCOPED_TRACE(std::string(state.name) + " at " + std::to_string(w) + "x" + std::to_string(h));
      engine::Time::Reset();
      // The scene's callback fills this through a reference, so it is declared before the scene
      // and outlives it. Its pointers belong to this pass of the loop only.
      game::MatchSceneBuild built;
      engine::Scene scene([&built](engine::Scene& s) { built = game::BuildMatchScene(s); });
      scene.Build();
      ASSERT_TRUE(built.ok);
      game::WireMatchHud(scene);
      game::StartOpenPlay(*built.matchController);
      game::GUIManager& gui = *built.guiManager;
      Scores(gui);
      // Sixty ticks of 1/60 s let one second of play pass before the state is entered.
      for (int i = 0; i < 60; ++i) scene.Tick(1.f / 60.f);
      state.enter(gui, *built.matchController, *built.gameController);
      for (int i = 0; i < 60; ++i) scene.Tick(1.f / 60.f);  // panels finish their show animation
      engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
      ASSERT_NE(canvas, nullptr);
      // The size must be set before the tap checks, so that they use the same layout as the
      // picture drawn below.
      canvas->SetScreenSize(w, h);

      for (const char* name : state.buttons) {
        engine::GameObject* o = scene.Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name << " is shown";
        engine::Vec2 centre = o->GetComponent<engine::RectTransform>()->CanvasRect().center();
        // Comparing pointers catches a different button on top as well as none at all. Being an
        // EXPECT, a miss still lets the other buttons be checked and the picture be saved.
        EXPECT_EQ(canvas->ButtonAt(centre), o->GetComponent<engine::Button>()) << name << " takes a tap at its centre";
      }

      // The scene is drawn first and the interface over it; the pixels are read only after both.
      renderer.Render(scene, w, h);
      engine::BuildUiDrawList(*canvas, list);
      ui.Render(list, w, h);
      ASSERT_TRUE(renderer.ReadPixels(w, h, pixels));
      // For example, the first picture is play-1280x720.png.
      const fs::path file = dir / (std::string(state.name) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
      EXPECT_TRUE(engine::WritePng(file.string(), w, h, pixels)) << file;
    }
  }
  if (std::getenv("MATCHDAY_SHOTS_DIR")) {
    std::printf("match panel screenshots in %s\n", dir.c_str());
  } else {
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing, so leftover files do not
    // fail the test.
    fs::remove_all(dir, ec);
  }
}

}  // namespace
