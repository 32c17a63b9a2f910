// The champion's trophy ceremony as the window draws it: the dressed match scene, the
// winners on their celebration spots, the captain lifting the trophy. Every figure that is
// drawn must be posed by its animator (a skinned figure without one stands in its rest
// pose, arms out), and the frames are saved as PNGs: kept in MATCHDAY_SHOTS_DIR when that
// is set, else written to a temporary folder that is removed again.
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "apps/matchday/Replay.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GameController.h"
#include "game/flow/GUIManager.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "support/ShotWindow.h"

namespace {

namespace fs = std::filesystem;

fs::path ShotsDir() {
  if (const char* env = std::getenv("MATCHDAY_SHOTS_DIR"); env && *env) return env;
  return fs::temp_directory_path() / ("matchday-ceremony-" + std::to_string(getpid()));
}

// The animator that poses a skinned renderer, as the renderer finds it.
const engine::Animator* PoseSourceOf(const engine::MeshRenderer& r) {
  const engine::Animator* a = r.poseSource;
  for (const engine::GameObject* g = r.gameObject; !a && g; g = g->parent()) a = g->GetComponent<engine::Animator>();
  return a;
}

using CeremonyShots = testsupport::InterfaceShotTest;

TEST_F(CeremonyShots, EveryFigureOfTheTrophyCeremonyIsPosedByItsAnimator) {
  const fs::path dir = ShotsDir();
  fs::create_directories(dir);
  std::vector<uint8_t> pixels;
  engine::UiDrawList list;
  const auto looks = matchday::LoadLooksForPlay();
  constexpr int w = 1280, h = 720;
  engine::Time::Reset();
  engine::Random::Seed(5);
  game::MatchSceneBuild built;
  engine::Scene scene([&built](engine::Scene& s) { built = game::BuildMatchScene(s); });
  scene.Build();
  ASSERT_TRUE(built.ok);
  matchday::DressForPlay(scene, looks, 0, 5);
  engine::Canvas* canvas = scene.FindComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  canvas->SetScreenSize(w, h);
  game::MatchController& mc = *built.matchController;
  built.gameController->CurrentHomeTeamID = 0;
  if (built.guiManager) built.guiManager->DisableActivePanels();
  mc.StartSequence(mc.CelebrationInit(true), "CelebrationInit");

  std::vector<engine::MeshRenderer*> renderers;
  int shot = 0;
  for (int frame = 1; frame <= 6 * 60; ++frame) {
    scene.Tick(1.f / 60.f);
    if (frame % 90 != 0) continue;
    SCOPED_TRACE("ceremony at " + std::to_string(frame / 60.f) + " s");
    renderers.clear();
    scene.FindComponents(renderers);
    int posedFigures = 0;
    for (const engine::MeshRenderer* r : renderers) {
      if (!r->mesh || !r->mesh->skinned || !r->enabled() || !r->gameObject->activeInHierarchy()) continue;
      const engine::Animator* a = PoseSourceOf(*r);
      ASSERT_NE(a, nullptr) << r->gameObject->name << " is drawn in its rest pose: no animator poses it";
      EXPECT_FALSE(a->CurrentClipName().empty()) << r->gameObject->name << " plays no clip";
      ++posedFigures;
    }
    EXPECT_GE(posedFigures, 22) << "both sides stand in the ceremony";

    renderer.Render(scene, w, h);
    engine::BuildUiDrawList(*canvas, list);
    ui.Render(list, w, h);
    ASSERT_TRUE(renderer.ReadPixels(w, h, pixels));
    const fs::path file = dir / ("ceremony-" + std::to_string(shot++) + ".png");
    EXPECT_TRUE(engine::WritePng(file.string(), w, h, pixels)) << file;
  }
  if (std::getenv("MATCHDAY_SHOTS_DIR")) {
    std::printf("ceremony screenshots in %s\n", dir.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
}

}  // namespace
