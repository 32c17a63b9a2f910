/*
 * Moves a point from its recorded start place according to two sliders, in a named sequence that
 * places it, waits and starts itself again.
 */
#include "game/view/FieldPointController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace game {

engine::Vec2 FieldPointController::PointFor(float x0, float y0, float s, float f) {
  // With x0 = 100, y0 = 50, s = 1 and f = 0.5 the point stays at (100, 50); with s = 0 and f = 0
  // it moves to (25, 40).
  return {x0 * 0.5f + x0 * s * 0.5f - kForwardShift * 0.5f + f * kForwardShift, y0 * 0.8f + y0 * s * 0.2f};
}

void FieldPointController::Start() {
  thisRect = gameObject->GetComponent<engine::RectTransform>();
  // Recorded once, before the sequence first moves the point; computing from the current place
  // instead would add up the shifts at each refresh.
  initialX = transform->localPosition().x;
  initialY = transform->localPosition().y;
  RegisterSequence("UpdatePosition", [this] { return UpdatePosition(); });
  registered_ = true;
  StartSequence("UpdatePosition");
}

void FieldPointController::OnEnable() {
  if (registered_) StartSequence("UpdatePosition");
}

engine::Sequence FieldPointController::UpdatePosition() {
  if (slider && sliderForward) {
    engine::Vec2 p = PointFor(initialX, initialY, slider->value, sliderForward->value);
    transform->SetLocalPosition(engine::Vec3(p.x, p.y, transform->localPosition().z));
  }
  co_await engine::WaitUnscaled{kRefreshSeconds};
  StartSequence("UpdatePosition");
}

void FieldPointController::RemapReferences(const engine::CloneMap& map) {
  slider = map.Map(slider);
  sliderForward = map.Map(sliderForward);
}

}  // namespace game
