// Stages the two kit preview figures for the menus. When a menu comes up the main camera
// goes to its menu view (a pose on the pitch with the stadium behind); while a team
// choice is shown and the camera is in that view, each side's preview figure stands on
// the grass where the camera shows it inside the side's figure area of the layout, at any
// window shape. Lives on the "KitPreview" object that holds the figure slots. The match
// intro takes the camera back by setting its own view: the menu view is only taken when
// a menu or a team choice opens, never held against other code.
#pragma once
#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/view/InterfaceIds.h"

namespace engine {
class Camera;
class GameObject;
class RectTransform;
class Transform;
}  // namespace engine

namespace game {

class GUIManager;
class SmoothFollow;

class KitPreviewStage : public engine::ComponentOf<KitPreviewStage> {
 public:
  // Panels during which the menu view holds: the backdrop and every team choice.
  // Team choices that show preview figures, and the names of their figure areas.
  static constexpr std::array<int, 3> kPreviewPanels{kPanelQuickMatchMenu, kPanelTeamChoice, kPanelPreMatch};
  static constexpr const char* kHomeAreaName = "HomeKitPreviewArea";
  static constexpr const char* kAwayAreaName = "AwayKitPreviewArea";
  // A figure never shrinks or grows past these factors of its authored size (a window
  // too odd for the menu view keeps a sane figure rather than a vanishing one).
  static constexpr float kMinFigureScale = 0.25f;
  static constexpr float kMaxFigureScale = 4.f;
  // Turn of each figure from facing the camera towards the other, degrees.
  static constexpr float kFacingTurnDeg = 18.f;

  engine::GameObject* homeSlot = nullptr;  // CharactersUIHomeParent[0]
  engine::GameObject* awaySlot = nullptr;  // CharactersUIAwayParent[0]
  engine::Transform* menuCameraPose = nullptr;  // where the camera stands in the menu view
  int32_t menuCameraView = -1;                  // SmoothFollow view that holds that pose
  float groundHeight = 0.f;
  // Feet to the top of the hair of a character model at scale 1 (the models are built on
  // a 1.8 m skeleton standing on its origin). Skinned meshes cannot tell it: their
  // vertices sit in their bones' frames.
  static constexpr float kFigureStature = 1.9f;

  void Start() override;
  void LateUpdate() override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Whether the backdrop or a team choice is shown.
  bool IsMenuUp() const;
  // The team choice shown now (one of kPreviewPanels), or -1.
  int ShownPreviewPanel() const;
  // Stands both figures for the panel shown now; runs every frame, also by tests.
  void Stage();

  // Where a figure of height `figureHeight` must stand (slot position and uniform scale)
  // for a camera at `cameraPose` with a vertical field of view `fovDeg` and a viewport
  // `screenPx` wide and high, so that its feet touch the ground at the bottom centre of
  // `areaPx` (window pixels, top-left origin) and its head the top. False when the bottom
  // of the area lies above the horizon (no ground there).
  struct Placement {
    engine::Vec3 slotPosition{0.f};
    float scale = 1.f;
    engine::Vec3 feet{0.f};
  };
  static bool PlaceInArea(const engine::Vec3& cameraPosition, const engine::Quat& cameraRotation, float fovDeg,
                          engine::Vec2 screenPx, const engine::Vec2& areaMinPx, const engine::Vec2& areaMaxPx,
                          float groundY, float figureHeight, Placement& out);

 private:
  struct PanelAreas {
    engine::RectTransform* home = nullptr;
    engine::RectTransform* away = nullptr;
  };
  void FindAreas();
  void PlaceFigure(engine::GameObject* slot, engine::RectTransform* area, bool home, const engine::Camera& cam);

  GUIManager* gui_ = nullptr;
  SmoothFollow* camera_ = nullptr;
  std::array<PanelAreas, kPreviewPanels.size()> areas_{};
  bool areasFound_ = false;
  bool wasMenuUp_ = false;
  int lastShown_ = -1;
};

}  // namespace game
