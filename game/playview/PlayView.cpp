/*
 * Drives the extra drawing of live play from one LateUpdate. Each live frame it takes a fresh
 * ScreenView from the camera, projects the ball through it once, and hands that result to the ball
 * discs, the label layout and the edge arrow. FadeControlsOverBall works later in the frame from
 * the ball pixel and size LateUpdate stored. As soon as play is not live, StandDown hides the
 * marks and puts the labels back, so nothing here lingers in menus or other camera views.
 */
#include "game/playview/PlayView.h"

#include <cmath>
#include <memory>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "game/flow/GameController.h"
#include "game/match/MatchController.h"
#include "game/players/PlayerController.h"
#include "game/view/SmoothFollow.h"

namespace game {

using engine::Rect;
using engine::Vec2;
using engine::Vec3;

namespace {

// The panels over play: the controls (joystick, buttons, minimap, pause) and the scoreboard.
constexpr std::string_view kPanelsOverPlay[] = {"MatchControls", "Scoreboard"};
// Height of the ground disc above y = 0, so it does not fight the grass for depth. It stays below
// the steered footballer's ring, which lies at 0.04.
constexpr float kShadowLift = 0.015f;

// A flat disc of radius 1 in the xy plane, facing -z and +z.
engine::MeshPtr Disc(int segments) {
  auto m = std::make_shared<engine::Mesh>();
  m->name = "disc";
  m->vertices.push_back({Vec3(0.f), {0.f, 0.f, -1.f}, {0.5f, 0.5f}});
  // The first rim point is repeated at the end, so the fan below needs no wrap-around: 24 segments
  // give 25 rim points, and the last triangle is 0, 24, 25.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    m->vertices.push_back({Vec3(std::cos(a), std::sin(a), 0.f), {0.f, 0.f, -1.f}, {0.5f, 0.5f}});
  }
  for (uint32_t i = 1; i <= static_cast<uint32_t>(segments); ++i) m->indices.insert(m->indices.end(), {0u, i, i + 1});
  m->RecalculateBounds();
  return m;
}

// The object starts inactive, since it has no proper place until PlaceBallMarks first runs.
engine::GameObject* DiscObject(engine::Scene& scene, engine::GameObject* parent, const char* name,
                               const engine::MeshPtr& mesh, const engine::MaterialPtr& material) {
  engine::GameObject* o = scene.CreateObject(name, parent);
  auto* r = o->AddComponent<engine::MeshRenderer>();
  r->mesh = mesh;
  r->materials = {material};
  r->castShadows = false;
  r->receiveShadows = false;
  o->SetActive(false);
  return o;
}

// An item comes from an image or a text. The walk goes up through the parents because the panel's
// name is on an ancestor, not on each button; an item with neither component counts as outside the
// panels.
bool UnderControls(const engine::UiDrawItem& item) {
  const engine::Component* c = item.image ? static_cast<const engine::Component*>(item.image)
                                          : static_cast<const engine::Component*>(item.text);
  for (const engine::GameObject* o = c ? c->gameObject : nullptr; o; o = o->parent())
    for (std::string_view panel : kPanelsOverPlay)
      if (o->name == panel) return true;
  return false;
}

}  // namespace

PlayView* PlayView::AddTo(engine::Scene& scene) {
  if (engine::GameObject* o = scene.FindIncludingInactive("PlayView"))
    if (auto* pv = o->GetComponent<PlayView>()) return pv;
  // Inactive objects are searched too, and the null check comes before anything is created, so a
  // refused call leaves no half-built object in the scene. The canvas may be missing: LateUpdate
  // then sees a zero screen size and stays stood down.
  auto* match = scene.FindComponent<MatchController>(true);
  const auto* gc = scene.FindComponent<GameController>(true);
  SmoothFollow* follow = gc ? gc->cameraSmoothFollow : nullptr;
  engine::Camera* camera = follow ? follow->gameObject->GetComponent<engine::Camera>() : nullptr;
  if (!match || !camera) return nullptr;
  engine::GameObject* root = scene.CreateObject("PlayView");
  auto* pv = root->AddComponent<PlayView>();
  pv->match_ = match;
  pv->follow_ = follow;
  pv->camera_ = camera;
  pv->canvas_ = scene.FindComponent<engine::Canvas>(true);
  pv->marker_.Build(scene, root, kUserColour);

  if (match->BallTransform)
    if (auto* sphere = match->BallTransform->gameObject->GetComponent<engine::SphereCollider>())
      pv->ballRadius_ = sphere->radius;
  auto dark = engine::MakeMaterial("ball-edge", kBallEdgeColour);
  dark->shading = engine::Material::Shading::Unlit;
  dark->doubleSided = true;
  dark->castShadows = false;
  const engine::MeshPtr disc = Disc(24);
  pv->outline_ = DiscObject(scene, root, "BallOutline", disc, dark);
  // The disc mesh has radius 1, so the scale is the radius in world units: a ball of 0.3 gets an
  // outline of 0.42.
  pv->outline_->transform.SetLocalScale(Vec3(pv->ballRadius_ * kBallOutline));
  pv->shadow_ = DiscObject(scene, root, "BallShadow", disc, dark);
  pv->shadow_->transform.SetLocalScale(Vec3(pv->ballRadius_ * kBallShadow));
  // A quarter turn about x lays the disc flat, its -z normal now pointing up.
  pv->shadow_->transform.SetRotation(glm::angleAxis(1.5707963f, Vec3(1.f, 0.f, 0.f)));
  if (pv->canvas_) pv->arrow_.Build(scene, *pv->canvas_, kUserColour);
  return pv;
}

