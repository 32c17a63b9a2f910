/*
 * Builds the minimap's dots and keeps them in step with the pitch. WireMatchHud finds the widgets
 * by name, gives the arrow and field point their controllers and sliders, then hands the minimap
 * group to AddMarkers. For each footballer and the ball that makes a ring image with a fill image
 * as its child, and the ring's object carries the component. From then on each marker runs by
 * itself: Update recolours the fill when the kit's texture changes and, while a match is played,
 * copies the target's local x and z into the drawing.
 */
#include "game/view/MiniFieldObject.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/flow/GameController.h"
#include "game/kits/KitColours.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/ArrowSizeController.h"
#include "game/view/FieldPointController.h"

namespace game {

namespace {
constexpr float kFootballerMarker = 9.f;
constexpr float kBallMarker = 7.f;
// Added on both sides of the dot, so a footballer's ring image is 9 + 2 x 2 = 13 units across and
// the ball's is 7 + 2 x 2 = 11.
constexpr float kRing = 2.f;  // the dark ring's width around each dot
const engine::Vec4 kHomeColour{0.95f, 0.25f, 0.2f, 1.f};
const engine::Vec4 kAwayColour{0.25f, 0.55f, 1.f, 1.f};
const engine::Vec4 kBallColour{1.f, 1.f, 1.f, 1.f};
const engine::Vec4 kRingColour{0.05f, 0.06f, 0.1f, 1.f};
const engine::Vec4 kLightRingColour{0.95f, 0.95f, 0.95f, 1.f};  // around dark shirts
constexpr float kDarkShirt = 0.3f;                                // relative luminance

engine::Image* Dot(engine::Scene& scene, const std::string& name, engine::GameObject* parent, float size,
                   const engine::Vec4& colour) {
  engine::GameObject* o = scene.CreateObject(name, parent);
  o->layer = parent->layer;
  o->AddComponent<engine::RectTransform>()->sizeDelta = {size, size};
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = "hud-point";
  image->color = colour;
  return image;
}

// The component goes on the ring's object and the fill is its child, so moving the ring carries
// the fill along. Without a scene or a target nothing is made.
void AddMarker(engine::GameObject& parent, const std::string& name, engine::Transform* target, float size,
               const engine::Vec4& colour, std::shared_ptr<engine::Material> kit) {
  engine::Scene* scene = parent.scene();
  if (!scene || !target) return;
  // The ring is the marker; the fill sits on it, drawn after it.
  engine::Image* ring = Dot(*scene, name, &parent, size + 2.f * kRing, kRingColour);
  engine::GameObject* marker = ring->gameObject;
  auto* mini = marker->AddComponent<MiniFieldObject>();
  mini->TargetObjectTransform = target;
  mini->fill = Dot(*scene, name + "Fill", marker, size, colour);
  mini->kit = std::move(kit);
  // Placed at once, because Update moves markers only while a match is played; until then the dot
  // would sit at its default position.
  marker->transform.SetLocalPosition(MiniFieldObject::MarkerPosition(target->localPosition()));
}
}  // namespace

engine::Vec3 MiniFieldObject::MarkerPosition(const engine::Vec3& t) {
  // The pitch's z becomes the drawing's y. A target at x = 52, z = 41 lands at 52 x 1.658 - 0.9 =
  // 85.316 and 41 x 1.56 + 4.7 = 68.66.
  return {t.x * kScaleX + kOffsetX, t.z * kScaleZ + kOffsetY, kDepth};
}

int MiniFieldObject::AddMarkers(engine::GameObject& miniField, const MatchController& match) {
  if (miniField.GetComponentInChildren<MiniFieldObject>(true)) return 0;
  int added = 0;
  const GameController* gc = GameController::instance;
  auto side = [&](const Roster& roster, const char* prefix, const engine::Vec4& colour, bool home) {
    std::shared_ptr<engine::Material> kit;
    // Each marker of the side shares this one material. Without a game controller it stays null,
    // and the dots keep the fixed side colour passed in.
    if (gc) kit = (home ? gc->HomeTeamMaterials : gc->AwayTeamMaterials)[0];
    for (size_t i = 0; i < roster.size(); ++i) {
      if (!roster[i]) continue;
      // The number is the roster slot, not a running count: with slot 1 empty the names go from 0
      // to 2.
      AddMarker(miniField, std::string(prefix) + std::to_string(i), &roster[i]->gameObject->transform,
                kFootballerMarker, colour, kit);
      ++added;
    }
  };
  side(match.HomeTeamPlayers, "MiniHome", kHomeColour, true);
  side(match.AwayTeamPlayers, "MiniAway", kAwayColour, false);
  if (match.BallTransform) {
    // With no kit FollowKit returns at once, so the ball's dot stays white in its dark ring.
    AddMarker(miniField, "MiniBall", match.BallTransform, kBallMarker, kBallColour, nullptr);
    ++added;
  }
  return added;
}

void MiniFieldObject::Start() { matchController = MatchController::instance; }

void MiniFieldObject::Update() {
  // Runs before the match check, so a change of kit shows even while no match is being played.
  FollowKit();
  if (!matchController || !matchController->PlayingMatch || !TargetObjectTransform) return;
  transform->SetLocalPosition(MarkerPosition(TargetObjectTransform->localPosition()));
}

// The shirt colour is worked out again only when the side changes kit.
void MiniFieldObject::FollowKit() {
  if (!fill || !kit) return;
  // The flag matters for a kit without a texture: its null pointer equals the initial
  // shownTexture_, so the pointer test alone would skip the first colouring.
  if (kitShown_ && kit->mainTexture.get() == shownTexture_) return;
  shownTexture_ = kit->mainTexture.get();
  kitShown_ = true;
  const engine::Rgba8 shirt =
      kit->mainTexture ? kits::ShirtColour(*kit->mainTexture) : kits::ShirtColour(*kit);
  fill->color = shirt.ToVec();
  // A dark shirt gets a light ring: the dot must stand out from the grass either way.
  if (auto* ring = gameObject->GetComponent<engine::Image>()) {
    const engine::Vec4 c = fill->color;
    // Green weighs most and blue least. A navy shirt of (0, 0, 0.5) gives 0.036, under 0.3, and
    // gets the light ring; a white one gives 1 and keeps the dark ring.
    const float luminance = 0.2126f * c.x + 0.7152f * c.y + 0.0722f * c.z;
    ring->color = luminance < kDarkShirt ? kLightRingColour : kRingColour;
  }
}

// Points a cloned marker at the clone's own target and fill. The controller is not mapped here,
// since Start looks it up again.
void MiniFieldObject::RemapReferences(const engine::CloneMap& map) {
  TargetObjectTransform = map.Map(TargetObjectTransform);
  fill = map.Map(fill);
}

// The result depends on the minimap group and the match alone; a missing arrow or field point is
// passed over and can still end in true.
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
