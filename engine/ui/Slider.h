// A horizontal value slider. The value is a public field (code sets it directly); SetValue
// clamps to the range and tells the listeners. Dragging through the Canvas maps the pointer
// across the slider's rectangle.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Slider : public ComponentOf<Slider> {
 public:
  // How it is drawn: the slider's image is the track, a band through the middle of the
  // rectangle (the whole rectangle takes touches); the part up to the value is filled,
  // and a round handle sits at the value.
  static constexpr float kTrackFraction = 0.3f;   // of the rectangle's height
  static constexpr float kHandleFraction = 0.9f;  // handle diameter, of the height
  Vec4 fillColor{1.f, 0.82f, 0.29f, 1.f};
  Vec4 handleColor{1.f};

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
