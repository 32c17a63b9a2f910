// Keyboard, gamepad and window focus for the windowed game. During play the keys and the
// pad drive the same on-screen controls a finger would (joystick "General", pass, shoot,
// run, pause), so every input path shares the game's bindings; in menus and pop-ups the
// interface's focus moves instead. Owned by main for the life of the window.
#pragma once
#include <SDL.h>

#include <array>

namespace engine {
class Scene;
class UiDrawList;
}  // namespace engine

namespace matchday {

class InputRouter {
 public:
  static constexpr float kStickDeadZone = 0.2f;         // raw pad stick travel read as rest
  static constexpr float kTriggerThreshold = 0.5f;      // right trigger held
  static constexpr float kFadedAlpha = 0.25f;           // on-screen controls while keys drive
  static constexpr float kFadeSeconds = 0.3f;

  // Starts the game controller subsystem and opens pads already plugged in.
  void Open();
  void Close();

  // Looks at an event before the interface does. True when it was a game command and is
  // taken; false leaves it to the interface (pointers, menu focus).
  bool Handle(const SDL_Event& e, engine::Scene& scene);
  // Whether arrows, Tab, Enter and the d-pad should walk the menu focus now.
  bool MenuKeys(const engine::Scene& scene) const;
  // Once a frame after the events: steering from held keys or the stick, and the fade.
  void Frame(engine::Scene& scene, float unscaledDt);
  // Dims the on-screen controls in the list while a keyboard or pad drives the game.
  void FadeControls(engine::UiDrawList& list) const;

  int padCount() const;
  bool keysDriving() const { return keysDriving_; }

 private:
  void Pause(engine::Scene& scene);
  void TogglePause(engine::Scene& scene);
  void Command(engine::Scene& scene, const char* button, bool down, bool holdButton);
  bool ControlsShown(const engine::Scene& scene) const;
  bool Paused(const engine::Scene& scene) const;

  static constexpr int kMaxPads = 4;
  std::array<SDL_GameController*, kMaxPads> pads_{};
  bool open_ = false;
  bool keysDriving_ = false;
  bool wroteAxes_ = false;
  bool triggerHeld_ = false;
  float alpha_ = 1.f;
};

}  // namespace matchday
