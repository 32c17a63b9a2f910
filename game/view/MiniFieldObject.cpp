#include "game/view/MiniFieldObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/match/MatchController.h"
#include "engine/ui/Slider.h"
#include "game/players/PlayerController.h"
#include "game/view/ArrowSizeController.h"
#include "game/view/FieldPointController.h"

namespace game {

namespace {
constexpr float kFootballerMarker = 9.f;
constexpr float kBallMarker = 7.f;
const engine::Vec4 kHomeColour{0.95f, 0.25f, 0.2f, 1.f};
const engine::Vec4 kAwayColour{0.25f, 0.55f, 1.f, 1.f};
const engine::Vec4 kBallColour{1.f, 1.f, 1.f, 1.f};

void AddMarker(engine::GameObject& parent, const std::string& name, engine::Transform* target, float size,
               const engine::Vec4& colour) {
  engine::Scene* scene = parent.scene();
  if (!scene || !target) return;
  engine::GameObject* marker = scene->CreateObject(name, &parent);
  marker->layer = parent.layer;
  auto* rect = marker->AddComponent<engine::RectTransform>();
  rect->sizeDelta = {size, size};
  auto* image = marker->AddComponent<engine::Image>();
  image->sprite = "hud-point";
  image->color = colour;
  auto* mini = marker->AddComponent<MiniFieldObject>();
  mini->TargetObjectTransform = target;
  marker->transform.SetLocalPosition(MiniFieldObject::MarkerPosition(target->localPosition()));
}
}  // namespace

engine::Vec3 MiniFieldObject::MarkerPosition(const engine::Vec3& t) {
  return {t.x * kScaleX + kOffsetX, t.z * kScaleZ + kOffsetY, kDepth};
}

int MiniFieldObject::AddMarkers(engine::GameObject& miniField, const MatchController& match) {
  if (miniField.GetComponentInChildren<MiniFieldObject>(true)) return 0;
  int added = 0;
  auto side = [&](const Roster& roster, const char* prefix, const engine::Vec4& colour) {
    for (size_t i = 0; i < roster.size(); ++i) {
      if (!roster[i]) continue;
      AddMarker(miniField, std::string(prefix) + std::to_string(i), &roster[i]->gameObject->transform,
                kFootballerMarker, colour);
      ++added;
    }
  };
  side(match.HomeTeamPlayers, "MiniHome", kHomeColour);
  side(match.AwayTeamPlayers, "MiniAway", kAwayColour);
  if (match.BallTransform) {
    AddMarker(miniField, "MiniBall", match.BallTransform, kBallMarker, kBallColour);
    ++added;
  }
  return added;
}

void MiniFieldObject::Start() { matchController = MatchController::instance; }

void MiniFieldObject::Update() {
  if (!matchController || !matchController->PlayingMatch || !TargetObjectTransform) return;
  transform->SetLocalPosition(MarkerPosition(TargetObjectTransform->localPosition()));
}

void MiniFieldObject::RemapReferences(const engine::CloneMap& map) {
  TargetObjectTransform = map.Map(TargetObjectTransform);
}

bool WireMatchHud(engine::Scene& scene) {
  engine::GameObject* arrow = scene.FindIncludingInactive("ArrowWidget");
  engine::GameObject* point = scene.FindIncludingInactive("FieldPointWidget");
  auto sliderNamed = [&](const char* name) -> engine::Slider* {
    engine::GameObject* o = scene.FindIncludingInactive(name);
    return o ? o->GetComponent<engine::Slider>() : nullptr;
  };
  if (arrow && !arrow->GetComponent<ArrowSizeController>()) {
    auto* a = arrow->AddComponent<ArrowSizeController>();
    a->slider = sliderNamed("Slider0");
  }
  if (point && !point->GetComponent<FieldPointController>()) {
    auto* f = point->AddComponent<FieldPointController>();
    f->slider = sliderNamed("Slider1");
    f->sliderForward = sliderNamed("Slider2");
  }
  engine::GameObject* miniField = scene.FindIncludingInactive("MiniField");
  const MatchController* match = scene.FindComponent<MatchController>(true);
  if (!miniField || !match) return false;
  MiniFieldObject::AddMarkers(*miniField, *match);
  return true;
}

}  // namespace game
