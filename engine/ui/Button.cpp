/*
 * Turns presses and releases into listener calls, with a click when the release falls over a
 * button still live and interactable.
 */
#include "engine/ui/Button.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UIEvents.h"

namespace engine {

void Button::Run(const std::vector<Listener>& list) {
  // By index: a listener may add to the list it is called from.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]) list[i]();
}

void Button::SetInteractable(bool on) {
  interactable = on;
  if (!on) Release(false);
}

void Button::Press() {
  if (!interactable || pressed_ || !isLive()) return;
  pressed_ = true;
  Run(onPress);
}

void Button::Release(bool over) {
  if (!pressed_) return;
  // Cleared before the listeners run: if one hides the button, OnDisable calls Release again,
  // which then returns at once.
  pressed_ = false;
  Run(onRelease);
  if (over && interactable && isLive()) {
    ++clicks_;
    UIEvents::Emit(*this, UIEventKind::ButtonClick);
    Run(onClick);
  }
}

void Button::OnDestroy() {
  if (Canvas* c = Canvas::Above(*this)) c->Forget(this);
}

void Button::Click() {
  Press();
  Release(true);
}

}  // namespace engine