void PlayView::StandDown() {
  // Nothing to undo when all is already down, so the labels are restored once on leaving live play
  // and not on each idle frame.
  if (!active_ && !marker_.steered() && !arrow_.shown()) return;
  active_ = false;
  ballOnScreen_ = false;
  marker_.Follow(nullptr);
  labels_.Restore();
  arrow_.Show(false);
  if (outline_->activeSelf()) outline_->SetActive(false);
  if (shadow_->activeSelf()) shadow_->SetActive(false);
}

// Needs this frame's view_. The outline's centre lies 1.05 radii behind the ball's, just past its
// far side, so the ball hides the middle and only the rim shows. The ground disc ignores the
// ball's height and stays on the grass under a high ball.
void PlayView::PlaceBallMarks(const Vec3& ball, float radius) {
  // Square to the view just behind the ball: a dark rim round it on any background.
  outline_->transform.SetPosition(ball + view_.forward() * (radius * 1.05f));
  outline_->transform.SetRotation(camera_->gameObject->transform.rotation());
  shadow_->transform.SetPosition(Vec3(ball.x, kShadowLift, ball.z));
  if (!outline_->activeSelf()) outline_->SetActive(true);
  if (!shadow_->activeSelf()) shadow_->SetActive(true);
}

void PlayView::LateUpdate() {
  // The labels are collected here and not in AddTo because the sides may not be filled yet; the
  // first home footballer having a name label is the sign that they are.
  if (!collected_ && match_ && match_->HomeTeamPlayers.size() > 0 && match_->HomeTeamPlayers[0] &&
      match_->HomeTeamPlayers[0]->PlayerName) {
    labels_.Collect(*match_);
    collected_ = true;
  }
  const Vec2 screen = canvas_ ? canvas_->screenSize() : Vec2(0.f);
  const bool live = match_ && match_->PlayingMatch && follow_ &&
                    follow_->positionID == SmoothFollow::kViewFollow && screen.x > 0.f && screen.y > 0.f;
  if (!live) {
    StandDown();
    return;
  }
  active_ = true;
  view_ = ScreenView::Of(*camera_, screen.x, screen.y);

  const Vec3 ball = match_->BallPosition();
  float depth = 0.f;
  // Project leaves the pixel as it was when the ball is behind the camera, so ballPixel_ may then
  // be an older frame's; the uses below check inFront or ballOnScreen_ first.
  const bool inFront = view_.Project(ball, ballPixel_, depth);
  ballOnScreen_ = inFront && view_.Inside(ballPixel_);
  ballAcross_ = inFront ? view_.PixelsAcross(2.f * ballRadius_, depth) : 0.f;
  PlaceBallMarks(ball, ballRadius_);

  const PlayerController* steered = match_->SelectedPlayer;
  marker_.Follow(steered);
  // Half the outline's width plus 2 pixels of air: a ball 20 pixels across gives 0.5 * 20 * 1.4 +
  // 2 = 16.
  const float half = 0.5f * ballAcross_ * kBallOutline + 2.f;
  const Rect ballBox{ballPixel_ - Vec2(half), ballPixel_ + Vec2(half)};
  // Must come after marker_.Follow, as LabelPlace reads the footballer set there. With the ball
  // behind the camera its box goes far off the screen, so no label gives way to it.
  labels_.Arrange(view_, steered ? marker_.label() : nullptr, marker_.LabelPlace(),
                  SteeredMarker::kLabelScale, steered,
                  inFront ? ballBox : Rect{Vec2(-1e6f), Vec2(-1e6f)});

  if (ballOnScreen_ || engine::Time::timeScale <= 0.f) {
    arrow_.Show(false);
  } else {
    Vec2 target = ballPixel_;
    if (!inFront) {
      // Behind the camera: the side it lies on, far out.
      const Vec3 rel = ball - view_.position();
      // The perspective divide would mirror a point behind the camera, so the direction comes from
      // the camera's axes instead. Up is negated because pixels run downwards; a ball 2 units to
      // the right lands 20000 pixels right of the centre.
      target = screen * 0.5f + Vec2(glm::dot(rel, view_.right()), -glm::dot(rel, view_.up())) * 1e4f;
    }
    arrow_.Show(true, target);
  }
}

// Call it once per draw list: the alpha is multiplied, so a second pass would take 0.3 down to
// 0.09. The box test runs first, which spares most items the walk up their parents.
void PlayView::FadeControlsOverBall(engine::UiDrawList& list) const {
  if (!active_ || !ballOnScreen_) return;
  const float half = 0.5f * ballAcross_ * kBallOutline;
  const Rect ball{ballPixel_ - Vec2(half), ballPixel_ + Vec2(half)};
  for (engine::UiDrawItem& item : list.mutableItems())
    if (LabelLayout::Overlap(item.rect, ball) && UnderControls(item)) item.color.w *= kControlOverBallAlpha;
}

}  // namespace game
