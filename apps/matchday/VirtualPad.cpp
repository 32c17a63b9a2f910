/*
 * Keeps one SDL virtual controller attached between Plug and Unplug; index_ marks it attached, and
 * button and axis changes go through joystick_.
 */
#include "apps/matchday/VirtualPad.h"

#include <algorithm>

namespace matchday {

bool VirtualPad::Plug(const char* name) {
  if (index_ >= 0) return true;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return false;
  SDL_VirtualJoystickDesc d{};
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  d.name = name;
  index_ = SDL_JoystickAttachVirtualEx(&d);
  if (index_ < 0) {
    // Released here because Unplug returns early while index_ is negative.
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    return false;
  }
  joystick_ = SDL_JoystickOpen(index_);
  if (!joystick_) {
    // index_ is already set, so this detaches the device and releases the subsystem without a
    // handle.
    Unplug();
    return false;
  }
  return true;
}

void VirtualPad::Unplug() {
  if (index_ < 0) return;
  if (joystick_) SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  SDL_JoystickDetachVirtual(index_);
  index_ = -1;
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void VirtualPad::Button(SDL_GameControllerButton button, bool down) {
  if (joystick_) SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
}

void VirtualPad::Axis(SDL_GameControllerAxis axis, float value) {
  // Clamping first keeps the product within Sint16: 2 becomes 1, giving 32767; 0.5 truncates to
  // 16383.
  if (joystick_) SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(std::clamp(value, -1.f, 1.f) * 32767.f));
}

}  // namespace matchday
