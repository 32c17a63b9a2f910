// A game controller that exists only in software: attached through SDL's virtual joystick
// so the game opens it through the game controller API exactly as a real pad that was
// plugged in, then driven button by button and axis by axis. Autoplay and the input tests
// use it; the game itself never creates one.
#pragma once
#include <SDL.h>

namespace matchday {

class VirtualPad {
 public:
  VirtualPad() = default;
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;
  ~VirtualPad() { Unplug(); }

  // Attaches the pad; false (SDL_GetError says why) where SDL cannot make one. Plugging
  // an attached pad again does nothing.
  bool Plug(const char* name = "Matchday virtual pad");
  // Detaches it: the game sees the pad unplugged.
  void Unplug();
  bool plugged() const { return index_ >= 0; }

  void Button(SDL_GameControllerButton button, bool down);
  // `value` in -1..1 (triggers 0..1), clamped.
  void Axis(SDL_GameControllerAxis axis, float value);

 private:
  int index_ = -1;                 // device index of the pad, -1 when unplugged
  SDL_Joystick* joystick_ = nullptr;  // our own handle, to set its buttons and axes
};

}  // namespace matchday
