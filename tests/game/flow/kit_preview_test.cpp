// The kit previews of the team choice on the real match scene: while the quick-match menu
// is up the camera holds its menu view and each side's preview figure stands, in the
// side's kit, inside its figure area of the layout at every window shape; the match
// intro takes the camera back and the figures leave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
#include "game/flow/PlayerDataObject.h"
#include "game/flow/TeamDataObject.h"
#include "game/match/MatchController.h"
#include "game/scene/MatchScene.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {
namespace {

using namespace game::ids;

using engine::Vec2;
using engine::Vec3;

constexpr float kFrame = 1.f / 60.f;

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
    engine::GameObject* a = gui->panelAnimators[kPanelQuickMatchMenu]->gameObject->FindDeep(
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
  ASSERT_TRUE(gui->IsPanelActive(kPanelQuickMatchMenu));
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
      // Nothing of the team choice that a player reads or presses lies over the figure.
      std::vector<engine::RectTransform*> parts;
      gui->panelAnimators[kPanelQuickMatchMenu]->gameObject->GetComponentsInChildren(parts, false);
      for (engine::RectTransform* part : parts) {
        const bool readOrPressed = part->gameObject->GetComponent<engine::Text>() ||
                                   part->gameObject->GetComponent<engine::Button>();
        if (!readOrPressed) continue;
        const engine::Rect r = part->PixelRect();
        const bool overlap = r.min.x < area.max.x && area.min.x < r.max.x && r.min.y < area.max.y && area.min.y < r.max.y;
        EXPECT_FALSE(overlap) << part->gameObject->name << " lies over the figure";
      }
    }
  }
}

TEST_F(KitPreviewTest, FiguresWearTheChosenKitAndTheKitButtonsSwitchIt) {
  OpenQuickMatch();
  gc->SelectQuickMatchHomeTeam(3);
  gc->SelectQuickMatchAwayTeam(5);
  Run(0.05f);
  engine::GameObject* menu = gui->panelAnimators[kPanelQuickMatchMenu]->gameObject;
  struct Side {
    bool home;
    int team;
    const char* kitButton;
  };
  for (const Side side : {Side{true, 3, "ButtoButtonChangeHomeKitnBackButton"}, Side{false, 5, "ChangeAwayKitButton"}}) {
    SCOPED_TRACE(side.home ? "home" : "away");
    const TeamDataObject& team = *gc->TeamDataObjects[static_cast<size_t>(side.team)];
    const auto& kit = side.home ? gc->HomeTeamMaterials : gc->AwayTeamMaterials;
    const auto& skin = side.home ? gc->HomeBodyMaterial : gc->AwayBodyMaterial;
    const auto& hair = side.home ? gc->HomeHairMaterial : gc->AwayHairMaterial;
    ASSERT_TRUE(Slot(side.home)->activeInHierarchy());
    const auto* body = Figure(side.home)->gameObject->GetComponent<engine::MeshRenderer>();
    ASSERT_GE(body->materials.size(), 4u);
    // Skin, kit and eyebrows are the side's shared preview materials.
    EXPECT_EQ(body->materials[0], skin);
    EXPECT_EQ(body->materials[2], kit[0]);
    EXPECT_EQ(body->materials[3], hair);
    EXPECT_EQ(skin->mainTexture,
              gc->PlayerBodyType0Materials[static_cast<size_t>(team.Captain()->PlayerSkinColor)]->mainTexture);
    EXPECT_EQ(kit[0]->mainTexture, team.TeamJerseyHomeSprite);
    // The side's kit button, pressed as the player does, swaps what the figure wears.
    engine::GameObject* button = menu->FindDeep(side.kitButton);
    ASSERT_NE(button, nullptr);
    button->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(body->materials[2], kit[0]);
    EXPECT_EQ(kit[0]->mainTexture, team.TeamJerseyAwaySprite);
    button->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(kit[0]->mainTexture, team.TeamJerseyHomeSprite);
    // Every visible hair shape is in the side's preview hair colour.
    int hairShown = 0;
    for (const auto* r : Slot(side.home)->GetComponentsInChildren<engine::MeshRenderer>(false))
      if (r != body && r->gameObject->parent() && r->gameObject->parent()->layer == layers::kHairParent) {
        ++hairShown;
        EXPECT_EQ(r->sharedMaterial(), hair);
      }
    EXPECT_EQ(hairShown, 1);
  }
}

