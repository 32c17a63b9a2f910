// The input router's calls into SDL: the game controller subsystem and the pads it reports,
// and whether a window has the focus. Linked by the windowed game only; the headless
// replay's router never opens.
#include <string>

#include "apps/matchday/Input.h"
#include "engine/core/Log.h"

namespace matchday {
namespace {

SDL_GameController* OpenPad(int deviceIndex, SDL_JoystickID& id) {
  // `deviceIndex` is what a device-added event carries; the pad's events carry its instance id.
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    engine::Log::Write(std::string("input: a game controller could not be opened: ") + SDL_GetError());
    return nullptr;
  }
  id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  return pad;
}

void ClosePad(SDL_GameController* pad) { SDL_GameControllerClose(pad); }

bool WindowFocused(Uint32 windowId) {
  SDL_Window* w = SDL_GetWindowFromID(windowId);
  return w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

constexpr InputRouter::PadDevices kSdlPads{OpenPad, ClosePad, WindowFocused};

}  // namespace

void InputRouter::Open() {
  devices_ = &kSdlPads;
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::Log::Write(std::string("input: no game controller support: ") + SDL_GetError());
    return;
  }
  open_ = true;
}

void InputRouter::Close() {
  for (Pad& p : pads_)
    if (p.handle) {
      SDL_GameControllerClose(p.handle);
      p = Pad{};
    }
  if (open_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  open_ = false;
}

}  // namespace matchday
