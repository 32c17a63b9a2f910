#include "game/flow/KitPreviewStage.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PanelAnimator.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/GUIManager.h"
#include "game/flow/GameController.h"
#include "game/view/InterfaceIds.h"
#include "game/view/SmoothFollow.h"

namespace game {

using engine::Vec2;
using engine::Vec3;

namespace {

// The figures hold the first line-up pose while they are on show.
constexpr std::string_view kPreviewPose = "perfilado";

// The figure under a slot (the clone the start-up put there) and its animated body.
engine::Animator* FigureAnimator(engine::GameObject* slot) {
  return slot ? slot->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

}  // namespace

void KitPreviewStage::RemapReferences(const engine::CloneMap& map) {
  homeSlot = map.Map(homeSlot);
  awaySlot = map.Map(awaySlot);
  menuCameraPose = map.Map(menuCameraPose);
}

void KitPreviewStage::Start() {
  gui_ = GUIManager::instance;
  if (GameController* gc = GameController::instance) camera_ = gc->cameraSmoothFollow;
  FindAreas();
  // Off until a team choice shows them; the pose is set once, it loops.
  for (engine::GameObject* slot : {homeSlot, awaySlot}) {
    if (!slot) continue;
    slot->SetActive(false);
    if (engine::Animator* anim = FigureAnimator(slot)) anim->SetTrigger(kPreviewPose);
  }
  Stage();
}

void KitPreviewStage::FindAreas() {
  if (areasFound_ || !gui_) return;
  areasFound_ = true;
  for (size_t i = 0; i < kPreviewPanels.size(); ++i) {
    const int id = kPreviewPanels[i];
    engine::PanelAnimator* panel = gui_->PanelAt(id);
    if (!panel) continue;
    if (engine::GameObject* a = panel->gameObject->FindDeep(kHomeAreaName))
      areas_[i].home = a->GetComponent<engine::RectTransform>();
    if (engine::GameObject* a = panel->gameObject->FindDeep(kAwayAreaName))
      areas_[i].away = a->GetComponent<engine::RectTransform>();
  }
}

bool KitPreviewStage::IsMenuUp() const {
  if (!gui_) return false;
  return gui_->IsPanelActive(kPanelMenuBackdrop) || ShownPreviewPanel() >= 0;
}

int KitPreviewStage::ShownPreviewPanel() const {
  if (!gui_) return -1;
  for (int id : kPreviewPanels)
    if (gui_->IsPanelActive(id)) return id;
  return -1;
}

void KitPreviewStage::LateUpdate() { Stage(); }

void KitPreviewStage::Stage() {
  if (!gui_) gui_ = GUIManager::instance;
  FindAreas();
  // The camera goes to the menu view when a menu comes up and when a team choice opens
  // (the return from a match shows the backdrop first and resets the match camera after);
  // in between, whatever sets another view (the match intro) keeps it.
  const bool menuUp = IsMenuUp();
  const int shown = ShownPreviewPanel();
  const bool claim = (menuUp && !wasMenuUp_) || (shown >= 0 && shown != lastShown_);
  wasMenuUp_ = menuUp;
  lastShown_ = shown;
  if (claim && camera_ && menuCameraView >= 0 && camera_->positionID != menuCameraView) {
    camera_->positionID = menuCameraView;
    if (menuCameraPose) {
      camera_->transform->SetPosition(menuCameraPose->position());
      camera_->transform->SetRotation(menuCameraPose->rotation());
    }
  }

  const PanelAreas* areas = nullptr;
  for (size_t i = 0; i < kPreviewPanels.size(); ++i)
    if (kPreviewPanels[i] == shown) areas = &areas_[i];
  const engine::Camera* cam = camera_ ? camera_->gameObject->GetComponent<engine::Camera>() : nullptr;
  // A figure stands only where its area is in a panel on show and the camera is in the
  // menu view (the figures are placed for that view, not for wherever the camera is).
  const bool cameraReady = cam && camera_->positionID == menuCameraView;
  for (int side = 0; side < 2; ++side) {
    engine::GameObject* slot = side == 0 ? homeSlot : awaySlot;
    engine::RectTransform* area = areas ? (side == 0 ? areas->home : areas->away) : nullptr;
    if (!slot) continue;
    const bool on = cameraReady && area && area->gameObject->activeInHierarchy();
    if (slot->activeSelf() != on) {
      slot->SetActive(on);
      // Activation restarts the figure's state machine: back into the pose.
      if (on)
        if (engine::Animator* anim = FigureAnimator(slot)) anim->SetTrigger(kPreviewPose);
    }
    if (on) PlaceFigure(slot, area, side == 0, *cam);
  }
}

void KitPreviewStage::PlaceFigure(engine::GameObject* slot, engine::RectTransform* area, bool home,
                                  const engine::Camera& cam) {
  const engine::Canvas* canvas = area->canvas();
  if (!canvas) return;
  // The figure's height at slot scale 1: its stature times the scale the start-up gave it.
  float height = kFigureStature;
  if (engine::Animator* anim = FigureAnimator(slot)) height *= anim->transform->localScale().y;
  const engine::Transform& pose = menuCameraPose ? *menuCameraPose : *camera_->transform;
  const engine::Rect px = area->PixelRect();
  Placement where;
  if (!PlaceInArea(pose.position(), pose.rotation(), cam.fieldOfView, canvas->screenSize(), px.min, px.max,
                   groundHeight, height, where))
    return;
  slot->transform.SetPosition(where.slotPosition);
  slot->transform.SetLocalScale(Vec3(where.scale));
  // Face the camera, turned a little towards the other figure.
  Vec3 toCamera = pose.position() - where.feet;
  toCamera.y = 0.f;
  const engine::Quat facing = engine::LookRotation(engine::SafeNormalize(toCamera));
  // A positive turn about the up axis swings a figure that faces the camera to the
  // screen's left: the home figure (on the left) turns the other way.
  const float turn = home ? -kFacingTurnDeg : kFacingTurnDeg;
  slot->transform.SetRotation(engine::EulerDeg(0.f, turn, 0.f) * facing);
}

bool KitPreviewStage::PlaceInArea(const Vec3& cameraPosition, const engine::Quat& cameraRotation, float fovDeg,
                                  Vec2 screenPx, const Vec2& areaMinPx, const Vec2& areaMaxPx, float groundY,
                                  float figureHeight, Placement& out) {
  if (screenPx.x <= 0.f || screenPx.y <= 0.f || figureHeight <= 0.f) return false;
  const Vec3 fwd = cameraRotation * engine::Forward();
  const Vec3 right = cameraRotation * engine::Right();
  const Vec3 up = cameraRotation * engine::Up();
  const float t = std::tan(glm::radians(fovDeg) * 0.5f);
  const float aspect = screenPx.x / screenPx.y;
  // Window pixels (top-left origin) to normalised device coordinates.
  const float nx = 2.f * ((areaMinPx.x + areaMaxPx.x) * 0.5f) / screenPx.x - 1.f;
  const float nyBottom = 1.f - 2.f * areaMaxPx.y / screenPx.y;
  const float nyTop = 1.f - 2.f * areaMinPx.y / screenPx.y;
  // The ray through the bottom centre of the area, with unit depth along the view.
  const Vec3 ray = fwd + right * (nx * t * aspect) + up * (nyBottom * t);
  if (ray.y >= -1e-4f) return false;
  const float depth = (groundY - cameraPosition.y) / ray.y;
  out.feet = cameraPosition + ray * depth;
  // The height whose top projects to the area's top: with a = feet - camera and U the
  // world up, (a + hU)·up = nyTop·t·(a + hU)·fwd.
  const Vec3 a = out.feet - cameraPosition;
  const Vec3 worldUp = engine::Up();
  const float denom = glm::dot(worldUp, up) - nyTop * t * glm::dot(worldUp, fwd);
  if (std::abs(denom) < 1e-5f) return false;
  const float height = (nyTop * t * glm::dot(a, fwd) - glm::dot(a, up)) / denom;
  if (!(height > 0.f)) return false;
  out.scale = std::clamp(height / figureHeight, kMinFigureScale, kMaxFigureScale);
  // The figure hangs one unit below its slot (scaled with it): the slot stands that far
  // above the feet.
  out.slotPosition = out.feet + worldUp * out.scale;
  return true;
}

}  // namespace game
