/*
 * Builds one ring, cone and name label under a shared root and moves them to whichever footballer
 * is passed in. Build comes first; Follow then runs each frame, switching the root on or off and
 * placing the parts, and LabelPlace gives the name's spot from the footballer Follow last stored.
 */
#include "game/playview/SteeredMarker.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/players/PlayerController.h"

namespace game {

using engine::Vec3;

namespace {

// A flat ring in the xz plane facing up.
engine::MeshPtr Ring(float inner, float outer, int segments) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "ring";
  // The first pair of points is repeated at the end to close the ring: 32 segments make 33 pairs,
  // inner point first.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    const Vec3 d(std::cos(a), 0.f, std::sin(a));
    m->vertices.push_back({d * inner, {0.f, 1.f, 0.f}, {0.f, 0.f}});
    m->vertices.push_back({d * outer, {0.f, 1.f, 0.f}, {1.f, 0.f}});
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    // Each quad joins one inner and outer pair to the next: for i = 0 the triangles are 0, 1, 3
    // and 0, 3, 2.
    const uint32_t a = 2 * i, b = a + 1, c = a + 2, d = a + 3;
    m->indices.insert(m->indices.end(), {a, b, d, a, d, c});
  }
  m->RecalculateBounds();
  return m;
}

engine::MeshRenderer* Draw(engine::GameObject* o, engine::MeshPtr mesh, const engine::MaterialPtr& material) {
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->materials = {material};
  r->castShadows = false;
  r->receiveShadows = false;
  return r;
}

}  // namespace

void SteeredMarker::Build(engine::Scene& scene, engine::GameObject* parent, const engine::Vec4& colour) {
  auto material = engine::MakeMaterial("steered-marker", colour);
  material->shading = engine::Material::Shading::Unlit;
  material->doubleSided = true;
  material->castShadows = false;
  root_ = scene.CreateObject("SteeredMarker", parent);
  ring_ = scene.CreateObject("SteeredRing", root_);
  Draw(ring_, Ring(kRingInner, kRingOuter, 32), material);
  arrow_ = scene.CreateObject("SteeredArrow", root_);
  // A cone with its tip down: the frustum runs up from its base, turned over.
  Draw(arrow_, engine::meshes::Frustum(kArrowRadius, 0.f, kArrowLength, 12), material);
  arrow_->transform.SetRotation(engine::Quat(0.f, 1.f, 0.f, 0.f));  // half a turn about x
  engine::GameObject* label = scene.CreateObject("SteeredName", root_);
  label_ = label->AddComponent<engine::TextMesh>();
  label_->color = colour;
  label_->outlineColor = engine::Vec4(0.f, 0.f, 0.f, 0.9f);
  label_->bold = true;
  label_->characterSize = 1.f;
  label_->text.reserve(64);  // a name is copied in at each change of footballer, without allocating
  // Hidden until Follow is given a footballer.
  root_->SetActive(false);
}

void SteeredMarker::Follow(const PlayerController* who) {
  if (!root_) return;
  // The name is copied only when the footballer changes, not every frame; one without a name label
  // gets an empty text.
  if (who != on_) {
    on_ = who;
    if (label_) label_->text = who && who->PlayerName ? who->PlayerName->text : std::string();
  }
  if (!who) {
    if (root_->activeSelf()) root_->SetActive(false);
    return;
  }
  if (!root_->activeSelf()) root_->SetActive(true);
  const Vec3 p = who->transform->position();
  ring_->transform.SetPosition(Vec3(p.x, kRingLift, p.z));
  // The cone is turned over, so its origin is the base on top: placed at 2.1 + 0.7 = 2.8, its tip
  // ends at 2.1.
  arrow_->transform.SetPosition(Vec3(p.x, kArrowTip + kArrowLength, p.z));
  label_->gameObject->transform.SetPosition(LabelPlace());
}

// Only the ground position follows the footballer; the height is fixed. With nobody followed it
// returns the origin, and PlayView passes no label to go with it.
Vec3 SteeredMarker::LabelPlace() const {
  if (!on_) return Vec3(0.f);
  const Vec3 p = on_->transform->position();
  return Vec3(p.x, kLabelLift, p.z);
}

}  // namespace game
