/*
 * Moves the match camera once a frame according to positionID. LateUpdate passes the frame time to
 * Step, which either blends towards a target (ball follow and intro pan) or sets a pose outright
 * (replay and scene anchors). Start has to run before the follow view is used, because that view
 * takes its z offset and its fixed rotation from the pose captured there.
 */
#include "game/view/SmoothFollow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "game/match/MatchController.h"

namespace game {

using engine::Transform;
using engine::Vec2;
using engine::Vec3;

void SmoothFollow::Start() {
  initialPosition = transform->position();
  initialZ = initialPosition.z;
  initialRotation = transform->rotation();
}

void SmoothFollow::LateUpdate() { Step(engine::Time::deltaTime); }

void SmoothFollow::RemapReferences(const engine::CloneMap& map) {
  objectToFollow = map.Map(objectToFollow);
  for (Transform*& t : cameraTransforms) t = map.Map(t);
}

Vec2 SmoothFollow::FollowTarget(const Vec3& ball, bool isHomeBall, float initialZ) {
  // The lead is added after the clamp, so the target can reach 52. A ball at x = 60 clamps to 47,
  // then gives 52 with the home side on the ball and 42 otherwise.
  const float x = std::clamp(ball.x, -kFollowMaxX, kFollowMaxX) + (isHomeBall ? kPossessionLead : -kPossessionLead);
  const float z = std::max(ball.z + initialZ, kFollowMinZ);
  return {x, z};
}

bool SmoothFollow::Shows(const engine::Camera& camera, const Vec3& point, float aspect, float margin) {
  const engine::Vec4 clip = camera.ProjectionMatrix(aspect) * camera.ViewMatrix() * engine::Vec4(point, 1.f);
  if (clip.w <= 0.f) return false;  // behind the camera
  // Comparing against w avoids the perspective division: with w = 10 and a margin of 0.1, x and y
  // may reach 9 either way. This holds only for positive w, hence the test before it.
  const float edge = (1.f - margin) * clip.w;
  return std::abs(clip.x) <= edge && std::abs(clip.y) <= edge;
}

// A rate of 2 at 1/60 s covers about 0.033 of the remaining way. A long frame of 0.6 s would give
// 1.2, and the upper clamp stops the camera overshooting its target.
float SmoothFollow::BlendFraction(float rate, float dt) { return std::clamp(rate * dt, 0.f, 1.f); }

Transform* SmoothFollow::Anchor(int32_t index) const {
  if (index < 0 || index >= int32_t(cameraTransforms.size())) return nullptr;
  return cameraTransforms[size_t(index)];
}

// View 1 is anchor 0. A view of zero or less gives a negative index, which Anchor turns into
// nullptr.
Transform* SmoothFollow::AnchorForView(int32_t view) const { return Anchor(view - 1); }

void SmoothFollow::SetInitialPositionByID(int32_t anchorIndex) {
  Transform* a = Anchor(anchorIndex);
  if (!a) return;
  transform->SetPosition(a->position());
  transform->SetRotation(a->rotation());
}

void SmoothFollow::Step(float dt) {
  if (!isActive) return;
  switch (positionID) {
    case kViewFollow:
      FollowBall(dt);
      break;
    case kViewIntroPan:
      IntroPan(dt);
      break;
    case kViewReplay:
      transform->SetPosition(tempPosition);
      transform->SetRotation(tempRotation);
      break;
    default:
      // Re-applied every frame, so an anchor that moves is followed.
      if (Transform* a = AnchorForView(positionID)) {
        transform->SetPosition(a->position());
        transform->SetRotation(a->rotation());
      }
      break;
  }
}

void SmoothFollow::FollowBall(float dt) {
  if (objectToFollow) {
    const MatchController* match = MatchController::instance;
    // The target's y component holds a pitch z. With no match running the ball counts as not the
    // home side's.
    const Vec2 target = FollowTarget(objectToFollow->transform.position(), match && match->IsHomeBall, initialZ);
    // A ball knocked out of the physics world (non-finite position) must not poison the
    // camera for the rest of the match: hold the pose until the ball is sane again.
    if (std::isfinite(target.x) && std::isfinite(target.y)) {
      const float t = BlendFraction(speed, dt);
      Vec3 p = transform->position();
      // Only x and z are blended; the camera's height is left as it is.
      p.x += t * (target.x - p.x);
      p.z += t * (target.y - p.z);
      transform->SetPosition(p);
    }
  }
  transform->SetRotation(initialRotation);
}

void SmoothFollow::IntroPan(float dt) {
  const Transform* a = Anchor(kIntroPanAnchor);
  if (!a) return;
  const float t = BlendFraction(speed, dt / kIntroPanSlowdown);
  // Measured from the anchor, not from the camera's current place, so the pan settles 12 units to
  // the lower-x side instead of running on.
  const float targetX = a->position().x - kIntroPanDistance;
  Vec3 p = transform->position();
  p.x += t * (targetX - p.x);
  transform->SetPosition(p);
}

}  // namespace game
