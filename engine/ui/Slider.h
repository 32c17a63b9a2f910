// A horizontal value slider. The value is a public field (code sets it directly); SetValue
// clamps to the range and tells the listeners. Dragging through the Canvas maps the pointer
// across the slider's rectangle.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Slider : public ComponentOf<Slider> {
 public:
  float value = 0.f;
  float minValue = 0.f;
  float maxValue = 1.f;
  bool wholeNumbers = false;
  bool interactable = true;
  std::vector<std::function<void(float)>> onValueChanged;

  // Clamped to minValue..maxValue (rounded when wholeNumbers); listeners run on a change.
  void SetValue(float v);
  // 0..1 through the range; 0 when the range is empty.
  float normalizedValue() const;
  void SetNormalizedValue(float t);
  // Pointer at canvas x over the slider's rectangle.
  void DragTo(float canvasX);

  void OnDestroy() override;
};

}  // namespace engine
