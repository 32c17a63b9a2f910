// The arrow of the tactics widget: its width follows a slider, refreshed ten times a
// real second by the repeating sequence "UpdateSize" (the widget lives on the pause
// board, so it follows while time stands still). Lives on the arrow image; the slider
// is wired by the scene.
#pragma once
#include "engine/core/Component.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace game {

class ArrowSizeController : public engine::ComponentOf<ArrowSizeController> {
 public:
  static constexpr float kRefreshSeconds = 0.1f;
  static constexpr float kWidthPerValue = 90.f;
  static constexpr float kMinWidth = 50.f;

  engine::Slider* slider = nullptr;
  engine::RectTransform* thisRect = nullptr;

  static float WidthFor(float sliderValue) { return sliderValue * kWidthPerValue + kMinWidth; }

  void Start() override;
  void OnEnable() override;  // shown again (the pause board): the refresh starts over
  void RemapReferences(const engine::CloneMap& map) override;

 private:
  bool registered_ = false;
  engine::Sequence UpdateSize();
};

}  // namespace game
