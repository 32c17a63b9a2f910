/*
 * Sets a rectangle's width from a slider through a named sequence that waits, applies the width
 * and then starts itself again.
 */
#include "game/view/ArrowSizeController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace game {

void ArrowSizeController::Start() {
  thisRect = gameObject->GetComponent<engine::RectTransform>();
  RegisterSequence("UpdateSize", [this] { return UpdateSize(); });
  registered_ = true;
  StartSequence("UpdateSize");
}

void ArrowSizeController::OnEnable() {
  // The flag keeps an enable that comes before Start from starting a name not yet registered.
  if (registered_) StartSequence("UpdateSize");
}

engine::Sequence ArrowSizeController::UpdateSize() {
  co_await engine::WaitUnscaled{kRefreshSeconds};
  // A slider value of 0.5 gives 0.5 * 90 + 50 = 95.
  if (thisRect && slider) thisRect->SetWidth(WidthFor(slider->value));
  StartSequence("UpdateSize");
}

void ArrowSizeController::RemapReferences(const engine::CloneMap& map) { slider = map.Map(slider); }

}  // namespace game
