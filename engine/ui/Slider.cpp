/*
 * Changes made through the methods all end in SetValue, which limits the number and calls the
 * listeners only when it differs from the stored one. A drag is first turned into a fraction of
 * the rectangle's width.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetValue(float v) {
  float lo = std::min(minValue, maxValue);
  float hi = std::max(minValue, maxValue);
  // NaN would pass through the clamp and, being unequal even to itself, would count as a change on
  // every call.
  if (std::isnan(v)) v = lo;
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  for (size_t i = 0; i < onValueChanged.size(); ++i)
    if (onValueChanged[i]) onValueChanged[i](value);
}

float Slider::normalizedValue() const {
  float range = maxValue - minValue;
  if (range == 0.f) return 0.f;
  // A reversed range works too: from 10 down to 0, the value 4 gives 0.6.
  return std::clamp((value - minValue) / range, 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) {
  if (std::isnan(t)) t = 0.f;
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.f, 1.f));
}

void Slider::OnDestroy() {
  if (Canvas* c = Canvas::Above(*this)) c->Forget(this);
}

void Slider::DragTo(float canvasX) {
  if (!interactable) return;
  const auto* rt = gameObject ? gameObject->GetComponent<RectTransform>() : nullptr;
  if (!rt) return;
  Rect r = rt->CanvasRect();
  if (r.width() <= 0.f) return;
  SetNormalizedValue((canvasX - r.min.x) / r.width());
}

}  // namespace engine
