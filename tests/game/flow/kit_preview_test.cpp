// The kit previews of the team choice on the real match scene: while the quick-match menu
// is up the camera holds its menu view and each side's preview figure stands, in the
// side's kit, inside its figure area of the layout at every window shape; the match
// intro takes the camera back and the figures leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBindings.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/flow/KitPreviewStage.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/SmoothFollow.h"

namespace game {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;
constexpr int kPanelQuickMatch = 6;

class KitPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Time::Reset();
    engine::Random::Seed(11);
    scene_ = std::make_unique<engine::Scene>([this](engine::Scene& s) { built_ = BuildMatchScene(s); });
    scene_->Build();
    ASSERT_TRUE(built_.ok);
    gc = built_.gameController;
    gui = built_.guiManager;
    stage = scene_->FindComponent<KitPreviewStage>(true);
    ASSERT_NE(stage, nullptr);
    canvas = scene_->FindComponent<engine::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
  }
  void Run(float seconds) {
    for (float t = 0.f; t < seconds; t += kFrame) scene_->Tick(kFrame);
  }
  // The main menu's quick-match button, as the player presses it.
  void OpenQuickMatch() {
    engine::GameObject* button = gui->panelAnimators[2]->gameObject->Find("QuickMatchButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
    Run(0.1f);
  }
  engine::GameObject* Slot(bool home) const { return home ? stage->homeSlot : stage->awaySlot; }
  engine::Animator* Figure(bool home) const { return Slot(home)->GetComponentInChildren<engine::Animator>(true); }
  engine::RectTransform* Area(bool home) const {
    engine::GameObject* a = gui->panelAnimators[kPanelQuickMatch]->gameObject->FindDeep(
        home ? KitPreviewStage::kHomeAreaName : KitPreviewStage::kAwayAreaName);
    return a ? a->GetComponent<engine::RectTransform>() : nullptr;
  }
  // Window pixels (top-left origin) of a world point seen by the main camera.
  Vec2 ToPixels(const Vec3& p) const {
    const engine::Camera* cam = engine::Camera::Main(*scene_);
    const Vec2 screen = canvas->screenSize();
    const engine::Vec4 clip = cam->ProjectionMatrix(screen.x / screen.y) * cam->ViewMatrix() * engine::Vec4(p, 1.f);
    const Vec2 ndc(clip.x / clip.w, clip.y / clip.w);
    return {(ndc.x + 1.f) * 0.5f * screen.x, (1.f - ndc.y) * 0.5f * screen.y};
  }
  // Feet and top of the head of a preview figure, in window pixels.
  void FigureOnScreen(bool home, Vec2& feet, Vec2& head) const {
    engine::Animator* body = Figure(home);
    feet = ToPixels(body->transform->position());
    head = ToPixels(body->transform->TransformPoint(Vec3(0.f, KitPreviewStage::kFigureStature, 0.f)));
  }

  std::unique_ptr<engine::Scene> scene_;
  MatchSceneBuild built_;
  GameController* gc = nullptr;
  GUIManager* gui = nullptr;
  KitPreviewStage* stage = nullptr;
  engine::Canvas* canvas = nullptr;
};

TEST_F(KitPreviewTest, FiguresStandInsideTheirAreasInTheMenuViewAtEveryWindowShape) {
  Run(0.2f);
  // The main menu lies over the stadium in the menu view; no figure shows there.
  ASSERT_GE(stage->menuCameraView, 0);
  EXPECT_EQ(built_.camera->positionID, stage->menuCameraView);
  EXPECT_FALSE(gui->IsPanelActive(0)) << "the start-up curtain is lifted off the 3D view";
  EXPECT_FALSE(Slot(true)->activeInHierarchy());
  EXPECT_FALSE(Slot(false)->activeInHierarchy());

  OpenQuickMatch();
  ASSERT_TRUE(gui->IsPanelActive(kPanelQuickMatch));
  // 16:9, 19.5:9, 4:3, a small 5:3 phone and a tall window.
  for (auto [w, h] : {std::pair{1280, 720}, std::pair{2340, 1080}, std::pair{1024, 768}, std::pair{800, 480},
                      std::pair{720, 720}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    canvas->SetScreenSize(w, h);
    Run(0.05f);
    for (bool home : {true, false}) {
      SCOPED_TRACE(home ? "home" : "away");
      ASSERT_TRUE(Slot(home)->activeInHierarchy());
      const engine::Rect area = Area(home)->PixelRect();
      Vec2 feet, head;
      FigureOnScreen(home, feet, head);
      const float tolerance = 0.02f * static_cast<float>(h);
      EXPECT_NEAR(feet.x, area.center().x, tolerance);
      EXPECT_NEAR(feet.y, area.max.y, tolerance) << "feet on the area's bottom edge";
      EXPECT_GE(head.y, area.min.y - tolerance) << "head inside the area";
      EXPECT_GT(feet.y - head.y, 0.75f * area.height()) << "the figure fills its area";
      // On the grass, in front of the camera.
      EXPECT_NEAR(Figure(home)->transform->position().y, 0.f, 0.01f);
    }
  }
}

}  // namespace
}  // namespace game
