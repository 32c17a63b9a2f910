/*
 * A trigger only sets the target to 1 or 0 and reports the event at once. Update then moves alpha
 * a step closer each time it runs, and the scale follows alpha. SnapTo sets both values together,
 * so nothing is left to animate and no event goes out.
 */
#include "engine/ui/PanelAnimator.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/ui/UIEvents.h"

namespace engine {

void PanelAnimator::SetTrigger(std::string_view name) {
  if (name == "show") {
    target_ = 1.f;
    ++shows_;
    lastTrigger_.assign(name);
    UIEvents::Emit(*this, UIEventKind::PanelShow);
  } else if (name == "hide") {
    target_ = 0.f;
    ++hides_;
    lastTrigger_.assign(name);
    UIEvents::Emit(*this, UIEventKind::PanelHide);
  } else {
    Log::Write("ui: panel trigger \"" + std::string(name) + "\" is not show or hide; ignored");
  }
}

void PanelAnimator::ResetTrigger(std::string_view name) {
  if (lastTrigger_ == name) lastTrigger_.clear();
}

void PanelAnimator::SnapTo(bool shown) { alpha_ = target_ = shown ? 1.f : 0.f; }

void PanelAnimator::Update() {
  if (alpha_ == target_) return;
  float dt = useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime;
  // With a duration of 0.3 and a frame of 0.03 seconds the step is 0.1; a duration of zero or less
  // finishes in one update.
  float step = duration > 0.f ? dt / duration : 1.f;
  alpha_ = MoveTowards(alpha_, target_, step);
}

// The target stays, so if it is 1 the panel fades in again from 0 once updates resume.
void PanelAnimator::OnDisable() { alpha_ = 0.f; }

void PanelAnimator::OnDestroy() { UIEvents::Emit(*this, UIEventKind::PanelDestroy); }

}  // namespace engine
