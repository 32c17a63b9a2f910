// The match camera: follows the ball along the pitch in play (view 0), pans for the match
// intro (view 4), holds the goal replay pose (view 99) or sits on scene anchor p - 1 for
// any other view p. Lives on the camera object; the game controller holds it as
// `cameraSmoothFollow` and the game-flow and match sequences switch views via positionID.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace game {

class SmoothFollow : public engine::ComponentOf<SmoothFollow> {
 public:
  // Camera views with a law of their own; every other value p is anchor p - 1.
  static constexpr int32_t kViewFollow = 0;
  static constexpr int32_t kViewIntroPan = 4;
  static constexpr int32_t kViewReplay = 99;
  static constexpr int32_t kIntroPanAnchor = 3;
  // The follow law's bounds and lead (pitch units).
  static constexpr float kFollowMaxX = 47.f;
  static constexpr float kPossessionLead = 5.f;
  static constexpr float kFollowMinZ = -50.f;
  static constexpr float kIntroPanDistance = 12.f;
  static constexpr float kIntroPanSlowdown = 12.f;

  engine::GameObject* objectToFollow = nullptr;  // the ball
  bool isActive = true;
  int32_t positionID = kViewFollow;
  std::vector<engine::Transform*> cameraTransforms;  // anchors, indexed from 0
  engine::Vec3 initialPosition{0.f};
  engine::Quat initialRotation = engine::Identity();
  engine::Vec3 tempPosition{0.f};   // replay pose, filled by the goal sequence
  engine::Quat tempRotation = engine::Identity();
  float speed = 2.f;                // follow rate, 1/second
  float initialZ = 0.f;

  // Captures the start pose, reused by every return to view 0.
  void Start() override;
  // Views are applied after everything else has moved this frame, so the camera sees
  // the ball where the frame left it.
  void LateUpdate() override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Places the camera on anchor `anchorIndex` at once (the index itself, not index - 1;
  // the match intro calls it with 3 before selecting view 4). No anchor: no change.
  void SetInitialPositionByID(int32_t anchorIndex);
  // Runs the current view's law for a frame of `dt` scaled seconds.
  void Step(float dt);

  // The view-0 target for a ball at `ball`: x clamped to ±47 and led 5 towards the
  // side in possession, z offset by initialZ and kept at or above -50.
  static engine::Vec2 FollowTarget(const engine::Vec3& ball, bool isHomeBall, float initialZ);
  // One frame's blend fraction: rate × dt clamped to 0..1.
  static float BlendFraction(float rate, float dt);
  // The anchor of view p (p - 1), or nullptr when that anchor does not exist.
  engine::Transform* AnchorForView(int32_t view) const;
  engine::Transform* Anchor(int32_t index) const;
  // The point lies inside the camera's picture for a viewport of `aspect` (width /
  // height), `margin` of the half-size in from each edge.
  static bool Shows(const engine::Camera& camera, const engine::Vec3& point, float aspect, float margin = 0.f);
  // The window shapes the game is played at (1280x720, 800x480): the ball must stay in
  // the picture at each.
  static constexpr float kPlayAspects[2] = {16.f / 9.f, 5.f / 3.f};

 private:
  void FollowBall(float dt);
  void IntroPan(float dt);
};

}  // namespace game
