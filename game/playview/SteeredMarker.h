// The marker of the footballer the user steers: a ring at his feet, an arrow over his
// head and his name above it, all in the user's colour. One set in the scene, moved to
// whoever is steered each frame by PlayView; hidden when nobody is.
#pragma once
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Scene;
class TextMesh;
}  // namespace engine

namespace game {

class PlayerController;

class SteeredMarker {
 public:
  static constexpr float kRingInner = 1.0f, kRingOuter = 1.22f, kRingLift = 0.04f;
  static constexpr float kArrowTip = 2.1f, kArrowLength = 0.7f, kArrowRadius = 0.42f;
  static constexpr float kLabelLift = 3.15f;  // centre of the name over the ground
  static constexpr float kLabelScale = 0.62f;

  // Makes the ring, the arrow and the label under `parent`, in `colour`.
  void Build(engine::Scene& scene, engine::GameObject* parent, const engine::Vec4& colour);
  // Puts the marker on `who` (nullptr hides it) and gives the label his name.
  void Follow(const PlayerController* who);
  const PlayerController* steered() const { return on_; }
  engine::TextMesh* label() const { return label_; }
  engine::GameObject* ring() const { return ring_; }
  engine::GameObject* arrow() const { return arrow_; }
  // Where the name sits before it is kept inside the screen.
  engine::Vec3 LabelPlace() const;

 private:
  engine::GameObject* root_ = nullptr;
  engine::GameObject* ring_ = nullptr;
  engine::GameObject* arrow_ = nullptr;
  engine::TextMesh* label_ = nullptr;
  const PlayerController* on_ = nullptr;
};

}  // namespace game
