// A pressable interface button. Pointer input arrives through the Canvas; code and tests
// may Press/Release/Click directly. Listeners are small lists run in order; a listener
// may change any state, including hiding the button's own panel.
//
// Touch targets: the hit area of a button is grown to at least kMinTouchTarget canvas
// units each way (48 dp at the reference scale), so small icons stay easy to hit.
#pragma once
#include <functional>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Button : public ComponentOf<Button> {
 public:
  using Listener = std::function<void()>;
  static constexpr float kMinTouchTarget = 48.f;

  // Greyed out and deaf to input while false. Turning it off during a press releases
  // the press without a click.
  bool interactable = true;
  // The menu's default button: keys and pads start on it, and Enter presses it while no
  // other button has the focus.
  bool isDefault = false;

  std::vector<Listener> onPress;    // finger or mouse went down on the button
  std::vector<Listener> onRelease;  // the press ended, over the button or not
  std::vector<Listener> onClick;    // the press ended over the button

  bool isPressed() const { return pressed_; }
  int clickCount() const { return clicks_; }
  void SetInteractable(bool on);

  // A press begins (ignored when not interactable or not live, or already pressed).
  void Press();
  // The press ends; `over` says whether the pointer is still on the button, which makes
  // it a click. Nothing happens when not pressed.
  void Release(bool over = true);
  // Press and release over the button at once (bindings, tests, keyboard shortcuts).
  void Click();

  // Hiding a held button ends its press without a click (a held sprint stops).
  void OnDisable() override { Release(false); }
  void OnDestroy() override;

 private:
  static void Run(const std::vector<Listener>& list);
  bool pressed_ = false;
  int clicks_ = 0;
};

}  // namespace engine