TEST_F(KitPreviewTest, TheIntroTakesTheCameraBackAndClearsTheMenuAtOnce) {
  OpenQuickMatch();
  ASSERT_EQ(built_.camera->positionID, stage->menuCameraView);
  engine::PanelAnimator* menu = gui->panelAnimators[kPanelQuickMatchMenu];
  engine::GameObject* start = menu->gameObject->FindDeep("StartMatchButton");
  ASSERT_NE(start, nullptr);
  start->GetComponent<engine::Button>()->Click();
  // The team choice does not fade under the intro's translucent panel: it is gone at
  // once, over the curtain, while the intro comes up on top.
  EXPECT_EQ(menu->alpha(), 0.f);
  EXPECT_EQ(gui->panelAnimators[1]->alpha(), 0.f) << "the menu backdrop goes with it";
  EXPECT_TRUE(gui->IsPanelActive(0));
  EXPECT_TRUE(gui->IsPanelActive(12));
  Run(0.1f);
  EXPECT_EQ(built_.camera->positionID, 9) << "the intro's first view, as before";
  EXPECT_FALSE(Slot(true)->activeInHierarchy());
  EXPECT_FALSE(Slot(false)->activeInHierarchy());
  // Through the whole intro the menu view never comes back; play starts in the follow view.
  bool menuViewSeen = false;
  for (float t = 0.f; t < 40.f && !built_.matchController->PlayingMatch; t += kFrame) {
    scene_->Tick(kFrame);
    menuViewSeen |= built_.camera->positionID == stage->menuCameraView;
  }
  ASSERT_TRUE(built_.matchController->PlayingMatch);
  EXPECT_FALSE(menuViewSeen);
  EXPECT_EQ(built_.camera->positionID, SmoothFollow::kViewFollow);
  // The follow view keeps the height, depth and angle the camera started the run with.
  const Vec3 at = built_.camera->transform->position();
  EXPECT_FLOAT_EQ(at.y, built_.camera->initialPosition.y);
  EXPECT_FLOAT_EQ(at.z, built_.camera->initialPosition.z);
  EXPECT_NEAR(engine::AngleDeg(built_.camera->transform->forward(), built_.camera->initialRotation * engine::Forward()),
              0.f, 0.01f);
}

TEST_F(KitPreviewTest, FullTimeReturnsToTheTeamChoiceInTheMenuView) {
  OpenQuickMatch();
  // The menu never holds the camera against the match: a view set while it is up stays.
  built_.camera->positionID = 7;
  Run(0.1f);
  EXPECT_EQ(built_.camera->positionID, 7);
  EXPECT_FALSE(Slot(true)->activeInHierarchy()) << "figures stand only in the menu view";
  gui->DisableActivePanels();
  Run(2.5f);
  // Full time of a quick match that was won: the result, then back to the team choice.
  gc->MatchHalf = 2;
  gc->HomeScore = 2;
  gc->AwayScore = 1;
  gc->StartSequence(gc->EndHalf(), "EndHalf");
  Run(8.f / engine::Time::timeScale);
  ASSERT_TRUE(gui->IsPanelActive(kPanelQuickMatchMenu));
  EXPECT_FALSE(gui->IsPanelActive(0)) << "the curtain is lifted off the stadium again";
  EXPECT_EQ(built_.camera->positionID, stage->menuCameraView);
  EXPECT_TRUE(Slot(true)->activeInHierarchy());
  EXPECT_TRUE(Slot(false)->activeInHierarchy());
}

struct PlacementCase {
  const char* name;
  Vec3 camera;
  Vec3 lookAt;
  Vec2 areaMin, areaMax;
  bool placed;
};

TEST(KitPreviewPlacement, FeetOnTheGroundAtTheAreasBottomHeadAtItsTop) {
  const Vec2 screen(1280.f, 720.f);
  const PlacementCase cases[] = {
      {"level camera, area below the middle", {0.f, 1.f, -24.f}, {0.f, 1.f, 0.f}, {380.f, 100.f}, {590.f, 526.f}, true},
      {"camera looking down", {0.f, 6.f, -30.f}, {0.f, 0.f, 0.f}, {100.f, 200.f}, {300.f, 700.f}, true},
      {"area wholly above the horizon", {0.f, 1.f, -24.f}, {0.f, 1.f, 0.f}, {500.f, 50.f}, {700.f, 300.f}, false},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const engine::Quat rotation = engine::LookRotation(c.lookAt - c.camera);
    KitPreviewStage::Placement where;
    const float height = 2.375f;
    ASSERT_EQ(KitPreviewStage::PlaceInArea(c.camera, rotation, 45.f, screen, c.areaMin, c.areaMax, 0.f, height, where),
              c.placed);
    if (!c.placed) continue;
    EXPECT_NEAR(where.feet.y, 0.f, 1e-4f);
    EXPECT_NEAR(where.slotPosition.y - where.scale, 0.f, 1e-4f) << "the figure hangs one scaled unit below";
    // Project feet and head with the camera's own matrices.
    engine::Scene scene;
    engine::GameObject* o = scene.CreateObject("Camera");
    o->transform.SetPosition(c.camera);
    o->transform.SetRotation(rotation);
    auto* cam = o->AddComponent<engine::Camera>();
    cam->fieldOfView = 45.f;
    auto px = [&](const Vec3& p) {
      const engine::Vec4 clip = cam->ProjectionMatrix(screen.x / screen.y) * cam->ViewMatrix() * engine::Vec4(p, 1.f);
      return Vec2((clip.x / clip.w + 1.f) * 0.5f * screen.x, (1.f - clip.y / clip.w) * 0.5f * screen.y);
    };
    const Vec2 feet = px(where.feet);
    const Vec2 head = px(where.feet + Vec3(0.f, height * where.scale, 0.f));
    EXPECT_NEAR(feet.x, (c.areaMin.x + c.areaMax.x) * 0.5f, 0.5f);
    EXPECT_NEAR(feet.y, c.areaMax.y, 0.5f);
    EXPECT_NEAR(head.y, c.areaMin.y, 0.5f);
  }
}

}  // namespace
}  // namespace game
