// The referee: a decorative figure that keeps a loose distance from play, standing
// between the centre spot and the ball, facing the ball, and back on his start point at
// each kick-off. Lives on the referee's root object (GameController::RefereeParent),
// which the match intro activates; the figure itself is cloned once under that root.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Animator;
}  // namespace engine

namespace game {

class GameController;
class MatchController;

class RefereeController : public engine::ComponentOf<RefereeController> {
 public:
  // Distances from the anchor (two thirds of the way from the centre spot to the ball)
  // within which the referee stands; outside them he runs at kRunSpeed.
  static constexpr float kNearDistance = 7.f;
  static constexpr float kFarDistance = 15.f;
  static constexpr float kRunSpeed = 8.f;
  static constexpr float kAnchorFraction = 2.f / 3.f;
  static constexpr float kTurnDegreesPerSecond = 360.f;
  // The figure stands this far below the root (the root is held at footballer height).
  static constexpr float kFigureDrop = -1.f;
  static constexpr int kSkinChoices = 7;  // PlayerBodyType0Materials entries 0..6
  static constexpr int kEyeChoices = 4;   // PlayerEyesMaterials entries 0..3
  static constexpr int kBodyLayer = 20;

  engine::Vec3 initialPosition{0.f};  // where the root stood when last activated
  GameController* gameController = nullptr;
  MatchController* matchController = nullptr;
  bool characterGenerated = false;
  engine::Animator* refereeAnimator = nullptr;  // on the figure's body model, the part that turns

  // Takes the start point anew and builds the figure the first time.
  void OnEnable() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;

  // Back on the start point, standing, facing the ball (one turning step).
  void ResetPosition();

  // What the referee does this frame for an anchor offset `toAnchor` (anchor − root).
  enum class Move { Stand, Approach, BackOff };
  static Move ChooseMove(const engine::Vec3& toAnchor);
  // The root's translation for that move in its own axes (x and z only).
  static engine::Vec3 MoveDelta(const engine::Vec3& toAnchor, float dt);
  static engine::Vec3 AnchorFor(const engine::Vec3& ball) { return ball * kAnchorFraction; }

 private:
  void BuildFigure();
  void FaceBall(float dt);
  engine::Vec3 BallPosition() const;
};

}  // namespace game
