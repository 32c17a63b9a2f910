// Keyboard, gamepad and window focus for the windowed game. During play the keys and the
// pad drive the same on-screen controls a finger would (joystick "General", pass, shoot,
// run, pause), so every input path shares the game's bindings; in menus, pop-ups and the
// pause panel the interface's focus moves instead. Owned by main for the life of the
// window; tests feed it SDL_Event values directly, with no window.
#pragma once
#include <SDL.h>

#include <array>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {
class Canvas;
class Scene;
class UiDrawList;
}  // namespace engine

namespace matchday {

class InputRouter {
 public:
  static constexpr float kStickDeadZone = 0.2f;     // raw pad stick travel read as rest
  static constexpr float kTriggerThreshold = 0.5f;  // right trigger held
  static constexpr float kFadedAlpha = 0.25f;       // on-screen controls while keys drive
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr int kMaxPads = 4;

  // Starts the game controller subsystem. Pads already plugged in arrive as device-added
  // events with the first poll and are opened then, like any pad plugged in later.
  // Both in InputPads.cpp, the one part that calls SDL: a router never opened (the
  // headless replay's) takes device events and opens nothing.
  void Open();
  void Close();

  // One event, the way main handles it: game commands first, then the interface
  // (pointers on controls, menu focus keys). True when something took the event.
  bool Dispatch(const SDL_Event& e, engine::Scene& scene, engine::Canvas* canvas,
                engine::Vec2 windowToPixels = engine::Vec2(1.f));
  // The game-command half of Dispatch. True when the event was a game command and is
  // taken; false leaves it to the interface.
  bool Handle(const SDL_Event& e, engine::Scene& scene);
  // Whether arrows, Tab, Enter and the d-pad should walk the menu focus now: whenever
  // the match controls are not up, and while the game is paused.
  bool MenuKeys(const engine::Scene& scene) const;
  // F11 or Alt+Enter: main toggles fullscreen before anything else sees the event, in
  // every state of the game.
  static bool IsFullscreenToggle(const SDL_Event& e);
  // A tap, click, key or pad button press: in the match intro each one skips a stage.
  static bool IsIntroSkip(const SDL_Event& e);
  // Once a frame after the events: steering from held keys or the stick, and the fade.
  void Frame(engine::Scene& scene, float unscaledDt);
  // Dims the on-screen controls in the list while a keyboard or pad drives the game.
  void FadeControls(engine::UiDrawList& list) const;

  int padCount() const;

  // SDL's game controller and window calls, which Open hands the router (a router never
  // opened, as in the headless replay, makes none).
  struct PadDevices {
    SDL_GameController* (*open)(int deviceIndex, SDL_JoystickID& id);  // nullptr: logged why
    void (*close)(SDL_GameController* pad);
    bool (*windowFocused)(Uint32 windowId);  // the window has the keyboard focus
  };
  bool keysDriving() const { return keysDriving_; }
  float controlsAlpha() const { return alpha_; }

 private:
  struct Pad {
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    engine::Vec2 stick{0.f};  // left stick, -1..1, y up
  };
  // Who holds the run button: it is pressed while any of them does.
  enum RunHolder : uint8_t { kRunKeyL = 1, kRunKeyShift = 2, kRunPadX = 4, kRunTrigger = 8 };

  void Pause(engine::Scene& scene);
  void TogglePause(engine::Scene& scene);
  void Click(engine::Scene& scene, const char* button);
  void HoldRun(engine::Scene& scene, uint8_t holder, bool down);
  void LetGo(engine::Scene& scene);  // focus lost: nothing stays held
  // Focus lost or the app sent to the background: the match pauses in every state with a
  // running clock or a shoot-out, and the sound goes quiet in every state. Coming back
  // brings the sound back but never resumes play.
  void Background(engine::Scene& scene);
  void Foreground();
  bool MatchUnderWay() const;
  bool ControlsShown() const;
  bool Paused() const;
  bool Playing() const;
  Pad* PadById(SDL_JoystickID id);

  std::array<Pad, kMaxPads> pads_{};
  const PadDevices* devices_ = nullptr;
  bool open_ = false;
  bool keysDriving_ = false;
  bool wroteAxes_ = false;
  uint8_t runHolders_ = 0;
  uint8_t steerKeys_ = 0;  // one bit per steering key held (WASD, arrows)
  uint8_t triggerPads_ = 0;  // one bit per pad slot whose right trigger is held
  float alpha_ = 1.f;
};

}  // namespace matchday
