// The point of the tactics widget: its place on the small field follows two sliders (one
// scales it from its start place, one shifts it forward), refreshed ten times a real
// second by the repeating sequence "UpdatePosition". Lives on the point image; the
// sliders are wired by the scene.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace game {

class FieldPointController : public engine::ComponentOf<FieldPointController> {
 public:
  static constexpr float kRefreshSeconds = 0.1f;
  static constexpr float kForwardShift = 50.f;  // x range of the forward slider

  engine::Slider* slider = nullptr;
  engine::Slider* sliderForward = nullptr;
  float initialX = 0.f;
  float initialY = 0.f;
  engine::RectTransform* thisRect = nullptr;

  // Local (x, y) for slider values s (scale) and f (forward).
  static engine::Vec2 PointFor(float initialX, float initialY, float s, float f);

  void Start() override;
  void OnEnable() override;  // shown again (the pause board): the refresh starts over
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  bool registered_ = false;
  engine::Sequence UpdatePosition();
};

}  // namespace game
