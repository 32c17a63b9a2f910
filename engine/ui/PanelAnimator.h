// The show/hide animation of an interface panel: receives the triggers "show" and "hide"
// and fades and scales the panel in or out over `duration` seconds. Activation and the
// delayed deactivation of hidden panels belong to the game's panel manager, not here.
// Panels that must animate while the game is paused (time scale 0) use unscaled time.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class PanelAnimator : public ComponentOf<PanelAnimator> {
 public:
  static constexpr float kDefaultDuration = 0.3f;
  static constexpr float kHiddenScale = 0.9f;

  float duration = kDefaultDuration;
  bool useUnscaledTime = false;

  // "show" or "hide"; any other name is logged and ignored.
  void SetTrigger(std::string_view name);
  // Forgets the last trigger's name (the animation keeps its course).
  void ResetTrigger(std::string_view name);
  // Jump to fully shown or hidden without animating (layout start state).
  void SnapTo(bool shown);

  std::string_view lastTrigger() const { return lastTrigger_; }
  bool isShown() const { return target_ > 0.5f; }
  bool isAnimating() const { return alpha_ != target_; }
  // Current look: alpha 0..1, uniform scale kHiddenScale..1.
  float alpha() const { return alpha_; }
  float scale() const { return kHiddenScale + (1.f - kHiddenScale) * alpha_; }
  int showCount() const { return shows_; }
  int hideCount() const { return hides_; }

  void Update() override;
  // A panel switched off mid-animation comes back from hidden when next shown.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::string lastTrigger_;
  float alpha_ = 1.f;   // an authored, never-triggered active panel is simply visible
  float target_ = 1.f;
  int shows_ = 0;
  int hides_ = 0;
};

}  // namespace engine
