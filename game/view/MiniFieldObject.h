// A marker of the minimap: mirrors one object on the pitch (a footballer, the ball) into
// the small pitch drawing of the match controls, every frame while a match is played.
// A footballer's dot is filled with his side's shirt colour inside a dark ring, so it
// reads on any kit and any grass. Lives on an interface object under the "MiniField"
// group; the markers are made by AddMarkers when the match scene is dressed for a window.
#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Image;
class Material;
class Scene;
class Texture;
class Transform;
}  // namespace engine

namespace game {

class MatchController;

class MiniFieldObject : public engine::ComponentOf<MiniFieldObject> {
 public:
  // Pitch units to drawing units: fit a pitch of 104 x 82 into the 220 x 140 drawing.
  static constexpr float kScaleX = 1.658f;
  static constexpr float kScaleZ = 1.56f;
  static constexpr float kOffsetX = -0.9f;
  static constexpr float kOffsetY = 4.7f;
  static constexpr float kDepth = 3.3f;

  engine::Transform* TargetObjectTransform = nullptr;
  MatchController* matchController = nullptr;
  // The dot's fill and the kit material whose shirt colour it shows (none: the colour
  // the dot was made with stays).
  engine::Image* fill = nullptr;
  std::shared_ptr<engine::Material> kit;

  // The marker's place in the drawing for a tracked local position.
  static engine::Vec3 MarkerPosition(const engine::Vec3& tracked);

  // Adds a marker under `miniField` for each footballer of both sides, goalkeepers
  // included, in the sides' shirt colours (the kit materials of the game controller),
  // and last the ball, so it is drawn over them. Does nothing when the markers are already there, so
  // a second dressing of the same scene adds none. Returns the number of markers added.
  static int AddMarkers(engine::GameObject& miniField, const MatchController& match);

  void Start() override;
  void Update() override;
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  void FollowKit();
  const engine::Texture* shownTexture_ = nullptr;
  bool kitShown_ = false;
};

// Puts the live widgets of the match controls in place: minimap markers under "MiniField",
// the arrow ("ArrowWidget", Slider0) and the field point ("FieldPointWidget", Slider1
// scales, Slider2 moves forward). Safe to call again on the same scene. False when the
// scene has no match or no minimap group.
bool WireMatchHud(engine::Scene& scene);

}  // namespace game
